// From archives to a spawn list with the real programs: fixture trees packed by the converter's
// own packer into a game folder, `kormalt-cli unpack` over that folder, the unpacked tree
// compared with the sources, and `kormalt-cli build` run on the unpacked folder.

#include "platform/platform.hpp"
#include "recording_observer.hpp"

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
    const auto result = platform::runProcessWatched(start, watch);
    EXPECT_TRUE(result.started) << result.errorText;
    run.exitCode = result.exitCode;
    return run;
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
    const platform::ProcessResult result = platform::runProcessWatched(start, watch);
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
    const platform::ProcessResult result = platform::runProcessWatched(start, watch);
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
