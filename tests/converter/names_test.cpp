// Name safety, the names' code page, the header's entry point and the command line.
#include "converter/cmdline.hpp"
#include "converter/names.hpp"

#include <gtest/gtest.h>

using namespace kormalt::converter;

TEST(SafeName, RefusesEveryNameThatCouldLeaveTheFolderOrNotExistOnWindows) {
    struct Case {
        std::string name;
        const char* reason;
    } cases[] = {
        {"", "empty name"},
        {"\\", "empty name"},
        {"..\\evil.ltx", "\"..\" part"},
        {"config\\..\\..\\evil.ltx", "\"..\" part"},
        {"config/../../evil.ltx", "\"..\" part"},
        {"config\\.\\a.ltx", "\".\" part"},
        {"\\windows\\win.ini", "absolute"},
        {"/etc/passwd", "absolute"},
        {"c:\\boot.ini", "drive letter"},
        {"C:evil", "drive letter"},
        {"config\\a.ltx:stream", "stream"},
        {"config\\\\a.ltx", "empty folder part"},
        {"con", "device"},
        {"config\\NUL.ltx", "device"},
        {"aux .txt", "device"},
        {"lpt1", "device"},
        {"com9.script", "device"},
        {"conout$", "device"},
        {"config\\a?.ltx", "does not allow"},
        {"config\\a*.ltx", "does not allow"},
        {"a\"b", "does not allow"},
        {std::string("a\x01") + "b", "does not allow"},
        {"config.\\a.ltx", "ending in a dot"},
        {"config\\a.ltx ", "ending in a dot or a blank"},
        {std::string(256, 'x'), "longer than 255"},
    };
    for (const auto& c : cases) {
        SafeName safe;
        std::string reason;
        EXPECT_FALSE(makeSafeName(c.name, safe, reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

TEST(SafeName, AcceptsGameNamesAndLowersThemAsTheGameDoes) {
    SafeName safe;
    std::string reason;
    ASSERT_TRUE(makeSafeName("Config\\Misc/Items.LTX", safe, reason)) << reason;
    EXPECT_EQ(safe.parts, (std::vector<std::string>{"config", "misc", "items.ltx"}));
    ASSERT_TRUE(makeSafeName("textures\\", safe, reason)) << reason;
    EXPECT_EQ(safe.parts, (std::vector<std::string>{"textures"}));
    for (const char* fine : {"console.ltx", "com10", "lpt", "..a", "a..b", "levels\\l01_escape"}) {
        EXPECT_TRUE(makeSafeName(fine, safe, reason)) << fine << ": " << reason;
    }
}

TEST(SafeName, FoldKeyEqualsForNamesAWindowsFileSystemConfuses) {
    SafeName a;
    SafeName b;
    std::string reason;
    // "Тест" and "тест" in Windows-1251: the Cyrillic is kept as stored, but folds alike.
    ASSERT_TRUE(makeSafeName("\xD2\xE5\xF1\xF2\\A.ltx", a, reason));
    ASSERT_TRUE(makeSafeName("\xF2\xE5\xF1\xF2\\a.LTX", b, reason));
    EXPECT_EQ(a.foldKey, b.foldKey);
    EXPECT_NE(a.parts[0], b.parts[0]);
    ASSERT_TRUE(makeSafeName("\xA8.ltx", a, reason)); // Ё
    ASSERT_TRUE(makeSafeName("\xB8.ltx", b, reason)); // ё
    EXPECT_EQ(a.foldKey, b.foldKey);
}

TEST(CodePage, Windows1251RoundTripsAndRefusesWhatItCannotHold) {
    const std::string stored = "\xEC\xEE\xE4\\\xA8\xB8\xB9.ltx"; // мод\Ёё№.ltx
    const std::string utf8 = cp1251ToUtf8(stored);
    EXPECT_EQ(utf8, "мод\\Ёё№.ltx");
    std::string back;
    ASSERT_TRUE(utf8ToCp1251(utf8, back));
    EXPECT_EQ(back, stored);
    EXPECT_FALSE(utf8ToCp1251("日本.ltx", back));
    EXPECT_FALSE(utf8ToCp1251("\xC3", back));
}

TEST(Header, ValueAndEntryPoint) {
    const std::string header = "; made by hand\r\n[other]\r\nentry_point = wrong\r\n"
                               "[Header]\r\nauto_load = true ; loads at start\r\n"
                               "ENTRY_POINT = \"$fs_root$\\gamedata\\\" // root\r\n";
    std::string value;
    ASSERT_TRUE(ltxValue(header, "header", "entry_point", value));
    EXPECT_EQ(value, "$fs_root$\\gamedata\\");
    EXPECT_FALSE(ltxValue(header, "header", "level_name", value));

    struct Case {
        const char* entryPoint;
        const char* prefix;
        bool warns;
    } cases[] = {
        {"$fs_root$\\gamedata\\", "", false},
        {"gamedata", "", false},
        {"$game_data$\\", "", false},
        {"$game_levels$\\mp_pool\\", "levels\\mp_pool\\", false},
        {"$game_config$", "config\\", false},
        {"$fs_root$\\gamedata\\levels\\l01", "levels\\l01\\", false},
        {"$mod_root$\\x\\", "x\\", true},
        {"mods\\mine", "mods\\mine\\", true},
        {"$fs_root$\\bin\\", "bin\\", true},
        {"$fs_root$\\gamedata\\..\\..\\", "..\\..\\", false}, // the names' check refuses these
    };
    for (const auto& c : cases) {
        std::string warning;
        EXPECT_EQ(gamedataPrefixOf(c.entryPoint, warning), c.prefix) << c.entryPoint;
        EXPECT_EQ(!warning.empty(), c.warns) << c.entryPoint << ": " << warning;
    }
}

TEST(CommandLine, SplitsTheLineTheUnpackDriverBuildsByTheWindowsRules) {
    const std::string line = " -unpack \"X:\\My Games\\SoC\\gamedata.db0\" -2947ww -dir \"X:\\My "
                             "Games\\SoC\\\\gamedataUnpack\\";
    const auto args = splitWindowsCommandLine<char>(line);
    EXPECT_EQ(args,
              (std::vector<std::string>{"", "-unpack", "X:\\My Games\\SoC\\gamedata.db0", "-2947ww",
                                        "-dir", "X:\\My Games\\SoC\\\\gamedataUnpack\\"}));
    EXPECT_EQ(collapseSeparators(args[5], true), "X:\\My Games\\SoC\\gamedataUnpack\\");
}

TEST(CommandLine, QuoteAndBackslashRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\p.exe\" x", {"C:\\Program Files\\p.exe", "x"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},    // 3 backslashes + quote: one backslash, a quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}}, // 2 backslashes + quote: one backslash, closes
        {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},  // no quote follows: literal
        {"p \"a \"\"b\"\" c\"", {"p", "a \"b\" c"}},
        {"p \"\"", {"p", ""}},
        {"p\t \"open to the end", {"p", "open to the end"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitWindowsCommandLine<char>(c.line), c.args) << c.line;
    }
    EXPECT_EQ(collapseSeparators("\\\\server\\\\share\\\\x", true), "\\\\server\\share\\x");
    EXPECT_EQ(collapseSeparators("/home//me///out/", false), "/home/me/out/");
    EXPECT_EQ(collapseSeparators("a\\\\b", false), "a\\\\b");
}
