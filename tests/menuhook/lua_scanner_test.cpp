// The lexer the hook relies on to tell code from comments and strings.

#include "menuhook/lua_scanner.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace kormalt::menuhook;

std::vector<std::string> words(const ScanResult& scan) {
    std::vector<std::string> out;
    for (const auto& t : scan.tokens) {
        out.push_back(t.kind == TokenKind::String ? "<" + std::string(t.text()) + ">"
                                                  : std::string(t.text()));
    }
    return out;
}

TEST(LuaScanner, CommentsAndStringsOfEveryFormHideWhatTheyHold) {
    const std::string text = "a --[==[ b ]] c ]==] d\n"
                             "--[[ e\n f ]] g -- h\r\n"
                             "--[= short comment, not a long one\n"
                             "i = \"j\\\"k\" .. 'l\\\n' .. [=[\nm]]n]=] ... x.y:z ~= 1.5e-3";
    const ScanResult scan = scanLua(text, {});
    ASSERT_FALSE(scan.error);
    EXPECT_EQ(words(scan),
              (std::vector<std::string>{"a", "d", "g", "i", "=", "<j\"k>", "..", "<l\n>", "..",
                                        "<m]]n>", "...", "x", ".", "y", ":", "z", "~=", "1.5e-3"}));
    ASSERT_EQ(scan.comments.size(), 4u);
    EXPECT_TRUE(insideSpan(scan.comments, text.find("e\n")));
    EXPECT_FALSE(insideSpan(scan.comments, text.find("g -- h")));
    // A short comment ends before its line break.
    EXPECT_FALSE(insideSpan(scan.comments, text.find("\r\n")));
    EXPECT_TRUE(scan.engineOnlyComments.empty());
}

TEST(LuaScanner, ShadowOfChernobylCommentsOnlyWhenAskedFor) {
    // The engine's block comment skips the character after a '*' that does not close it, so
    // "**/" leaves the comment open.
    const std::string text = "a // b\r\nc /* d **/ e */ f / g";
    const ScanResult soc = scanLua(text, {0, true});
    ASSERT_FALSE(soc.error);
    EXPECT_EQ(words(soc), (std::vector<std::string>{"a", "c", "f", "/", "g"}));
    EXPECT_EQ(soc.engineOnlyComments.size(), 2u);
    // The line comment ends at the LF and takes the CR along.
    EXPECT_EQ(text.substr(soc.comments[0].begin, soc.comments[0].end - soc.comments[0].begin),
              "// b\r");

    const ScanResult standard = scanLua(text, {});
    EXPECT_EQ(words(standard).size(), 17u);
    EXPECT_TRUE(standard.comments.empty());
}

TEST(LuaScanner, TextThatIsNoLongerLuaStopsTheScan) {
    struct Case {
        const char* text;
        const char* what;
    };
    for (const Case& c :
         {Case{"x = \"open\ny", "unfinished string"}, Case{"x = 'a\\", "unfinished string"},
          Case{"--[[ never closed", "unfinished long comment"},
          Case{"x = [==[ ]=]", "unfinished long string"},
          Case{"x = [=x", "invalid long string delimiter"},
          Case{"x = '\\300'", "escape sequence too large"}}) {
        SCOPED_TRACE(c.text);
        const ScanResult scan = scanLua(c.text, {});
        ASSERT_TRUE(scan.error);
        EXPECT_EQ(scan.error->what, c.what);
    }
}

TEST(LuaScanner, LinesCountLikeLua) {
    const std::string text = "a\r\nb\n\rc\rd\n\ne";
    EXPECT_EQ(lineOf(text, text.find('a')), 1u);
    EXPECT_EQ(lineOf(text, text.find('b')), 2u);
    EXPECT_EQ(lineOf(text, text.find('c')), 3u);
    EXPECT_EQ(lineOf(text, text.find('d')), 4u);
    EXPECT_EQ(lineOf(text, text.find('e')), 6u);
}

} // namespace
