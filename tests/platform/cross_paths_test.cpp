// Path text the same on every system: trailing separators of a chosen folder, and the case-blind
// lookup, where names written in another case than on disk find the file, Cyrillic ones
// included, and what matches nothing stays as written.

#include "platform/platform.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using kormalt::testing::TempFolder;

TEST(WithoutTrailingSeparator, OnlyARootKeepsItsSeparator) {
    struct Case {
        const char* folder;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Games\\SoC\\", "C:\\Games\\SoC"},
        {"/home/player/gamedata//", "/home/player/gamedata"},
        {"D:\\Моды/\\", "D:\\Моды"},
        {"C:\\", "C:\\"},
        {"C:\\\\", "C:\\"},
        {"/", "/"},
        {"//", "/"},
        {"gamedata", "gamedata"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::withoutTrailingSeparator(c.folder), c.expected) << c.folder;
    }
}

TEST(CaseBlindFinder, FindsEveryPartWhateverItsCase) {
    TempFolder temp;
    const fs::path file = temp.path() / platform::pathFromUtf8("Моды/Ёлки/Items.LTX");
    fs::create_directories(file.parent_path());
    platform::writeFileBytes(file, "x");
    platform::CaseBlindFinder finder;
    for (const char* written :
         {"моды\\ёлки\\items.ltx", "МОДЫ/ЁЛКИ/ITEMS.ltx", "Моды//Ёлки\\\\Items.LTX"}) {
        const fs::path found = finder.resolve(temp.path(), written);
        EXPECT_TRUE(platform::fileExists(found)) << written;
        EXPECT_TRUE(fs::equivalent(found, file)) << written;
    }
}

// The letters Windows takes for one another in names, and those it does not.
TEST(FileNameKey, CapitalsAsWindowsComparesNames) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Items.LTX", "items.ltx", true},
        {"Ёлки и ПАЛКИ", "ёлки и палки", true},
        {"Ґанок ЇЖАК", "ґанок їжак", true}, // Ukrainian letters beyond the Russian alphabet
        {"Café Ærø", "CAFÉ ÆRØ", true},
        {"straße", "STRASSE", false}, // no capital of one letter is two letters
        {"\xE2\x84\xAA", "k", false}, // the Kelvin sign is a capital of its own
        {"a", "b", false},
        {"моды", "моды ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::fileNameKey(c.a) == platform::fileNameKey(c.b), c.same)
            << c.a << " / " << c.b;
    }
    EXPECT_EQ(platform::fileNameKey("gamedata.db0"), "GAMEDATA.DB0");
}

TEST(CaseBlindFinder, SpellsTheNameAsTheDiskHasIt) {
    TempFolder temp;
    fs::create_directories(temp.path() / platform::pathFromUtf8("Ґрунт/Café"));
    platform::CaseBlindFinder finder;
    EXPECT_TRUE(fs::equivalent(finder.resolve(temp.path(), "ґРУНТ\\CAFÉ"),
                               temp.path() / platform::pathFromUtf8("Ґрунт/Café")));
    // Windows' own file systems find the name as written: there the written spelling is the name.
    EXPECT_EQ(finder.spelling(temp.path(), "ґРУНТ\\CAFÉ/Нет/X.ltx"),
              kormalt::testing::kWindows ? "ґРУНТ/CAFÉ/Нет/X.ltx" : "Ґрунт/Café/Нет/X.ltx");
    EXPECT_EQ(finder.spelling(temp.path(), "нет//ҐРУНТ"), "нет/ҐРУНТ");
}

TEST(CaseBlindFinder, WhatMatchesNothingIsKeptAsWritten) {
    TempFolder temp;
    fs::create_directories(temp.path() / "config");
    platform::CaseBlindFinder finder;
    EXPECT_EQ(finder.resolve(temp.path(), "нет\\Ещё/x.ltx"),
              temp.path() / platform::pathFromUtf8("нет") / platform::pathFromUtf8("Ещё") /
                  "x.ltx");
    EXPECT_EQ(finder.resolve(temp.path(), ""), temp.path());
    // A folder listed before a file appears in it: the finder serves one job over files that do
    // not change under it, but a name that exists as written is always found.
    const fs::path missing = finder.resolve(temp.path(), "Config/new.ltx");
    EXPECT_TRUE(fs::equivalent(missing.parent_path(), temp.path() / "config"));
    EXPECT_EQ(missing.filename(), "new.ltx");
    platform::writeFileBytes(temp.path() / "config" / "new.ltx", "x");
    EXPECT_TRUE(platform::fileExists(finder.resolve(temp.path(), "config/new.ltx")));
}

} // namespace
