#include "platform/platform.hpp"
#include "scan/collector.hpp"
#include "support/files.hpp"
#include "support/recording_port.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using kormalt::scan::StringList;
using kormalt::testing::readFile;
using kormalt::testing::RecordingPort;
using kormalt::testing::TempFolder;
namespace scan = kormalt::scan;

namespace {

// What the collector takes from one file on its own; empty lists for a missing file.
scan::ParsedFile readOne(const std::filesystem::path& file) {
    scan::ScanCache cache;
    const scan::ParsedFile* parsed = cache.load(file);
    return parsed ? *parsed : scan::ParsedFile{};
}

struct LineCase {
    const char* text;
    StringList expected;
};

TEST(IncludeNames, TakeNamesBottomToTopWithTheTenCharacterCut) {
    const LineCase cases[] = {
        {"#include \"a.ltx\"\r\n#include \"b.ltx\"\r\n", {"b.ltx", "a.ltx"}},
        {"#include \"upgrades\\w_up.ltx\"", {"upgrades\\w_up.ltx"}},
        {"#include \"a.ltx\" ; the weapons\r\n", {"a.ltx"}},
        {"#include \"a.ltx\"\"junk.ltx\"", {"a.ltx"}},
        {";#include \"c.ltx\"", {"c.ltx"}},
        {"; #include \"c.ltx\"", {" c.ltx"}},
        {"  #include \"d.ltx\"", {" d.ltx"}},
        {"[section] ; #include is mentioned here", {"; #include is mentioned here"}},
        {"#INCLUDE \"e.ltx\"\r\nkey = 1", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TempFolder tree;
        EXPECT_EQ(scan::parseLtx(c.text).includes, c.expected) << c.text;
        EXPECT_EQ(readOne(tree.write("f.ltx", c.text)).includes, c.expected) << c.text;
    }
}

TEST(SectionNames, TakeSectionNamesAsTheyStand) {
    const LineCase cases[] = {
        {"[wpn_ak74]:identity_immunities,default_weapon\r\ncost = 5", {"wpn_ak74"}},
        {"[a] ; comment\r\n;[b]\r\nkey = x ; [note]", {"a"}},
        {"key = [value]", {"key = value"}},
        {"[]\r\n]\r\n[[x]]", {"", "", "x"}},
        {"\t[tab]\r\n  [indented]", {"\ttab", "  indented"}},
        {"[dup]\n[dup]\r[last]", {"dup", "dup", "last"}},
        {"[open", {"open"}},
        {"[a;b]", {}},
    };
    for (const auto& c : cases) {
        TempFolder tree;
        EXPECT_EQ(readOne(tree.write("f.ltx", c.text)).sections, c.expected) << c.text;
    }
}

TEST(SectionNames, MissingFileIsSilentlyEmpty) {
    TempFolder tree;
    EXPECT_TRUE(readOne(tree / "none.ltx").sections.empty());
    EXPECT_TRUE(readOne(tree / "none.ltx").includes.empty());
}

TEST(SectionNames, ReadTextByByteOrderMarkOrWindows1251) {
    auto run = [](std::string_view bytes) {
        TempFolder tree;
        return readOne(tree.write("f.ltx", bytes)).sections;
    };
    using namespace std::string_view_literals;
    EXPECT_EQ(run("\xEF\xBB\xBF[utf8_\xD0\xB6]\r\n"sv), StringList{"utf8_\xD0\xB6"});
    EXPECT_EQ(run("\xFF\xFE[\0a\0]\0\r\0\n\0[\0b\0]\0"sv), (StringList{"a", "b"}));
    EXPECT_EQ(run("\xFE\xFF\0[\0a\0]"sv), StringList{"a"});
    EXPECT_EQ(run("[\xE6\xE5\xEB\xE5\xE7\xEE]"sv),
              StringList{"\xD0\xB6\xD0\xB5\xD0\xBB\xD0\xB5\xD0\xB7\xD0\xBE"});
    EXPECT_EQ(run("[a]\r\n\r\n"sv), StringList{"a"});
    // The text ends at a NUL byte, as two stock files do.
    EXPECT_EQ(run("[a]\r\n[b]\0[c]"sv), (StringList{"a", "b"}));
}

class CollectSectionsTest : public ::testing::Test {
protected:
    TempFolder tree;
    RecordingPort port;

    // Each call reads the files anew.
    StringList collect(std::string_view top, const StringList& includeMasks = {},
                       const StringList& excludeMasks = {}, bool monstersOnly = false) {
        scan::ScanCache cache;
        return scan::collectSections(tree / top, includeMasks, excludeMasks, monstersOnly, port,
                                     cache);
    }
};

TEST_F(CollectSectionsTest, MissingTopFileGivesMessageAndEmptyEmptyTopFileNothing) {
    EXPECT_TRUE(collect("none.ltx").empty());
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], "Не найден файл " + kormalt::testing::text(tree / "none.ltx"));

    tree.write("empty.ltx", "");
    EXPECT_TRUE(collect("empty.ltx").empty());
    EXPECT_EQ(port.messages.size(), 1u);
}

TEST_F(CollectSectionsTest, SelfIncludeCountsSixTimes) {
    tree.write("self.ltx", "#include \"self.ltx\"\r\n[me]\r\n");
    EXPECT_EQ(collect("self.ltx"), StringList(6, "me"));
}

TEST_F(CollectSectionsTest, FollowsFiveLevelsAndNoFurther) {
    tree.write("top.ltx", "#include \"a.ltx\"\n[top]");
    tree.write("a.ltx", "#include \"b.ltx\"\n[sa]");
    tree.write("b.ltx", "#include \"c.ltx\"\n[sb]");
    tree.write("c.ltx", "#include \"d.ltx\"\n[sc]");
    tree.write("d.ltx", "#include \"e.ltx\"\n[sd]");
    tree.write("e.ltx", "#include \"f.ltx\"\n[se]");
    tree.write("f.ltx", "[sf]");
    EXPECT_EQ(collect("top.ltx"), (StringList{"sa", "sb", "sc", "sd", "se", "top"}));
}

TEST_F(CollectSectionsTest, ResolvesEveryLevelAgainstTheTopFolderIgnoringCase) {
    tree.write("cfg/top.ltx", "#include \"sub\\inner.ltx\"\n#include \"Monsters\\M_flesh.ltx\"\n");
    // inner.ltx lives in sub/ but names deep.ltx relative to the top folder.
    tree.write("cfg/sub/inner.ltx", "#include \"sub\\deep.ltx\"\n#include \"near.ltx\"\n[inner]");
    tree.write("cfg/sub/deep.ltx", "[deep]");
    tree.write("cfg/sub/near.ltx", "[not_reached]");
    tree.write("cfg/monsters/m_flesh.ltx", "[flesh]");
    tree.write("cfg/missing_is_fine.ltx", "");
    EXPECT_EQ(collect("cfg/top.ltx"), (StringList{"deep", "flesh", "inner"}));
}

TEST_F(CollectSectionsTest, CommentedIncludesFollowOrNotAsTheCutSays) {
    tree.write("top.ltx", ";#include \"a.ltx\"\n; #include \"b.ltx\"\n");
    tree.write("a.ltx", "[from_a]");
    tree.write("b.ltx", "[from_b]");
    EXPECT_EQ(collect("top.ltx"), StringList{"from_a"});
    tree.write(" b.ltx", "[leading_blank]");
    EXPECT_EQ(collect("top.ltx"), (StringList{"from_a", "leading_blank"}));
}

TEST_F(CollectSectionsTest, FiltersByMasks) {
    tree.write("w.ltx",
               "[wpn_ak74]\n[wpn_ak74_hud]\n[wpn_ak74_m1]\n[wpn_abakan]\n[ammo_5.45x39_fmj]\n[]\n");
    struct Case {
        StringList includeMasks, excludeMasks, expected;
    };
    const Case cases[] = {
        {{}, {}, {"", "ammo_5.45x39_fmj", "wpn_abakan", "wpn_ak74", "wpn_ak74_hud", "wpn_ak74_m1"}},
        {{"wpn_"}, {"_hud"}, {"wpn_abakan", "wpn_ak74", "wpn_ak74_m1"}},
        {{"wpn_ak74", "_m1"}, {}, {"wpn_ak74_m1"}},
        {{"WPN_"}, {}, {}},
        {{""}, {}, {}},
        {{},
         {""},
         {"", "ammo_5.45x39_fmj", "wpn_abakan", "wpn_ak74", "wpn_ak74_hud", "wpn_ak74_m1"}},
        {{"wpn_"}, {"_hud", "abakan"}, {"wpn_ak74", "wpn_ak74_m1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collect("w.ltx", c.includeMasks, c.excludeMasks), c.expected);
    }
}

TEST_F(CollectSectionsTest, MonsterFilter) {
    tree.write("m.ltx", "[dog_weak]\n[dog_strong_params]\n[flesh_normal]\n[boar]\n[sect_weak]\n[x_"
                        "immunities_weak]");
    EXPECT_EQ(collect("m.ltx", {}, {}, true), (StringList{"dog_weak", "flesh_normal"}));
}

TEST_F(CollectSectionsTest, SortsWithoutRegardToCaseAndKeepsDuplicates) {
    tree.write("top.ltx", "#include \"b.ltx\"\n[Beta]\n[alpha]\n[Gamma]\n[\xE1]\n[\xC0]");
    tree.write("b.ltx", "[beta]\n[alpha]\n[\xE0]");
    StringList got = collect("top.ltx");
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0], "alpha");
    EXPECT_EQ(got[1], "alpha");
    EXPECT_EQ(kormalt::platform::collateNoCase(got[2], "beta"), 0);
    EXPECT_EQ(kormalt::platform::collateNoCase(got[3], "beta"), 0);
    EXPECT_EQ(got[4], "Gamma");
    // Cyrillic sorts after Latin; "А" and "а" are equal without regard to case.
    EXPECT_EQ(kormalt::platform::collateNoCase(got[5], "\xD0\xB0"), 0);
    EXPECT_EQ(kormalt::platform::collateNoCase(got[6], "\xD0\xB0"), 0);
    EXPECT_EQ(got[7], "\xD0\xB1");
}

TEST_F(CollectSectionsTest, FileReachedSeveralTimesGivesItsNamesEachTimeButIsReadOnce) {
    tree.write("top.ltx", "#include \"a.ltx\"\n#include \"b.ltx\"\n#include \"shared.ltx\"");
    tree.write("a.ltx", "#include \"shared.ltx\"");
    tree.write("b.ltx", "#include \"shared.ltx\"");
    tree.write("shared.ltx", "[shared]");
    scan::ScanCache cache;
    EXPECT_EQ(scan::collectSections(tree / "top.ltx", {}, {}, false, port, cache),
              StringList(3, "shared"));
    EXPECT_EQ(scan::collectSections(tree / "top.ltx", {}, {}, false, port, cache),
              StringList(3, "shared"));
    EXPECT_EQ(cache.filesRead(), 4u);
}

TEST_F(CollectSectionsTest, RunawayFanOutEndsWithAClearError) {
    std::string body;
    for (int i = 0; i < 300; ++i) {
        body += "#include \"loop.ltx\"\r\n";
    }
    tree.write("loop.ltx", body + "[loop]\r\n");
    auto start = std::chrono::steady_clock::now();
    try {
        collect("loop.ltx");
        FAIL() << "no error";
    } catch (const kormalt::platform::Error& error) {
        EXPECT_NE(std::string(error.what()).find("loop.ltx"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("#include"), std::string::npos) << error.what();
    }
    // Generous: the point is that it ends instead of running for hours.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    // Many names from few files stop as well.
    std::string sections;
    for (int i = 0; i < 100; ++i) {
        sections += "[s" + std::to_string(i) + "]\n";
    }
    tree.write("wide.ltx", "#include \"wide.ltx\"\n#include \"wide.ltx\"\n" + sections);
    scan::ScanCache cache;
    EXPECT_THROW(scan::collectSections(tree / "wide.ltx", {}, {}, false, port, cache, {1000, 3000}),
                 kormalt::platform::Error);
    EXPECT_EQ(scan::collectSections(tree / "wide.ltx", {}, {}, false, port, cache).size(),
              63u * 100u);
}

TEST_F(CollectSectionsTest, UnreadableFileStopsWithThePlatformError) {
    if (!kormalt::testing::permissionsBind()) {
        GTEST_SKIP() << "file permissions do not keep this process from reading";
    }
    tree.write("top.ltx", "#include \"locked.ltx\"");
    auto locked = tree.write("locked.ltx", "[x]");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    try {
        collect("top.ltx");
        FAIL() << "no error";
    } catch (const kormalt::platform::Error& error) {
        EXPECT_EQ(std::string(error.what())
                      .rfind("Cannot open file \"" + kormalt::testing::text(locked) + "\". ", 0),
                  0u);
    }
}

} // namespace

namespace {

std::string errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const kormalt::platform::Error& error) {
        return error.what();
    }
    return "<no error>";
}

TEST_F(CollectSectionsTest, IncludesThatLeaveTheChosenFolderAreRefusedNamingFileAndLine) {
    // The chosen folder is "game"; the top file lies two folders below it.
    tree.write("secret.ltx", "[secret]");
    tree.write("game/secret.ltx", "[inside]");
    tree.write("game/configs/misc/near.ltx", "[near]");
    tree.write("game/configs/weapons/w.ltx", "[w]");
    struct Case {
        const char* include;
        bool refused;
        StringList expected;
    };
    const Case cases[] = {
        {"..\\..\\..\\secret.ltx", true, {}},
        {"sub\\..\\..\\..\\..\\secret.ltx", true, {}},
        {"\\secret.ltx", true, {}},
        {"/secret.ltx", true, {}},
        {"C:\\secret.ltx", true, {}},
        {"c:secret.ltx", true, {}},
        {"..\\..\\secret.ltx", false, {"inside", "top"}},
        {"..\\misc\\near.ltx", false, {"near", "top"}},
        {".\\w.ltx", false, {"top", "w"}},
        {"nothing\\..\\w.ltx", false, {"top", "w"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.include);
        tree.write("game/configs/weapons/top.ltx",
                   std::string("; weapons\r\n[top]\r\n#include \"") + c.include + "\"\r\n");
        scan::ScanCache cache(tree / "game");
        StringList got;
        const std::string error = errorOf([&] {
            got = scan::collectSections(tree / "game/configs/weapons/top.ltx", {}, {}, false, port,
                                        cache);
        });
        if (c.refused) {
            EXPECT_NE(error.find(kormalt::testing::text(tree / "game/configs/weapons/top.ltx") +
                                 "\", строка 3"),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find(c.include), std::string::npos) << error;
            EXPECT_NE(error.find(kormalt::testing::text(tree / "game")), std::string::npos);
            EXPECT_EQ(cache.filesRead(), 1u) << "nothing outside is looked at";
        } else {
            EXPECT_EQ(error, "<no error>");
            EXPECT_EQ(got, c.expected);
        }
    }
    // Without a chosen folder the top file's folder is the boundary.
    tree.write("game/configs/weapons/top.ltx", "#include \"..\\misc\\near.ltx\"\r\n");
    EXPECT_NE(errorOf([&] { collect("game/configs/weapons/top.ltx"); }).find("строка 1"),
              std::string::npos);
}

TEST_F(CollectSectionsTest, OneLongNameMultipliedByIncludesEndsWithAClearError) {
    // Five self-includes of a file with a 1 MB name reach 3,906 copies: 3.9 GB of names.
    std::string text;
    for (int i = 0; i < 5; ++i) {
        text += "#include \"long.ltx\"\r\n";
    }
    tree.write("long.ltx", text + "[" + std::string(1 << 20, 'n') + "]\r\n");
    const std::string error = errorOf([&] { collect("long.ltx"); });
    EXPECT_NE(error.find("Слишком длинные имена секций"), std::string::npos) << error;
    EXPECT_NE(error.find("long.ltx"), std::string::npos) << error;

    // Include lines that lead nowhere are bounded as well, not only the files they reach.
    tree.write("many.ltx", "#include \"many.ltx\"\r\n#include \"none1.ltx\"\r\n"
                           "#include \"none2.ltx\"\r\n[x]\r\n");
    scan::ScanCache cache;
    scan::CollectLimits limits;
    limits.maxIncludes = 14;
    EXPECT_NE(errorOf([&] {
                  scan::collectSections(tree / "many.ltx", {}, {}, false, port, cache, limits);
              }).find("Слишком много строк #include"),
              std::string::npos);
    limits.maxIncludes = 15;
    EXPECT_EQ(scan::collectSections(tree / "many.ltx", {}, {}, false, port, cache, limits),
              StringList(6, "x"));
}

TEST_F(CollectSectionsTest, FilesLargerThanTheBoundStopTheCollection) {
    tree.write("top.ltx", "#include \"big.ltx\"\r\n[top]\r\n");
    { std::ofstream big(tree / "big.ltx", std::ios::binary); }
    // Sparse: larger than any game file without taking the space.
    std::filesystem::resize_file(tree / "big.ltx", kormalt::platform::kConfigFileSizeLimit + 1);
    const std::string error = errorOf([&] { collect("top.ltx"); });
    EXPECT_NE(error.find(kormalt::testing::text(tree / "big.ltx")), std::string::npos) << error;
}

// What is no file at a file's path (a folder, and off Windows a pipe or a device) is no file:
// an include adds nothing, a top file is missing, and a note names what stands there. Nothing
// there is opened, so a pipe never makes the collection wait.
TEST_F(CollectSectionsTest, FolderPipeOrDeviceInAFilesPlaceIsNoFile) {
    struct Case {
        const char* what;
        const char* said;
        std::function<void(const std::filesystem::path&)> put;
    };
    const std::vector<Case> cases = {
        {"folder", "это папка, а не файл",
         [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
#ifndef _WIN32
        {"pipe", "это именованный канал (FIFO), а не файл",
         [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        // A link inside the folder to a device that never ends.
        {"device", "это устройство, а не файл",
         [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        own.write("top.ltx", "#include \"odd.ltx\"\r\n#include \"odd\"\r\n#include \"b.ltx\"\r\n"
                             "[top]\r\n");
        own.write("b.ltx", "[b]\r\n#include \"odd.ltx\"\r\n");
        c.put(own / "odd.ltx");
        c.put(own / "odd");
        RecordingPort port;
        scan::ScanCache cache(own.path());
        EXPECT_EQ(scan::collectSections(own / "top.ltx", {}, {}, false, port, cache),
                  (StringList{"b", "top"}));
        EXPECT_TRUE(port.messages.empty());
        // Each path once, however often it is named; include lines are read bottom to top.
        EXPECT_EQ(port.notes, (StringList{"Файл \"" + kormalt::testing::text(own / "odd") +
                                              "\" считается отсутствующим: " + c.said + ".",
                                          "Файл \"" + kormalt::testing::text(own / "odd.ltx") +
                                              "\" считается отсутствующим: " + c.said + "."}));

        RecordingPort topPort;
        EXPECT_TRUE(scan::collectSections(own / "odd.ltx", {}, {}, false, topPort, cache).empty());
        EXPECT_EQ(topPort.messages,
                  StringList{"Не найден файл " + kormalt::testing::text(own / "odd.ltx")});
    }
}
} // namespace
