#include "menuhook/lua_scanner.hpp"

#include <algorithm>
#include <array>

namespace kormalt::menuhook {

namespace {

constexpr std::array<std::string_view, 21> kKeywords{
    "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
    "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"};

// The engine's lexer runs in the C locale: only ASCII letters and digits make names.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
    return isAlpha(c) || isDigit(c);
}
bool isNewline(char c) {
    return c == '\n' || c == '\r';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

class Scanner {
public:
    Scanner(std::string_view text, const ScanOptions& options)
        : m_text(text), m_pos(options.start), m_engineComments(options.engineComments),
          m_tokens(options.tokens) {}

    ScanResult run(std::size_t expectedTokens) {
        if (m_text.size() > kMaxScanBytes) {
            fail(0, "text too large");
            return std::move(m_result);
        }
        if (m_tokens) {
            m_result.tokens.reserve(expectedTokens);
        }
        while (!m_result.error && m_pos < m_text.size()) {
            step();
        }
        return std::move(m_result);
    }

private:
    char at(std::size_t pos) const { return pos < m_text.size() ? m_text[pos] : '\0'; }
    bool atEnd(std::size_t pos) const { return pos >= m_text.size(); }

    void fail(std::size_t offset, std::string what) {
        m_result.error = ScanError{offset, std::move(what)};
    }

    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    void add(TokenKind kind, std::size_t begin, std::size_t end, std::string_view text) {
        ++m_result.tokenCount;
        if (m_tokens) {
            m_result.tokens.push_back(Token{text.data(), static_cast<std::uint32_t>(text.size()),
                                            static_cast<std::uint32_t>(begin),
                                            static_cast<std::uint32_t>(end), kind});
        }
    }
    void add(TokenKind kind, std::size_t begin, std::size_t end) {
        add(kind, begin, end, m_text.substr(begin, end - begin));
    }

    // The level of a long bracket opening at `pos` ("[", "=" * level, "["): the level, -1 for a
    // lone "[", or -2 for "[=" not followed by "[" (an error in code, a short comment after
    // "--").
    int bracketLevel(std::size_t pos) const {
        std::size_t p = pos + 1;
        int level = 0;
        while (at(p) == '=' && !atEnd(p)) {
            ++level;
            ++p;
        }
        if (at(p) == '[' && !atEnd(p)) {
            return level;
        }
        return level == 0 ? -1 : -2;
    }

    // Skips a long bracket of `level` opening at `pos`; returns the offset after its closing
    // bracket, or npos when it never closes. `value` receives the content (the first line break
    // dropped, as Lua does).
    std::size_t skipLong(std::size_t pos, int level, std::string_view* value) const {
        std::size_t p = pos + static_cast<std::size_t>(level) + 2;
        std::size_t contentBegin = p;
        if (isNewline(at(p)) && !atEnd(p)) {
            const char first = at(p);
            ++p;
            if (isNewline(at(p)) && at(p) != first && !atEnd(p)) {
                ++p;
            }
            contentBegin = p;
        }
        std::string closing = "]" + std::string(static_cast<std::size_t>(level), '=') + "]";
        const std::size_t close = m_text.find(closing, contentBegin);
        if (close == std::string_view::npos) {
            return std::string_view::npos;
        }
        if (value) {
            *value = m_text.substr(contentBegin, close - contentBegin);
        }
        return close + closing.size();
    }

    void step() {
        const std::size_t begin = m_pos;
        const char c = m_text[m_pos];
        if (isNewline(c) || isBlank(c)) {
            ++m_pos;
            return;
        }
        if (c == '-' && at(m_pos + 1) == '-' && !atEnd(m_pos + 1)) {
            comment(begin);
            return;
        }
        if (c == '[') {
            const int level = bracketLevel(m_pos);
            if (level >= 0) {
                std::string_view value;
                const std::size_t end = skipLong(m_pos, level, &value);
                if (end == std::string_view::npos) {
                    fail(begin, "unfinished long string");
                    return;
                }
                add(TokenKind::String, begin, end, value);
                m_pos = end;
                return;
            }
            if (level == -2) {
                fail(begin, "invalid long string delimiter");
                return;
            }
            add(TokenKind::Symbol, begin, begin + 1);
            ++m_pos;
            return;
        }
        if (c == '"' || c == '\'') {
            quoted(begin, c);
            return;
        }
        if (isDigit(c) || (c == '.' && isDigit(at(m_pos + 1)) && !atEnd(m_pos + 1))) {
            number(begin);
            return;
        }
        if (isAlpha(c)) {
            std::size_t p = m_pos + 1;
            while (!atEnd(p) && isAlnum(m_text[p])) {
                ++p;
            }
            const std::string_view word = m_text.substr(begin, p - begin);
            const bool keyword =
                std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end();
            add(keyword ? TokenKind::Keyword : TokenKind::Name, begin, p);
            m_pos = p;
            return;
        }
        if (c == '/' && m_engineComments && (at(m_pos + 1) == '/' || at(m_pos + 1) == '*') &&
            !atEnd(m_pos + 1)) {
            engineComment(begin);
            return;
        }
        symbol(begin);
    }

    void comment(std::size_t begin) {
        std::size_t p = begin + 2;
        if (at(p) == '[' && !atEnd(p)) {
            const int level = bracketLevel(p);
            if (level >= 0) {
                const std::size_t end = skipLong(p, level, nullptr);
                if (end == std::string_view::npos) {
                    fail(begin, "unfinished long comment");
                    return;
                }
                m_result.comments.push_back({begin, end});
                m_pos = end;
                return;
            }
        }
        while (!atEnd(p) && !isNewline(m_text[p])) {
            ++p;
        }
        m_result.comments.push_back({begin, p});
        m_pos = p;
    }

    // Shadow of Chernobyl's own additions, read the way its lexer reads them: a line comment
    // ends at LF only, and a block comment skips the character after every '*' that does not
    // close it, so "**/" does not close one. An unclosed block comment runs to the end.
    void engineComment(std::size_t begin) {
        std::size_t p = begin + 2;
        if (m_text[begin + 1] == '/') {
            while (!atEnd(p) && m_text[p] != '\n') {
                ++p;
            }
        } else {
            while (!atEnd(p)) {
                if (m_text[p] == '*') {
                    ++p;
                    if (!atEnd(p) && m_text[p] == '/') {
                        ++p;
                        break;
                    }
                }
                ++p;
            }
            p = std::min(p, m_text.size());
        }
        m_result.comments.push_back({begin, p});
        m_result.engineOnlyComments.push_back({begin, p});
        m_pos = p;
    }

    void quoted(std::size_t begin, char quote) {
        // Most strings hold no escape: their value is the text between the quotes.
        std::size_t plain = begin + 1;
        while (!atEnd(plain) && m_text[plain] != quote && m_text[plain] != '\\' &&
               !isNewline(m_text[plain])) {
            ++plain;
        }
        if (!atEnd(plain) && m_text[plain] == quote) {
            add(TokenKind::String, begin, plain + 1, m_text.substr(begin + 1, plain - begin - 1));
            m_pos = plain + 1;
            return;
        }
        std::string value;
        std::size_t p = begin + 1;
        for (;;) {
            if (atEnd(p) || isNewline(m_text[p])) {
                fail(begin, "unfinished string");
                return;
            }
            const char c = m_text[p];
            if (c == quote) {
                ++p;
                break;
            }
            if (c != '\\') {
                value.push_back(c);
                ++p;
                continue;
            }
            ++p;
            if (atEnd(p)) {
                fail(begin, "unfinished string");
                return;
            }
            const char e = m_text[p];
            switch (e) {
            case 'a':
                value.push_back('\a');
                ++p;
                break;
            case 'b':
                value.push_back('\b');
                ++p;
                break;
            case 'f':
                value.push_back('\f');
                ++p;
                break;
            case 'n':
                value.push_back('\n');
                ++p;
                break;
            case 'r':
                value.push_back('\r');
                ++p;
                break;
            case 't':
                value.push_back('\t');
                ++p;
                break;
            case 'v':
                value.push_back('\v');
                ++p;
                break;
            case '\n':
            case '\r': {
                value.push_back('\n');
                ++p;
                if (!atEnd(p) && isNewline(m_text[p]) && m_text[p] != e) {
                    ++p;
                }
                break;
            }
            default:
                if (isDigit(e)) {
                    int code = 0;
                    for (int digits = 0; digits < 3 && !atEnd(p) && isDigit(m_text[p]);
                         ++digits, ++p) {
                        code = code * 10 + (m_text[p] - '0');
                    }
                    if (code > 255) {
                        fail(begin, "escape sequence too large");
                        return;
                    }
                    value.push_back(static_cast<char>(code));
                } else {
                    value.push_back(e);
                    ++p;
                }
            }
        }
        if (m_tokens) {
            m_result.decoded.push_back(std::move(value));
            add(TokenKind::String, begin, p, m_result.decoded.back());
        } else {
            add(TokenKind::String, begin, p, {});
        }
        m_pos = p;
    }

    void number(std::size_t begin) {
        std::size_t p = begin;
        while (!atEnd(p) && (isDigit(m_text[p]) || m_text[p] == '.')) {
            ++p;
        }
        if (!atEnd(p) && (m_text[p] == 'e' || m_text[p] == 'E')) {
            ++p;
            if (!atEnd(p) && (m_text[p] == '+' || m_text[p] == '-')) {
                ++p;
            }
        }
        while (!atEnd(p) && isAlnum(m_text[p])) {
            ++p;
        }
        add(TokenKind::Number, begin, p);
        m_pos = p;
    }

    void symbol(std::size_t begin) {
        static constexpr std::array<std::string_view, 6> kLong{"...", "..", "==", "~=", "<=", ">="};
        for (const auto op : kLong) {
            if (m_text.substr(begin, op.size()) == op) {
                add(TokenKind::Symbol, begin, begin + op.size());
                m_pos = begin + op.size();
                return;
            }
        }
        add(TokenKind::Symbol, begin, begin + 1);
        m_pos = begin + 1;
    }

    std::string_view m_text;
    std::size_t m_pos;
    bool m_engineComments;
    bool m_tokens;
    ScanResult m_result;
};

} // namespace

ScanResult scanLua(std::string_view text, const ScanOptions& options) {
    return Scanner(text, options).run(options.expectedTokens);
}

bool insideSpan(const std::vector<Span>& spans, std::size_t offset) {
    auto it =
        std::upper_bound(spans.begin(), spans.end(), offset,
                         [](std::size_t value, const Span& span) { return value < span.begin; });
    if (it == spans.begin()) {
        return false;
    }
    --it;
    return offset >= it->begin && offset < it->end;
}

std::size_t lineOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t p = 0;
    offset = std::min(offset, text.size());
    while (p < offset) {
        const char c = text[p];
        if (isNewline(c)) {
            ++line;
            if (p + 1 < offset && isNewline(text[p + 1]) && text[p + 1] != c) {
                ++p;
            }
        }
        ++p;
    }
    return line;
}

LineIndex::LineIndex(std::string_view text) {
    for (std::size_t p = 0; p < text.size(); ++p) {
        const char c = text[p];
        if (isNewline(c)) {
            if (p + 1 < text.size() && isNewline(text[p + 1]) && text[p + 1] != c) {
                ++p;
            }
            m_starts.push_back(p + 1);
        }
    }
}

std::size_t LineIndex::lineOf(std::size_t offset) const {
    // Lines that begin at or before the offset, the first one included.
    return 1 + static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), offset) -
                                        m_starts.begin());
}

} // namespace kormalt::menuhook
