// From archives to a spawn list with the real programs: fixture trees packed by the converter's
// own packer into a game folder, `kormalt-cli unpack` over that folder, the unpacked tree
// compared with the sources, and `kormalt-cli build` run on the unpacked folder.

#include "platform/platform.hpp"
#include "recording_observer.hpp"
#include "support/system.hpp"

#include <chrono>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kormalt::unpack::testing {
namespace {

using ::testing::HasSubstr;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& args) {
    platform::ProcessStart start;
    start.program = program;
    start.args = args;
    ProgramRun run;
    platform::ProcessWatch watch;
    watch.onOutputLine = [&run](const std::string& line, bool) { run.out += line + "\n"; };
    const auto result = kormalt::testing::runToTheEnd(start, watch);
    EXPECT_TRUE(result.started) << result.errorText;
    run.exitCode = result.exitCode;
    return run;
}

// Whether `text` holds Russian letters anywhere but in `folder`, whose name the test's own
// temporary folder gives Russian letters on purpose.
bool russianOutside(std::string text, const fs::path& folder) {
    const std::string name = platform::pathToUtf8(folder);
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.replace(at, name.size(), "<folder>");
    }
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) == 0xD0 || static_cast<unsigned char>(c) == 0xD1;
    });
}

struct EditionCase {
    std::string id;
    std::vector<std::string> archives; // fixture folders, each packed into the archive of its name
    std::string packFlag;
    std::vector<std::string> sections; // names the build must find in the unpacked configs
    std::string name;
    std::vector<std::string> unpackOptions;
};

class EndToEnd : public ::testing::TestWithParam<EditionCase> {};

TEST_P(EndToEnd, PackUnpackCompareAndBuild) {
    const EditionCase& c = GetParam();
    const fs::path fixtures = fs::path(KORMALT_TEST_DATA) / "unpack" / c.id;
    TempFolder scratch;
    const fs::path game = scratch.path() / "Game Folder" / "resources";
    fs::create_directories(game);
    std::map<std::string, std::string> expected;
    for (const auto& archive : c.archives) {
        const ProgramRun pack = runProgram(
            KORMALT_CONVERTER, {"-pack", platform::pathToUtf8(fixtures / archive), c.packFlag,
                                "-out", platform::pathToUtf8(game / archive)});
        ASSERT_EQ(pack.exitCode, 0) << pack.out;
        const auto part = treeOf(fixtures / archive);
        expected.insert(part.begin(), part.end());
    }
    // Files beside the archives that no filter keeps.
    writeFile(game / "readme.txt", "not an archive");
    writeFile(game / "GAMEDATA.DB9", "not an archive either");

    std::vector<std::string> unpackArgs{"unpack", "--edition", c.id, "--game-dir",
                                        platform::pathToUtf8(game)};
    unpackArgs.insert(unpackArgs.end(), c.unpackOptions.begin(), c.unpackOptions.end());
    const ProgramRun unpack = runProgram(KORMALT_CLI, unpackArgs);
    ASSERT_EQ(unpack.exitCode, 0) << unpack.out;
    EXPECT_THAT(unpack.out, HasSubstr("Все!!!"));
    EXPECT_THAT(unpack.out, HasSubstr(std::to_string(c.archives.size()) + "/" +
                                      std::to_string(c.archives.size())));
    EXPECT_FALSE(fs::exists(game / "converter.exe"));

    const fs::path unpacked = game / "gamedataUnpack";
    EXPECT_EQ(treeOf(unpacked), expected);

    const fs::path output = scratch.path() / "output";
    const ProgramRun build = runProgram(
        KORMALT_CLI,
        {"build", "--edition", c.id, "--gamedata", platform::pathToUtf8(unpacked), "--classic",
         "--profile", platform::pathToUtf8(fs::path(KORMALT_TEST_DATA) / "unpack" / "profile.ini"),
         "--output", platform::pathToUtf8(output)});
    ASSERT_EQ(build.exitCode, 0) << build.out;
    EXPECT_THAT(build.out, ::testing::Not(HasSubstr("Не найден файл")));
    const std::string spawnList = readFile(output / "gamedata" / "scripts" / "spawn_list.ltx");
    for (const auto& section : c.sections) {
        EXPECT_THAT(spawnList, HasSubstr("\r\n" + section + "\r\n")) << section;
    }
}

TEST(EndToEndFailures, BrokenArchiveGivesAFailureStatusAndIsNamed) {
    TempFolder scratch;
    const fs::path game = scratch.path();
    const fs::path fixtures = fs::path(KORMALT_TEST_DATA) / "unpack" / "cop";
    ASSERT_EQ(
        runProgram(KORMALT_CONVERTER, {"-pack", platform::pathToUtf8(fixtures / "configs.db"),
                                       "-xdb", "-out", platform::pathToUtf8(game / "configs.db")})
            .exitCode,
        0);
    writeFile(game / "resources.db0", std::string(100, 'x'));
    const ProgramRun unpack = runProgram(
        KORMALT_CLI, {"unpack", "--edition", "cop", "--game-dir", platform::pathToUtf8(game)});
    EXPECT_NE(unpack.exitCode, 0);
    EXPECT_THAT(unpack.out, HasSubstr("Не удалось распаковать архивы (1 из 2):\nresources.db0"));
    EXPECT_TRUE(fs::exists(game / "gamedataUnpack" / "configs" / "misc" / "items.ltx"));
    EXPECT_FALSE(fs::exists(game / "converter.exe"));

    // In English every line, the converter's own ones among them: it speaks English in either
    // language, and its "progress" lines are read the same.
    const ProgramRun english =
        runProgram(KORMALT_CLI, {"--lang", "en", "unpack", "--edition", "cop", "--game-dir",
                                 platform::pathToUtf8(game)});
    EXPECT_EQ(english.exitCode, unpack.exitCode);
    EXPECT_THAT(english.out, HasSubstr("configs.db: 7 of 7 files"));
    EXPECT_THAT(english.out,
                HasSubstr("Archives that could not be unpacked (1 of 2):\nresources.db0: error: "));
    EXPECT_FALSE(russianOutside(english.out, game)) << english.out;
}

TEST(EndToEndFailures, CommandLineMistakesAreToldAndFail) {
    TempFolder scratch;
    const std::string missing = platform::pathToUtf8(scratch.path() / "no such folder");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"unpack"}, 2, "Не указана игра"},
        {{"unpack", "--edition", "shoc"}, 2, "Неизвестная игра: shoc"},
        {{"unpack", "--edition", "cop", "--fast"}, 2, "Неизвестный параметр: --fast"},
        {{"unpack", "--edition"}, 2, "Нет значения у параметра --edition"},
        {{"unpack", "--edition", "cop", "--game-dir", missing}, 1, "Не выбрана папка"},
        {{"unpack", "--help"}, 0, "--game-dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ProgramRun run = runProgram(KORMALT_CLI, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_THAT(run.out, HasSubstr(c.says));
    }
}

TEST(EndToEndFolders, AnEnhancedEditionsFolderStopsTheRunWithNothingWritten) {
    TempFolder scratch;
    const fs::path game = scratch.path() / "STALKER Clear Sky - Enhanced Edition";
    writeFile(game / "fsgame.ltx", "$arch_dir$ = false| false| $fs_root$\r\n");
    writeFile(game / "resources" / "resources.db0", "an archive of a format not known here");
    const auto before = treeOf(game);
    const ProgramRun run = runProgram(KORMALT_CLI, {"unpack", "--edition", "cs", "--game-dir",
                                                    platform::pathToUtf8(game / "resources")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, HasSubstr("ЧН Enhanced Edition"));
    EXPECT_THAT(run.out, HasSubstr("Архивы этого издания прочитать пока нельзя"));
    EXPECT_EQ(treeOf(game), before);
}

TEST(EndToEndFolders, ASecondRunInTheGameFolderSaysSoAndTouchesNothing) {
    TempFolder scratch;
    const fs::path game = scratch.path();
    writeFile(game / "gamedata.db0", "not unpacked");
    // The other run is this test process; the command line is the second one.
    const platform::FolderLock other = platform::FolderLock::tryLock(game);
    ASSERT_TRUE(other.held());
    const auto before = treeOf(game);
    const ProgramRun unpack =
        runProgram(KORMALT_CLI, {"unpack", "--edition", "soc", "--game-dir", game.string()});
    EXPECT_EQ(unpack.exitCode, 1);
    EXPECT_THAT(unpack.out, HasSubstr("сейчас пользуется другой запуск Kormalt"));
    EXPECT_EQ(treeOf(game), before);
}

#ifndef _WIN32
// Everything below `root` whose name begins as our temporary and lock files do.
std::vector<std::string> leftovers(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename().string().rfind(".kormalt", 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

TEST(EndToEndFolders, AFifoNamedLikeAnArchiveFailsAloneWithoutHangingTheRun) {
    TempFolder scratch;
    const fs::path game = scratch.path();
    const fs::path fixtures = fs::path(KORMALT_TEST_DATA) / "unpack" / "soc";
    ASSERT_EQ(runProgram(KORMALT_CONVERTER, {"-pack", (fixtures / "gamedata.db1").string(),
                                             "-2947ru", "-out", (game / "gamedata.db1").string()})
                  .exitCode,
              0);
    ASSERT_EQ(::mkfifo((game / "gamedata.db0").c_str(), 0600), 0);
    platform::ProcessStart start;
    start.program = KORMALT_CLI;
    start.args = {"unpack", "--edition", "soc", "--game-dir", game.string()};
    std::string out;
    platform::ProcessWatch watch;
    watch.onOutputLine = [&](const std::string& line, bool) { out += line + "\n"; };
    // A run that waits on the FIFO is stopped, and the test fails, rather than hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    watch.shouldStop = [&] { return std::chrono::steady_clock::now() > deadline; };
    const platform::ProcessResult result = kormalt::testing::runToTheEnd(start, watch);
    EXPECT_FALSE(result.stopped) << out;
    EXPECT_EQ(result.exitCode, 1) << out;
    EXPECT_THAT(out, HasSubstr("Не удалось распаковать архивы (1 из 2):\ngamedata.db0"));
    EXPECT_TRUE(fs::exists(game / "gamedataUnpack" / "scripts" / "hello_soc.script"));
}

TEST(EndToEndFolders, SigtermStopsTheRunRemovesOnlyItsConverterAndEndsByTheSignal) {
    TempFolder scratch;
    const fs::path game = scratch.path() / "game";
    fs::create_directories(game);
    const fs::path fixtures = fs::path(KORMALT_TEST_DATA) / "unpack" / "soc";
    ASSERT_EQ(runProgram(KORMALT_CONVERTER, {"-pack", (fixtures / "gamedata.db1").string(),
                                             "-2947ru", "-out", (game / "gamedata.db0").string()})
                  .exitCode,
              0);
    constexpr int kArchives = 30;
    for (int i = 1; i < kArchives; ++i) {
        fs::copy_file(game / "gamedata.db0", game / ("gamedata.db" + std::to_string(i)));
    }
    writeFile(game / "converter.exe", "the player's own");

    platform::ProcessStart start;
    start.program = KORMALT_CLI;
    start.args = {"unpack", "--edition", "soc", "--game-dir", game.string()};
    std::string out;
    bool secondStarted = false;
    platform::ProcessWatch watch;
    watch.onOutputLine = [&](const std::string& line, bool) {
        out += line + "\n";
        secondStarted = secondStarted || line.rfind("[2/", 0) == 0;
    };
    // The watcher stops a child with SIGTERM.
    watch.shouldStop = [&] { return secondStarted; };
    const platform::ProcessResult result = kormalt::testing::runToTheEnd(start, watch);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.exitCode, 128 + SIGTERM) << out;
    EXPECT_THAT(out, HasSubstr("Распаковка отменена"));
    EXPECT_EQ(readFile(game / "converter.exe"), "the player's own");
    for (const auto& entry : fs::directory_iterator(game)) {
        EXPECT_EQ(entry.path().filename().string().rfind("converter-", 0), std::string::npos)
            << entry.path();
    }
    EXPECT_EQ(leftovers(game), std::vector<std::string>{});
}
#endif

void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.name;
}

// A CS/CoP game folder with its fsgame.ltx: every archive folder in the engine's order, the
// multiplayer maps left out, later archives over earlier ones; "Конфиги" writes only the
// configuration and the scripts.
TEST(EndToEndMountOrder, EveryArchiveFolderInTheEnginesOrderIntoOneTree) {
    TempFolder scratch;
    const fs::path game = scratch.path() / "Game";
    writeFile(game / "fsgame.ltx", "$arch_dir$ = false| false| $fs_root$\r\n"
                                   "$game_arch_mp$ = false| false| $fs_root$| mp\\\r\n"
                                   "$arch_dir_levels$ = false| false| $fs_root$| levels\\\r\n"
                                   "$arch_dir_resources$ = false| false| $fs_root$| resources\\\r\n"
                                   "$arch_dir_localization$ = false| false| $fs_root$| "
                                   "localization\\\r\n"
                                   "$arch_dir_patches$ = false| true| $fs_root$| patches\\\r\n"
                                   "$game_data$ = false| true| $fs_root$| gamedata\\\r\n");
    const fs::path trees = scratch.path() / "trees";
    const auto pack = [&](const std::string& archive,
                          const std::map<std::string, std::string>& files) {
        const fs::path tree = trees / archive;
        for (const auto& [name, text] : files) {
            writeFile(tree / name, text);
        }
        fs::create_directories((game / archive).parent_path());
        ASSERT_EQ(runProgram(KORMALT_CONVERTER, {"-pack", platform::pathToUtf8(tree), "-xdb",
                                                 "-out", platform::pathToUtf8(game / archive)})
                      .exitCode,
                  0);
    };
    pack("resources/configs.db", {{"configs/system.ltx", "resources"},
                                  {"configs/misc/items.ltx", "items"},
                                  {"scripts/_g.script", "g"}});
    pack("resources/resources.db0", {{"textures/t.dds", "dds"}});
    pack("levels/levels.db0", {{"levels/l01/level.ltx", "level"}});
    pack("localization/localization.db", {{"configs/text/rus/st.xml", "text"}});
    pack("patches/xpatch_02.db", {{"configs/system.ltx", "patch"}, {"scripts/_g.script", "g2"}});
    pack("mp/mp_pool.db", {{"configs/system.ltx", "multiplayer"}});

    for (const bool configsOnly : {false, true}) {
        SCOPED_TRACE(configsOnly ? "configs only" : "everything");
        const fs::path unpacked = game / "resources" / "gamedataUnpack";
        fs::remove_all(unpacked);
        std::vector<std::string> args{"unpack", "--edition", "cop", "--game-dir",
                                      platform::pathToUtf8(game / "resources")};
        if (configsOnly) {
            args.push_back("--configs-only");
        }
        const ProgramRun unpack = runProgram(KORMALT_CLI, args);
        ASSERT_EQ(unpack.exitCode, 0) << unpack.out;
        const auto sep = std::string(1, char(fs::path::preferred_separator));
        // On "Конфиги" the archives whose tables hold no configs or scripts are not started.
        EXPECT_THAT(unpack.out,
                    HasSubstr(configsOnly
                                  ? "Архивы (3): resources" + sep + "configs.db localization" +
                                        sep + "localization.db patches" + sep + "xpatch_02.db"
                                  : "Архивы (5): levels" + sep + "levels.db0 resources" + sep +
                                        "configs.db resources" + sep +
                                        "resources.db0 localization" + sep +
                                        "localization.db patches" + sep + "xpatch_02.db"));
        std::map<std::string, std::string> expected{{"configs/system.ltx", "patch"},
                                                    {"configs/misc/items.ltx", "items"},
                                                    {"configs/text/rus/st.xml", "text"},
                                                    {"scripts/_g.script", "g2"}};
        if (!configsOnly) {
            expected.emplace("textures/t.dds", "dds");
            expected.emplace("levels/l01/level.ltx", "level");
        }
        std::map<std::string, std::string> files = treeOf(unpacked);
        std::erase_if(files, [](const auto& item) { return item.first.back() == '/'; });
        EXPECT_EQ(files, expected);
        EXPECT_FALSE(fs::exists(game / "resources" / "converter.exe"));
    }
}

// A build straight from the game folder: the configuration of its archives in mount order with
// the loose files over them, a mod that ships only changed files included, and the player's
// main-menu script taken from the view.
TEST(EndToEndGameFolder, ABuildReadsTheGameAsItMountsWithoutAnUnpack) {
    TempFolder scratch;
    const fs::path game = scratch.path() / "Game";
    writeFile(game / "fsgame.ltx", "$arch_dir_resources$ = false| false| $fs_root$| resources\\\r\n"
                                   "$arch_dir_patches$ = false| true| $fs_root$| patches\\\r\n"
                                   "$game_data$ = false| true| $fs_root$| gamedata\\\r\n");
    const fs::path trees = scratch.path() / "trees";
    const auto pack = [&](const std::string& archive,
                          const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) {
            writeFile(trees / archive / name, text);
        }
        fs::create_directories((game / archive).parent_path());
        ASSERT_EQ(
            runProgram(KORMALT_CONVERTER, {"-pack", platform::pathToUtf8(trees / archive), "-xdb",
                                           "-out", platform::pathToUtf8(game / archive)})
                .exitCode,
            0);
    };
    const std::string item = "class = WP_AK74\r\ninv_name = n\r\ndescription = d\r\n"
                             "visual = v.ogf\r\n";
    pack("resources/configs.db", {{"configs/system.ltx", "#include \"weapons\\weapons.ltx\"\r\n"},
                                  {"configs/weapons/weapons.ltx", "#include \"w_old.ltx\"\r\n"},
                                  {"configs/weapons/w_old.ltx", "[wpn_stock]\r\n" + item},
                                  {"scripts/ui_main_menu.script", "-- stock menu\r\n"}});
    pack("patches/xpatch_02.db",
         {{"configs/weapons/weapons.ltx", "#include \"w_old.ltx\"\r\n#include \"w_patch.ltx\"\r\n"},
          {"configs/weapons/w_patch.ltx", "[wpn_patched]\r\n" + item},
          {"scripts/ui_main_menu.script",
           "class \"main_menu\" (CUIScriptWnd)\r\nfunction main_menu:__init() super()\r\nend\r\n"
           "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
           "\tCUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\n\treturn true\r\nend\r\n"}});
    // The mod: only the file it changes.
    writeFile(game / "gamedata" / "configs" / "weapons" / "w_old.ltx",
              "[wpn_stock]\r\n" + item + "\r\n[wpn_mod]\r\n" + item);

    const fs::path output = scratch.path() / "output";
    const ProgramRun build = runProgram(KORMALT_CLI, {"build", "--edition", "cop", "--game-dir",
                                                      platform::pathToUtf8(game), "--output",
                                                      platform::pathToUtf8(output)});
    ASSERT_EQ(build.exitCode, 0) << build.out;
    EXPECT_THAT(build.out, HasSubstr("resources/configs.db"));
    EXPECT_LT(build.out.find("resources/configs.db"), build.out.find("patches/xpatch_02.db"));
    EXPECT_THAT(build.out, HasSubstr("Поверх них файлов из gamedata/: 1."));
    const std::string spawnList = readFile(output / "gamedata" / "scripts" / "spawn_list.ltx");
    for (const char* section : {"wpn_stock", "wpn_patched", "wpn_mod"}) {
        EXPECT_THAT(spawnList, HasSubstr(std::string("\r\n") + section + "\r\n")) << section;
    }
    // The patch's main menu, with the spawn menu's key in it.
    const std::string menu = readFile(output / "gamedata" / "scripts" / "ui_main_menu.script");
    EXPECT_THAT(menu, HasSubstr("CUIScriptWnd.OnKeyboard(self, dik, keyboard_action)"));
    EXPECT_THAT(menu, ::testing::Not(HasSubstr("-- stock menu")));

    // An Enhanced Edition's folder stops the build with a clear message.
    const fs::path ee = scratch.path() / "STALKER Shadow of Chornobyl - Enhanced Edition";
    writeFile(ee / "fsgame.ltx", "");
    const ProgramRun refused = runProgram(KORMALT_CLI, {"build", "--edition", "soc", "--game-dir",
                                                        platform::pathToUtf8(ee), "--output",
                                                        platform::pathToUtf8(output)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.out, HasSubstr("ТЧ Enhanced Edition"));
    EXPECT_THAT(refused.out, HasSubstr("прочитать пока нельзя"));

    // Both in English: the mounted archives, the main menu's note, the refusal.
    const ProgramRun english = runProgram(KORMALT_CLI, {"--lang", "en", "build", "--edition", "cop",
                                                        "--game-dir", platform::pathToUtf8(game),
                                                        "--output", platform::pathToUtf8(output)});
    ASSERT_EQ(english.exitCode, 0) << english.out;
    EXPECT_THAT(english.out, HasSubstr("The game's files were read from archives (2, in mount "
                                       "order):\n  resources/configs.db ("));
    EXPECT_THAT(english.out, HasSubstr("Files from gamedata/ over them: 1."));
    EXPECT_FALSE(russianOutside(english.out, scratch.path())) << english.out;
    const ProgramRun englishRefused = runProgram(
        KORMALT_CLI, {"build", "--edition", "soc", "--game-dir", platform::pathToUtf8(ee),
                      "--output", platform::pathToUtf8(output), "--lang", "en"});
    EXPECT_EQ(englishRefused.exitCode, 1);
    EXPECT_THAT(englishRefused.out, HasSubstr("SoC Enhanced Edition (the 2025 edition"));
    EXPECT_FALSE(russianOutside(englishRefused.out, scratch.path())) << englishRefused.out;
}

std::vector<std::string> sectionsOf(const std::string& ed) {
    std::vector<std::string> names{
        "wpn_ak74_" + ed,   "wpn_pm_" + ed,          "ammo_9x18_" + ed,
        "grenade_f1_" + ed, "wpn_addon_scope_" + ed, "outfit_novice_" + ed,
        "af_medusa_" + ed,  "medkit_" + ed,          "quest_flash_" + ed};
    // Clear Sky and Call of Pripyat builds filter the unique items with the ammunition masks.
    if (ed == "soc") {
        names.push_back("unique_pda_soc");
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Editions, EndToEnd,
    ::testing::Values(
        EditionCase{
            "soc", {"gamedata.db0", "gamedata.db1"}, "-2947ru", sectionsOf("soc"), "soc", {}},
        EditionCase{"soc",
                    {"gamedata.db0", "gamedata.db1"},
                    "-2947ww",
                    sectionsOf("soc"),
                    "soc_worldwide",
                    {"--ww"}},
        EditionCase{"cs", {"resources.db0", "resources.db1"}, "-xdb", sectionsOf("cs"), "cs", {}},
        EditionCase{"cop", {"configs.db", "resources.db0"}, "-xdb", sectionsOf("cop"), "cop", {}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kormalt::unpack::testing
