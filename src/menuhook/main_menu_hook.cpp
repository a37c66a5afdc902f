#include "menuhook/main_menu_hook.hpp"

#include "menuhook/lua_check.hpp"
#include "menuhook/lua_scanner.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <variant>
#include <vector>

namespace kormalt::menuhook {

namespace {

constexpr std::string_view kClassName = "main_menu";
constexpr std::string_view kHandlerName = "OnKeyboard";
constexpr std::string_view kNativeBase = "CUIScriptWnd";
constexpr std::string_view kScriptName = "ui_main_menu.script";
constexpr std::string_view kMarker = "-- spawn menu: added by Kormalt";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kMaxBaseTokens = 1000;
// A list of places in a message names this many; more are counted.
constexpr std::size_t kPlacesNamed = 5;

// --- What the tokens describe --------------------------------------------------------------

struct FunctionDef {
    std::vector<std::string_view> name; // {"main_menu", "OnKeyboard"}; empty for an anonymous one
    bool colon = false;                 // function a:b(): self is implicit
    std::size_t startToken = 0;         // "function", or the first name of "a.b = function"
    std::size_t openParen = kNone;
    std::size_t closeParen = kNone;
    std::vector<std::string_view> params;
    bool vararg = false;
    std::size_t endToken = kNone;
    std::size_t depth = 0; // blocks open around the definition
};

struct ClassDecl {
    std::size_t firstToken = 0;
    std::size_t lastToken = 0;
    std::size_t depth = 0;
    std::string base; // the dotted name in "(...)"; empty when there is none or it is no name
};

struct Structure {
    std::vector<FunctionDef> functions;
    std::vector<ClassDecl> classes; // of main_menu only
    bool readable = true;           // blocks balance and every function has its parameter list
};

bool isSymbol(const std::vector<Token>& tokens, std::size_t i, std::string_view text) {
    return i < tokens.size() && tokens[i].kind == TokenKind::Symbol && tokens[i].text() == text;
}
bool isName(const std::vector<Token>& tokens, std::size_t i) {
    return i < tokens.size() && tokens[i].kind == TokenKind::Name;
}
// Whether token i starts an expression rather than continuing "x.i" or "x:i".
bool startsExpression(const std::vector<Token>& tokens, std::size_t i) {
    return i == 0 || !(isSymbol(tokens, i - 1, ".") || isSymbol(tokens, i - 1, ":"));
}

// Reads the function whose keyword is token i; returns false when it has no parameter list.
bool readFunction(const std::vector<Token>& tokens, std::size_t i, FunctionDef& def) {
    def.startToken = i;
    std::size_t j = i + 1;
    if (isName(tokens, j)) {
        def.name.push_back(tokens[j].text());
        ++j;
        while (isSymbol(tokens, j, ".") && isName(tokens, j + 1)) {
            def.name.push_back(tokens[j + 1].text());
            j += 2;
        }
        if (isSymbol(tokens, j, ":") && isName(tokens, j + 1)) {
            def.name.push_back(tokens[j + 1].text());
            def.colon = true;
            j += 2;
        }
    } else if (i >= 4 && isSymbol(tokens, i - 1, "=") && isName(tokens, i - 2) &&
               isSymbol(tokens, i - 3, ".") && isName(tokens, i - 4) &&
               startsExpression(tokens, i - 4)) {
        // main_menu.OnKeyboard = function(self, dik, action)
        def.name = {tokens[i - 4].text(), tokens[i - 2].text()};
        def.startToken = i - 4;
    }
    if (!isSymbol(tokens, j, "(")) {
        return false;
    }
    def.openParen = j;
    for (++j; j < tokens.size() && !isSymbol(tokens, j, ")"); ++j) {
        if (isName(tokens, j)) {
            def.params.push_back(tokens[j].text());
        } else if (isSymbol(tokens, j, "...")) {
            def.vararg = true;
        } else if (!isSymbol(tokens, j, ",")) {
            return false;
        }
    }
    if (j >= tokens.size()) {
        return false;
    }
    def.closeParen = j;
    return true;
}

// class "main_menu" (Base) or class("main_menu")(Base); nullopt for any other class.
std::optional<ClassDecl> readClass(const std::vector<Token>& tokens, std::size_t i) {
    std::size_t j = i + 1;
    std::size_t nameToken = kNone;
    if (j < tokens.size() && tokens[j].kind == TokenKind::String) {
        nameToken = j;
    } else if (isSymbol(tokens, j, "(") && j + 2 < tokens.size() &&
               tokens[j + 1].kind == TokenKind::String && isSymbol(tokens, j + 2, ")")) {
        nameToken = j + 1;
        j += 2;
    }
    if (nameToken == kNone || tokens[nameToken].text() != kClassName) {
        return std::nullopt;
    }
    ClassDecl decl;
    decl.firstToken = i;
    decl.lastToken = j;
    if (isSymbol(tokens, j + 1, "(")) {
        std::size_t k = j + 2;
        std::string base;
        bool plainName = isName(tokens, k);
        while (plainName && isName(tokens, k)) {
            base += tokens[k].text();
            ++k;
            if (isSymbol(tokens, k, ".") && isName(tokens, k + 1)) {
                base += '.';
                ++k;
            } else {
                break;
            }
        }
        // Find the closing parenthesis whatever the base expression is; a base of thousands of
        // tokens is no base, and the search stays short for each of many declarations.
        std::size_t depth = 1;
        std::size_t close = j + 2;
        const std::size_t last = std::min(tokens.size(), close + kMaxBaseTokens);
        for (; close < last; ++close) {
            if (isSymbol(tokens, close, "(")) {
                ++depth;
            } else if (isSymbol(tokens, close, ")") && --depth == 0) {
                break;
            }
        }
        if (close < last) {
            decl.lastToken = close;
            if (plainName && k == close) {
                decl.base = base;
            }
        }
    }
    return decl;
}

Structure readStructure(const std::vector<Token>& tokens) {
    Structure structure;
    struct Frame {
        std::size_t function; // index into structure.functions, or kNone
    };
    std::vector<Frame> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Keyword) {
            if (t.text() == "function") {
                FunctionDef def;
                def.depth = open.size();
                if (!readFunction(tokens, i, def)) {
                    structure.readable = false;
                    return structure;
                }
                structure.functions.push_back(std::move(def));
                open.push_back({structure.functions.size() - 1});
            } else if (t.text() == "do" || t.text() == "if" || t.text() == "repeat") {
                open.push_back({kNone});
            } else if (t.text() == "end" || t.text() == "until") {
                if (open.empty()) {
                    structure.readable = false;
                    return structure;
                }
                if (open.back().function != kNone) {
                    structure.functions[open.back().function].endToken = i;
                }
                open.pop_back();
            }
        } else if (t.kind == TokenKind::Name && t.text() == "class" &&
                   startsExpression(tokens, i)) {
            if (auto decl = readClass(tokens, i)) {
                decl->depth = open.size();
                structure.classes.push_back(*decl);
            }
        }
    }
    if (!open.empty()) {
        structure.readable = false;
    }
    return structure;
}

bool isMainMenuMember(const FunctionDef& def) {
    return def.name.size() == 2 && def.name[0] == kClassName;
}

// --- The text around the insertion -----------------------------------------------------------

struct Insertion {
    std::size_t offset;
    std::string lineBreak;
};

bool isBreak(char c) {
    return c == '\n' || c == '\r';
}

// The start of the first line after `from` that begins no later than `limit` (the next token)
// and whose line break is not inside a comment: there whole lines can be added without
// splitting a statement or a comment.
std::optional<Insertion> lineStartAfter(std::string_view text, const ScanResult& scan,
                                        std::size_t from, std::size_t limit) {
    for (std::size_t p = from; p < limit && p < text.size(); ++p) {
        if (!isBreak(text[p]) || insideSpan(scan.comments, p)) {
            continue;
        }
        const bool crlf = text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n';
        const std::size_t after = p + (crlf ? 2 : 1);
        if (after > limit) {
            return std::nullopt;
        }
        // A Shadow of Chernobyl line comment ends at the LF, taking the CR before it along.
        const bool crBefore = text[p] == '\n' && p > 0 && text[p - 1] == '\r';
        return Insertion{after, crlf || crBefore ? "\r\n" : std::string(1, text[p])};
    }
    return std::nullopt;
}

// The file's own line break, for lines added after a last line that has none.
std::string firstLineBreak(std::string_view text) {
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (isBreak(text[p])) {
            return (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
                       ? "\r\n"
                       : std::string(1, text[p]);
        }
    }
    return "\r\n"; // the game's own scripts end their lines so
}

// The blanks before the token at `offset` when it is the first thing on its line.
std::optional<std::string> leadingBlanks(std::string_view text, std::size_t offset) {
    std::size_t start = offset;
    while (start > 0 && !isBreak(text[start - 1])) {
        --start;
    }
    const std::string_view lead = text.substr(start, offset - start);
    if (lead.find_first_not_of(" \t") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(lead);
}

struct Indent {
    std::string base; // the body's indentation
    std::string step; // one level more
};

// The indentation a function's body uses, judged by its header and its first statement.
Indent bodyIndent(std::string_view text, const std::vector<Token>& tokens, const FunctionDef& def) {
    const std::string header = leadingBlanks(text, tokens[def.startToken].begin).value_or("");
    Indent indent{header + "\t", "\t"};
    const std::size_t first = def.closeParen + 1;
    if (first >= def.endToken) {
        return indent;
    }
    const auto lead = leadingBlanks(text, tokens[first].begin);
    if (lead && lead->size() > header.size() && lead->compare(0, header.size(), header) == 0) {
        indent.base = *lead;
        indent.step = lead->substr(header.size());
    }
    return indent;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& lineBreak) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += lineBreak;
    }
    return out;
}

// --- The checks and their messages -----------------------------------------------------------

// The text as a standard Lua 5.1 reads what the game's engine reads: without a byte-order mark
// and, in Shadow of Chernobyl, with the engine's own comment forms blanked out (line breaks
// kept, so that Lua's line numbers stay right).
std::string asStandardLua(std::string_view text, std::size_t start,
                          const std::vector<Span>& engineOnlyComments) {
    std::string out(text.substr(start));
    for (const Span& span : engineOnlyComments) {
        for (std::size_t p = span.begin; p < span.end; ++p) {
            if (!isBreak(out[p - start])) {
                out[p - start] = ' ';
            }
        }
    }
    return out;
}

// "16 и 30", "16, 30 и 44"; past kPlacesNamed the first ones and a count of the others.
std::string linesText(const LineIndex& lines, const std::vector<Token>& tokens,
                      const std::vector<std::size_t>& at) {
    std::string out;
    const std::size_t named = std::min(at.size(), kPlacesNamed);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) {
            out += i + 1 == named && named == at.size() ? " и " : ", ";
        }
        out += std::to_string(lines.lineOf(tokens[at[i]].begin));
    }
    if (named < at.size()) {
        out +=
            " и ещё " + std::to_string(at.size() - named) + ", всего " + std::to_string(at.size());
    }
    return out;
}

HookResult cannotPlace(std::string reason) {
    HookResult result;
    result.outcome = HookOutcome::CannotPlace;
    result.message =
        "Меню спавна нельзя безопасно добавить в свой ui_main_menu.script игры: " + reason +
        ". Вместо него записан ui_main_menu.script, встроенный в программу.";
    result.reason = std::move(reason);
    return result;
}

HookResult unchanged(HookOutcome outcome, std::string_view script, std::string message) {
    HookResult result;
    result.outcome = outcome;
    result.script = std::string(script);
    result.message = std::move(message);
    return result;
}

// The F key a DIK_keys field or its name stands for ("DIK_F7"), if any.
std::optional<MenuKey> keyOfToken(const Token& token) {
    if ((token.kind != TokenKind::Name && token.kind != TokenKind::String) ||
        token.text().substr(0, 4) != "DIK_") {
        return std::nullopt;
    }
    return parseMenuKey(token.text().substr(4));
}

struct HandlerFacts {
    bool opensSpawnMenu = false;
    std::optional<MenuKey> spawnMenuKey; // the last key named before the opening
};

HandlerFacts readHandler(const std::vector<Token>& tokens, const FunctionDef& def) {
    HandlerFacts facts;
    std::optional<MenuKey> lastKey;
    for (std::size_t i = def.closeParen + 1; i < def.endToken; ++i) {
        if (auto key = keyOfToken(tokens[i])) {
            lastKey = key;
        }
        if (isName(tokens, i) && tokens[i].text() == "ui_cheat_main" &&
            (isSymbol(tokens, i + 1, ".") || isSymbol(tokens, i + 1, ":")) &&
            isName(tokens, i + 2) && tokens[i + 2].text() == "start_menu" &&
            !facts.opensSpawnMenu) {
            facts.opensSpawnMenu = true;
            facts.spawnMenuKey = lastKey;
        }
    }
    return facts;
}

// The F keys the script names anywhere in its code (a DIK_keys field, or its name as a string):
// in the handler, in a function it calls, in a table of keys; and the keys whose codes a method
// of the class compares with its parameters. A key the script tests is the script's, wherever
// the test stands.
// The F key whose DirectInput code a number token writes ("59", "0x3B"), if any.
std::optional<MenuKey> keyOfCode(const Token& token) {
    if (token.kind != TokenKind::Number) {
        return std::nullopt;
    }
    std::string_view text = token.text();
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code, base);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (code >= 0x3B && code <= 0x44) {
        return static_cast<MenuKey>(code - 0x3B + 1);
    }
    if (code == 0x57 || code == 0x58) {
        return static_cast<MenuKey>(code - 0x57 + 11);
    }
    return std::nullopt;
}

std::array<bool, 13> keysNamed(const std::vector<Token>& tokens, const Structure& structure) {
    std::array<bool, 13> named{};
    for (const Token& token : tokens) {
        if (auto key = keyOfToken(token)) {
            named[static_cast<std::size_t>(*key)] = true;
        }
    }
    // A key code compared with a parameter of one of the class's methods ("dik == 59").
    for (const FunctionDef& def : structure.functions) {
        if (!isMainMenuMember(def) || def.endToken == kNone) {
            continue;
        }
        auto isParam = [&](std::size_t i) {
            return isName(tokens, i) && std::find(def.params.begin(), def.params.end(),
                                                  tokens[i].text()) != def.params.end();
        };
        for (std::size_t i = def.closeParen + 1; i < def.endToken; ++i) {
            if (!isSymbol(tokens, i, "==") && !isSymbol(tokens, i, "~=")) {
                continue;
            }
            for (const auto& [code, param] : {std::pair{i + 1, i - 1}, std::pair{i - 1, i + 1}}) {
                if (auto key = keyOfCode(tokens[code]); key && isParam(param)) {
                    named[static_cast<std::size_t>(*key)] = true;
                }
            }
        }
    }
    return named;
}

// Where the offset's token stands, as the messages name it.
std::string lineText(const LineIndex& lines, const Token& token) {
    return std::to_string(lines.lineOf(token.begin));
}

bool isMainMenuName(const std::vector<Token>& tokens, std::size_t i) {
    return isName(tokens, i) && tokens[i].text() == kClassName && startsExpression(tokens, i);
}

// Whether the tokens from i on are `[ <expression> ]` and where it closes; `field` receives the
// string when the expression is one string literal.
std::optional<std::size_t> bracketEnd(const std::vector<Token>& tokens, std::size_t i,
                                      std::optional<std::string_view>& field) {
    if (!isSymbol(tokens, i, "[")) {
        return std::nullopt;
    }
    std::size_t depth = 0;
    for (std::size_t j = i; j < tokens.size(); ++j) {
        if (isSymbol(tokens, j, "[")) {
            ++depth;
        } else if (isSymbol(tokens, j, "]") && --depth == 0) {
            if (j == i + 2 && tokens[i + 1].kind == TokenKind::String) {
                field = tokens[i + 1].text();
            }
            return j;
        }
    }
    return std::nullopt;
}

// An assignment target ends here: "=" (not "=="), or "," of a multiple assignment.
bool assignedAfter(const std::vector<Token>& tokens, std::size_t i) {
    return isSymbol(tokens, i, "=") || isSymbol(tokens, i, ",");
}

// Any way the script gives main_menu its OnKeyboard other than a function defined in place
// (`function main_menu:OnKeyboard(...)`, `main_menu.OnKeyboard = function(...)`): through a
// local function, a table of handlers, a computed member name, rawset, the window's own field,
// or the class under another name. The hook cannot see which handler the game ends up with
// there, so it stands back; the reason says where.
std::optional<std::string> otherHandlerAssignment(const std::vector<Token>& tokens,
                                                  const Structure& structure,
                                                  const LineIndex& lines) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (isName(tokens, i) && tokens[i].text() == "rawset" && startsExpression(tokens, i) &&
            isSymbol(tokens, i + 1, "(") && isMainMenuName(tokens, i + 2)) {
            return "в строке " + lineText(lines, tokens[i]) +
                   " члены класса main_menu задаются через rawset, и среди них может оказаться "
                   "обработчик клавиш OnKeyboard";
        }
        if (!isMainMenuName(tokens, i)) {
            continue;
        }
        const std::string line = lineText(lines, tokens[i]);
        if (isSymbol(tokens, i + 1, ".") && isName(tokens, i + 2) &&
            tokens[i + 2].text() == kHandlerName && assignedAfter(tokens, i + 3)) {
            if (isSymbol(tokens, i + 3, "=") && i + 4 < tokens.size() &&
                tokens[i + 4].kind == TokenKind::Keyword && tokens[i + 4].text() == "function") {
                continue; // main_menu.OnKeyboard = function(...): a definition in place
            }
            return "в строке " + line +
                   " обработчик main_menu.OnKeyboard задан не функцией, определённой на месте, "
                   "а другим выражением, и добавить в него клавишу вслепую нельзя";
        }
        std::optional<std::string_view> field;
        if (const auto close = bracketEnd(tokens, i + 1, field);
            close && assignedAfter(tokens, *close + 1)) {
            if (!field) {
                return "в строке " + line +
                       " члены класса main_menu задаются по вычисляемому имени, и среди них "
                       "может оказаться обработчик клавиш OnKeyboard";
            }
            if (*field == kHandlerName) {
                return "в строке " + line +
                       " обработчик main_menu[\"OnKeyboard\"] задан не функцией, определённой "
                       "на месте, и добавить в него клавишу вслепую нельзя";
            }
            continue;
        }
        // `local menu = main_menu`: the class under another name, whose members the hook does
        // not follow.
        if (i > 0 && (isSymbol(tokens, i - 1, "=") || isSymbol(tokens, i - 1, ",")) &&
            !isSymbol(tokens, i + 1, ".") && !isSymbol(tokens, i + 1, ":") &&
            !isSymbol(tokens, i + 1, "[") && !isSymbol(tokens, i + 1, "(")) {
            return "в строке " + line +
                   " класс main_menu присвоен другому имени, и через него может задаваться "
                   "обработчик клавиш OnKeyboard";
        }
    }
    // The window's own field, set in one of the class's methods, comes before the class's.
    for (const FunctionDef& def : structure.functions) {
        if (!isMainMenuMember(def) || def.endToken == kNone) {
            continue;
        }
        const std::string_view self = def.colon            ? std::string_view("self")
                                      : def.params.empty() ? std::string_view()
                                                           : def.params[0];
        for (std::size_t i = def.closeParen + 1; i < def.endToken; ++i) {
            if (self.empty() || !isName(tokens, i) || tokens[i].text() != self ||
                !startsExpression(tokens, i)) {
                continue;
            }
            std::optional<std::string_view> field;
            const bool dotted = isSymbol(tokens, i + 1, ".") && isName(tokens, i + 2) &&
                                tokens[i + 2].text() == kHandlerName &&
                                assignedAfter(tokens, i + 3);
            const auto close = bracketEnd(tokens, i + 1, field);
            const bool bracketed =
                close && field && *field == kHandlerName && assignedAfter(tokens, *close + 1);
            if (dotted || bracketed) {
                return "в строке " + lineText(lines, tokens[i]) +
                       " обработчик клавиш OnKeyboard задаётся самому окну (" + std::string(self) +
                       ".OnKeyboard), и он заменяет обработчик класса main_menu";
            }
        }
    }
    return std::nullopt;
}

std::vector<std::string> hookLines(const Indent& in, std::string_view self, std::string_view dik,
                                   std::string_view action, MenuKey key, bool marked) {
    const std::string& b = in.base;
    const std::string& s = in.step;
    return {
        b + "if " + std::string(action) + " == ui_events.WINDOW_KEY_PRESSED and " +
            std::string(dik) + " == DIK_keys." + dikName(key) + " then" +
            (marked ? " " + std::string(kMarker) : std::string()),
        b + s + "if ui_cheat_main ~= nil then",
        b + s + s + "ui_cheat_main.start_menu(" + std::string(self) + ")",
        b + s + "end",
        b + s + "return true",
        b + "end",
    };
}

std::vector<std::string> handlerLines(const std::string& step, MenuKey key) {
    Indent body{step, step};
    std::vector<std::string> lines{
        "function main_menu:OnKeyboard(dik, keyboard_action) " + std::string(kMarker),
        step + "local handled = CUIScriptWnd.OnKeyboard(self, dik, keyboard_action)",
    };
    for (auto& line : hookLines(body, "self", "dik", "keyboard_action", key, false)) {
        lines.push_back(std::move(line));
    }
    lines.push_back(step + "return handled");
    lines.push_back("end");
    return lines;
}

} // namespace

namespace {

// What the hook adds where, worked out while the script's tokens are at hand; the tokens are
// gone before the changed script is compiled, so that the two never take memory together.
struct Plan {
    std::size_t offset = 0;
    std::string added;
    bool newHandler = false;
};

std::variant<HookResult, Plan> planHook(std::string_view script, const ScanOptions& options,
                                        MenuKey key) {
    const ScanResult scan = scanLua(script, options);
    const LineIndex lines(script);
    const std::string keyText = keyName(key);
    if (scan.error) {
        return cannotPlace("он не читается как скрипт Lua (" + scan.error->what + ", строка " +
                           std::to_string(lines.lineOf(scan.error->offset)) + ")");
    }
    const std::vector<Token>& tokens = scan.tokens;
    const Structure structure = readStructure(tokens);
    if (!structure.readable) {
        return cannotPlace("в нём не удалось разобрать блоки и функции");
    }
    if (structure.classes.empty()) {
        return cannotPlace("в нём нет класса main_menu");
    }
    if (structure.classes.size() > 1) {
        std::vector<std::size_t> at;
        for (const auto& decl : structure.classes) {
            at.push_back(decl.firstToken);
        }
        return cannotPlace("класс main_menu объявлен в нём несколько раз (строки " +
                           linesText(lines, tokens, at) + ")");
    }
    std::vector<const FunctionDef*> handlers;
    for (const auto& def : structure.functions) {
        if (isMainMenuMember(def) && def.name[1] == kHandlerName) {
            handlers.push_back(&def);
        }
    }
    if (handlers.size() > 1) {
        std::vector<std::size_t> at;
        for (const auto* def : handlers) {
            at.push_back(def->startToken);
        }
        return cannotPlace("в нём несколько определений main_menu:OnKeyboard (строки " +
                           linesText(lines, tokens, at) + ")");
    }
    if (auto other = otherHandlerAssignment(tokens, structure, lines)) {
        return cannotPlace(std::move(*other));
    }

    if (handlers.size() == 1) {
        const HandlerFacts facts = readHandler(tokens, *handlers.front());
        if (facts.opensSpawnMenu) {
            std::string text = "Свой ui_main_menu.script игры уже открывает меню спавна";
            if (facts.spawnMenuKey) {
                text += " клавишей " + keyName(*facts.spawnMenuKey);
            }
            text += " и записан без изменений.";
            if (facts.spawnMenuKey && *facts.spawnMenuKey != key) {
                text += " Выбранная клавиша " + keyText + " в него не добавлена.";
            }
            return unchanged(HookOutcome::AlreadyHooked, script, std::move(text));
        }
    }
    const std::array<bool, 13> used = keysNamed(tokens, structure);
    if (used[static_cast<std::size_t>(key)]) {
        std::optional<MenuKey> free;
        for (int k = 1; k <= 12 && !free; ++k) {
            if (!used[static_cast<std::size_t>(k)]) {
                free = static_cast<MenuKey>(k);
            }
        }
        const std::string head =
            "Главное меню этой игры (свой ui_main_menu.script) уже использует клавишу " + keyText +
            ", поэтому скрипт записан без изменений и меню спавна из него не открывается. ";
        HookResult result = unchanged(
            HookOutcome::KeyInUse, script,
            free ? head + "Выберите другую клавишу: в командной строке --menu-key " +
                       keyName(*free) +
                       " (любая от F1 до F12), в окне - выбор клавиши рядом с кнопками сборки."
                 : head + "Свободной клавиши от F1 до F12 в нём нет: меню спавна откроет только "
                          "ui_main_menu.script, встроенный в программу (в командной строке "
                          "--carried-menu), вместо главного меню этой игры.");
        result.freeKey = free.value_or(key);
        return result;
    }

    Plan plan;
    if (handlers.size() == 1) {
        const FunctionDef& def = *handlers.front();
        const std::string line = lineText(lines, tokens[def.startToken]);
        // dik and the action come first after self, whatever the script calls them.
        const std::size_t selfCount = def.colon ? 0 : 1;
        if (def.params.size() < selfCount + 2) {
            return cannotPlace("у main_menu:OnKeyboard (строка " + line +
                               ") нет параметров для клавиши и действия");
        }
        const std::string_view self = def.colon ? std::string_view("self") : def.params[0];
        const auto at = lineStartAfter(script, scan, tokens[def.closeParen].end,
                                       tokens[def.closeParen + 1].begin);
        if (!at) {
            return cannotPlace("в строке " + line +
                               " сразу за заголовком main_menu:OnKeyboard идёт код, а строки "
                               "скрипта не меняются");
        }
        plan.offset = at->offset;
        plan.added =
            joinLines(hookLines(bodyIndent(script, tokens, def), self, def.params[selfCount],
                                def.params[selfCount + 1], key, true),
                      at->lineBreak);
        return plan;
    }
    const ClassDecl& decl = structure.classes.front();
    if (decl.base != kNativeBase) {
        return cannotPlace("в нём нет main_menu:OnKeyboard, а класс main_menu унаследован не "
                           "прямо от CUIScriptWnd, и обработчик его базового класса не "
                           "заменить вслепую");
    }
    // After the class's last method at the class's own level, else after the declaration.
    std::size_t anchor = decl.lastToken;
    const FunctionDef* last = nullptr;
    for (const auto& def : structure.functions) {
        if (isMainMenuMember(def) && def.depth == decl.depth && def.startToken > decl.lastToken) {
            anchor = def.endToken;
            last = &def;
        }
    }
    const std::string step = last ? bodyIndent(script, tokens, *last).step : "\t";
    const std::vector<std::string> added = handlerLines(step, key);
    const std::size_t limit = anchor + 1 < tokens.size() ? tokens[anchor + 1].begin : script.size();
    if (auto at = lineStartAfter(script, scan, tokens[anchor].end, limit)) {
        plan.offset = at->offset;
        plan.added = at->lineBreak + joinLines(added, at->lineBreak);
    } else {
        // The last line has no line break, or code follows the anchor on its line: the handler
        // goes to the end of the file, where the class exists by then. A last line without a
        // line break stays the last line without one.
        const std::string lineBreak = firstLineBreak(script);
        const bool endsWithBreak = !script.empty() && isBreak(script.back());
        plan.offset = script.size();
        plan.added = (endsWithBreak ? "" : lineBreak) + lineBreak + joinLines(added, lineBreak);
        if (!endsWithBreak) {
            plan.added.resize(plan.added.size() - lineBreak.size());
        }
    }
    plan.newHandler = true;
    return plan;
}

} // namespace

HookResult hookMainMenu(std::string_view script, Edition edition, MenuKey key) {
    const std::size_t start = script.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    // The comments first, on their own: what a standard Lua 5.1 is to compile has the engine's
    // own comment forms blanked, and the tokens are not needed for that.
    std::string standard;
    ScanOptions options{start, editionInfo(edition).scriptEngineComments, true, 0};
    {
        const ScanResult comments = scanLua(script, {start, options.engineComments, false, 0});
        standard = asStandardLua(script, start, comments.engineOnlyComments);
        options.expectedTokens = comments.tokenCount;
    }
    const CompileCheck before = compileLua51(standard, kScriptName);
    if (before.checked && !before.compiles) {
        return cannotPlace("он не компилируется как Lua 5.1 (" + before.message + ")");
    }

    auto planned = planHook(script, options, key);
    if (auto* done = std::get_if<HookResult>(&planned)) {
        return std::move(*done);
    }
    const Plan plan = std::get<Plan>(std::move(planned));
    const std::string keyText = keyName(key);

    // The added lines hold no engine-only comment and stand at the start of a line outside any
    // comment, so the standard text of the changed script is the standard text with them added.
    standard.insert(plan.offset - start, plan.added);
    const CompileCheck after = compileLua51(standard, kScriptName);
    if (after.checked && !after.compiles) {
        return cannotPlace("после добавления скрипт не компилируется как Lua 5.1 (" +
                           after.message + ")");
    }
    standard = std::string();

    HookResult result;
    result.outcome = HookOutcome::Patched;
    result.script.reserve(script.size() + plan.added.size());
    result.script.append(script.substr(0, plan.offset));
    result.script.append(plan.added);
    result.script.append(script.substr(plan.offset));
    result.compileChecked = after.checked;
    result.message =
        plan.newHandler ? "Записан свой ui_main_menu.script игры: в класс main_menu добавлен "
                          "обработчик клавиш OnKeyboard, который открывает меню спавна клавишей " +
                              keyText + "; остальное в скрипте не изменено."
                        : "Записан свой ui_main_menu.script игры: в main_menu:OnKeyboard добавлено "
                          "открытие меню спавна клавишей " +
                              keyText + "; остальное в скрипте не изменено.";
    if (!after.checked) {
        result.message += " Внимание: в этой сборке программы нет Lua 5.1, и изменённый скрипт "
                          "не проверен компилятором.";
    }
    return result;
}

std::optional<std::string> carriedMenuWithKey(std::string_view script, Edition edition,
                                              MenuKey key) {
    const std::size_t start = script.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const ScanOptions options{start, editionInfo(edition).scriptEngineComments, true, 0};
    const ScanResult scan = scanLua(script, options);
    if (scan.error) {
        return std::nullopt;
    }
    const std::vector<Token>& tokens = scan.tokens;
    const std::string f1 = dikName(MenuKey::F1);
    std::optional<std::size_t> field;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Name && tokens[i].text() == f1 &&
            isSymbol(tokens, i - 1, ".") && isName(tokens, i - 2) &&
            tokens[i - 2].text() == "DIK_keys") {
            if (field) {
                return std::nullopt;
            }
            field = i;
        }
    }
    if (!field) {
        return std::nullopt;
    }
    if (key == MenuKey::F1) {
        return std::string(script);
    }
    std::string changed(script.substr(0, tokens[*field].begin));
    changed += dikName(key);
    changed.append(script.substr(tokens[*field].end));

    const ScanResult rescan = scanLua(changed, options);
    const CompileCheck check =
        compileLua51(asStandardLua(changed, start, rescan.engineOnlyComments), kScriptName);
    if (rescan.error || (check.checked && !check.compiles)) {
        return std::nullopt;
    }
    return changed;
}

} // namespace kormalt::menuhook
