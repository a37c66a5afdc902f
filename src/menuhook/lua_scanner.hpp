#pragma once

// A lexer for Lua 5.1 source as the game's script engine reads it: enough to tell code from
// comments and strings, so that the main-menu hook looks only at what would run. It does not
// parse; the block and function structure is worked out from the tokens by the caller.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::menuhook {

enum class TokenKind : std::uint8_t { Name, Keyword, String, Number, Symbol };

// Kept small: a script has about one token for every two to six bytes.
struct Token {
    // Name, Keyword, Number, Symbol: as written; String: the decoded value. A view into the
    // scanned text, or for a string with escapes into its ScanResult's `decoded`.
    std::string_view text() const { return {textData, textSize}; }

    const char* textData;
    std::uint32_t textSize;
    std::uint32_t begin; // byte offsets into the scanned text
    std::uint32_t end;
    TokenKind kind;
};

struct Span {
    std::size_t begin;
    std::size_t end;
};

struct ScanError {
    std::size_t offset;
    std::string what;
};

// Holds views into the scanned text, which must outlive it, and into itself: it moves, it is
// never copied.
struct ScanResult {
    ScanResult() = default;
    ScanResult(ScanResult&&) = default;
    ScanResult& operator=(ScanResult&&) = default;
    ScanResult(const ScanResult&) = delete;
    ScanResult& operator=(const ScanResult&) = delete;

    std::vector<Token> tokens;
    // The values of the strings that hold escapes, which the text does not hold as they read.
    std::deque<std::string> decoded;
    // Every comment, from its first dash (or slash) up to, not including, the line break that
    // ends a short comment.
    std::vector<Span> comments;
    // The comments that only the Shadow of Chernobyl engine accepts ("//" and "/* */"); a
    // standard Lua 5.1 rejects them.
    std::vector<Span> engineOnlyComments;
    std::optional<ScanError> error; // the text stopped being Lua here; tokens before it stay
    std::size_t tokenCount = 0;     // as many as `tokens` holds, also when they were not kept
};

// Offsets are kept in 32 bits: a longer text is refused as a whole ("text too large").
inline constexpr std::size_t kMaxScanBytes = UINT32_MAX;

struct ScanOptions {
    std::size_t start = 0; // where the source begins (after a byte-order mark)
    // The Shadow of Chernobyl engine's lexer also takes C++ line comments and C block comments.
    bool engineComments = false;
    // False: only the comments are gathered (tokens stays empty), for a first look that needs
    // nothing else.
    bool tokens = true;
    // The tokens expected (a count from a scan before), so that they take their room once.
    std::size_t expectedTokens = 0;
};

ScanResult scanLua(std::string_view text, const ScanOptions& options);

// True when `offset` lies inside one of the spans (sorted, as scanLua gives them).
bool insideSpan(const std::vector<Span>& spans, std::size_t offset);

// The 1-based line of a byte offset, counting line breaks as Lua does (CR LF and LF CR count
// once).
std::size_t lineOf(std::string_view text, std::size_t offset);

// The same count for many offsets of one text: the line starts are found once.
class LineIndex {
public:
    explicit LineIndex(std::string_view text);
    std::size_t lineOf(std::size_t offset) const;

private:
    std::vector<std::size_t> m_starts; // the offset at which each line after the first begins
};

} // namespace kormalt::menuhook
