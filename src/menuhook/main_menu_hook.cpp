#include "menuhook/main_menu_hook.hpp"

#include "menuhook/lua_check.hpp"
#include "menuhook/lua_scanner.hpp"

#include <optional>
#include <vector>

namespace kormalt::menuhook {

namespace {

constexpr std::string_view kClassName = "main_menu";
constexpr std::string_view kHandlerName = "OnKeyboard";
constexpr std::string_view kNativeBase = "CUIScriptWnd";
constexpr std::string_view kScriptName = "ui_main_menu.script";
constexpr std::string_view kMarker = "-- spawn menu: added by Kormalt";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// --- What the tokens describe --------------------------------------------------------------

struct FunctionDef {
    std::vector<std::string> name; // {"main_menu", "OnKeyboard"}; empty for an anonymous one
    bool colon = false;            // function a:b(): self is implicit
    std::size_t startToken = 0;    // "function", or the first name of "a.b = function"
    std::size_t openParen = kNone;
    std::size_t closeParen = kNone;
    std::vector<std::string> params;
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
    return i < tokens.size() && tokens[i].kind == TokenKind::Symbol && tokens[i].text == text;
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
        def.name.push_back(tokens[j].text);
        ++j;
        while (isSymbol(tokens, j, ".") && isName(tokens, j + 1)) {
            def.name.push_back(tokens[j + 1].text);
            j += 2;
        }
        if (isSymbol(tokens, j, ":") && isName(tokens, j + 1)) {
            def.name.push_back(tokens[j + 1].text);
            def.colon = true;
            j += 2;
        }
    } else if (i >= 4 && isSymbol(tokens, i - 1, "=") && isName(tokens, i - 2) &&
               isSymbol(tokens, i - 3, ".") && isName(tokens, i - 4) &&
               startsExpression(tokens, i - 4)) {
        // main_menu.OnKeyboard = function(self, dik, action)
        def.name = {tokens[i - 4].text, tokens[i - 2].text};
        def.startToken = i - 4;
    }
    if (!isSymbol(tokens, j, "(")) {
        return false;
    }
    def.openParen = j;
    for (++j; j < tokens.size() && !isSymbol(tokens, j, ")"); ++j) {
        if (isName(tokens, j)) {
            def.params.push_back(tokens[j].text);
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
    if (nameToken == kNone || tokens[nameToken].text != kClassName) {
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
            base += tokens[k].text;
            ++k;
            if (isSymbol(tokens, k, ".") && isName(tokens, k + 1)) {
                base += '.';
                ++k;
            } else {
                break;
            }
        }
        // Find the closing parenthesis whatever the base expression is.
        std::size_t depth = 1;
        std::size_t close = j + 2;
        for (; close < tokens.size(); ++close) {
            if (isSymbol(tokens, close, "(")) {
                ++depth;
            } else if (isSymbol(tokens, close, ")") && --depth == 0) {
                break;
            }
        }
        if (close < tokens.size()) {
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
            if (t.text == "function") {
                FunctionDef def;
                def.depth = open.size();
                if (!readFunction(tokens, i, def)) {
                    structure.readable = false;
                    return structure;
                }
                structure.functions.push_back(std::move(def));
                open.push_back({structure.functions.size() - 1});
            } else if (t.text == "do" || t.text == "if" || t.text == "repeat") {
                open.push_back({kNone});
            } else if (t.text == "end" || t.text == "until") {
                if (open.empty()) {
                    structure.readable = false;
                    return structure;
                }
                if (open.back().function != kNone) {
                    structure.functions[open.back().function].endToken = i;
                }
                open.pop_back();
            }
        } else if (t.kind == TokenKind::Name && t.text == "class" && startsExpression(tokens, i)) {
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
std::string asStandardLua(std::string_view text, std::size_t start, const ScanResult& scan) {
    std::string out(text);
    for (const Span& span : scan.engineOnlyComments) {
        for (std::size_t p = span.begin; p < span.end; ++p) {
            if (!isBreak(out[p])) {
                out[p] = ' ';
            }
        }
    }
    return out.substr(start);
}

std::string linesText(std::string_view text, const std::vector<Token>& tokens,
                      const std::vector<std::size_t>& at) {
    std::string out;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (i > 0) {
            out += i + 1 == at.size() ? " и " : ", ";
        }
        out += std::to_string(lineOf(text, tokens[at[i]].begin));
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
        token.text.compare(0, 4, "DIK_") != 0) {
        return std::nullopt;
    }
    return parseMenuKey(token.text.substr(4));
}

struct HandlerFacts {
    bool opensSpawnMenu = false;
    std::optional<MenuKey> spawnMenuKey; // the last key named before the opening
    std::vector<bool> keyTested = std::vector<bool>(13, false);
};

HandlerFacts readHandler(const std::vector<Token>& tokens, const FunctionDef& def) {
    HandlerFacts facts;
    std::optional<MenuKey> lastKey;
    for (std::size_t i = def.closeParen + 1; i < def.endToken; ++i) {
        if (auto key = keyOfToken(tokens[i])) {
            facts.keyTested[static_cast<std::size_t>(*key)] = true;
            lastKey = key;
        }
        if (isName(tokens, i) && tokens[i].text == "ui_cheat_main" &&
            (isSymbol(tokens, i + 1, ".") || isSymbol(tokens, i + 1, ":")) &&
            isName(tokens, i + 2) && tokens[i + 2].text == "start_menu" && !facts.opensSpawnMenu) {
            facts.opensSpawnMenu = true;
            facts.spawnMenuKey = lastKey;
        }
    }
    return facts;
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

HookResult hookMainMenu(std::string_view script, Edition edition, MenuKey key) {
    const std::size_t start = script.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const ScanOptions options{start, editionInfo(edition).scriptEngineComments};
    const ScanResult scan = scanLua(script, options);
    const std::string keyText = keyName(key);

    const CompileCheck before = compileLua51(asStandardLua(script, start, scan), kScriptName);
    if (before.checked && !before.compiles) {
        return cannotPlace("он не компилируется как Lua 5.1 (" + before.message + ")");
    }
    if (scan.error) {
        return cannotPlace("он не читается как скрипт Lua (" + scan.error->what + ", строка " +
                           std::to_string(lineOf(script, scan.error->offset)) + ")");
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
                           linesText(script, tokens, at) + ")");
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
                           linesText(script, tokens, at) + ")");
    }

    std::string added;
    std::size_t offset = 0;
    bool newHandler = false;
    if (handlers.size() == 1) {
        const FunctionDef& def = *handlers.front();
        const std::string line = std::to_string(lineOf(script, tokens[def.startToken].begin));
        const HandlerFacts facts = readHandler(tokens, def);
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
        if (facts.keyTested[static_cast<std::size_t>(key)]) {
            MenuKey free = key;
            for (int k = 1; k <= 12; ++k) {
                if (!facts.keyTested[static_cast<std::size_t>(k)]) {
                    free = static_cast<MenuKey>(k);
                    break;
                }
            }
            HookResult result = unchanged(
                HookOutcome::KeyInUse, script,
                "Главное меню этой игры (свой ui_main_menu.script) уже использует клавишу " +
                    keyText +
                    ", поэтому скрипт записан без изменений и меню спавна из него не "
                    "открывается. Выберите другую клавишу: в командной строке --menu-key " +
                    keyName(free) +
                    " (любая от F1 до F12), в окне - выбор клавиши рядом с кнопками сборки.");
            result.freeKey = free;
            return result;
        }
        // dik and the action come first after self, whatever the script calls them.
        const std::size_t selfCount = def.colon ? 0 : 1;
        if (def.params.size() < selfCount + 2) {
            return cannotPlace("у main_menu:OnKeyboard (строка " + line +
                               ") нет параметров для клавиши и действия");
        }
        const std::string self = def.colon ? "self" : def.params[0];
        const auto at = lineStartAfter(script, scan, tokens[def.closeParen].end,
                                       tokens[def.closeParen + 1].begin);
        if (!at) {
            return cannotPlace("в строке " + line +
                               " сразу за заголовком main_menu:OnKeyboard идёт код, а строки "
                               "скрипта не меняются");
        }
        offset = at->offset;
        added = joinLines(hookLines(bodyIndent(script, tokens, def), self, def.params[selfCount],
                                    def.params[selfCount + 1], key, true),
                          at->lineBreak);
    } else {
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
            if (isMainMenuMember(def) && def.depth == decl.depth &&
                def.startToken > decl.lastToken) {
                anchor = def.endToken;
                last = &def;
            }
        }
        const std::string step = last ? bodyIndent(script, tokens, *last).step : "\t";
        const std::vector<std::string> lines = handlerLines(step, key);
        const std::size_t limit =
            anchor + 1 < tokens.size() ? tokens[anchor + 1].begin : script.size();
        if (auto at = lineStartAfter(script, scan, tokens[anchor].end, limit)) {
            offset = at->offset;
            added = at->lineBreak + joinLines(lines, at->lineBreak);
        } else {
            // The last line has no line break, or code follows the anchor on its line: the
            // handler goes to the end of the file, where the class exists by then. A last line
            // without a line break stays the last line without one.
            const std::string lineBreak = firstLineBreak(script);
            const bool endsWithBreak = !script.empty() && isBreak(script.back());
            offset = script.size();
            added = (endsWithBreak ? "" : lineBreak) + lineBreak + joinLines(lines, lineBreak);
            if (!endsWithBreak) {
                added.resize(added.size() - lineBreak.size());
            }
        }
        newHandler = true;
    }

    std::string patched;
    patched.reserve(script.size() + added.size());
    patched.append(script.substr(0, offset));
    patched.append(added);
    patched.append(script.substr(offset));

    const ScanResult rescan = scanLua(patched, options);
    const CompileCheck after = compileLua51(asStandardLua(patched, start, rescan), kScriptName);
    if (after.checked && !after.compiles) {
        return cannotPlace("после добавления скрипт не компилируется как Lua 5.1 (" +
                           after.message + ")");
    }

    HookResult result;
    result.outcome = HookOutcome::Patched;
    result.script = std::move(patched);
    result.compileChecked = after.checked;
    result.message =
        newHandler ? "Записан свой ui_main_menu.script игры: в класс main_menu добавлен "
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
    const ScanOptions options{start, editionInfo(edition).scriptEngineComments};
    const ScanResult scan = scanLua(script, options);
    if (scan.error) {
        return std::nullopt;
    }
    const std::vector<Token>& tokens = scan.tokens;
    const std::string f1 = dikName(MenuKey::F1);
    std::optional<std::size_t> field;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Name && tokens[i].text == f1 &&
            isSymbol(tokens, i - 1, ".") && isName(tokens, i - 2) &&
            tokens[i - 2].text == "DIK_keys") {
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
    const CompileCheck check = compileLua51(asStandardLua(changed, start, rescan), kScriptName);
    if (rescan.error || (check.checked && !check.compiles)) {
        return std::nullopt;
    }
    return changed;
}

} // namespace kormalt::menuhook
