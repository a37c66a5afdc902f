/*
 * Tests the command-line program by starting it as a child process and checking its exit status,
 * its stdout and stderr lines and the files it leaves behind. The cli helper starts the program
 * found beside the test binary, routes each output line into CliRun::out or CliRun::err through
 * the ProcessWatch callback, and returns the exit code. Most tests write a small gamedata tree
 * into a TempFolder, run one or more commands against it and then read what was written. The cases
 * expect status 2 for usage mistakes, 1 for a well-formed command that fails and 0 for success.
 * Messages are Russian by default and English under --lang en, which russianLetters and
 * onlyOurWords check.
 */
#include "payload/installer.hpp"
#include "platform/platform.hpp"
#include "support/files.hpp"
#ifndef _WIN32
#include "support/scoped_env.hpp"
#endif
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using kormalt::testing::readFile;
using kormalt::testing::TempFolder;
using kormalt::testing::text;

namespace {

// Outcome of one run: the status cli copies from the process result, and the stdout and stderr
// lines in the order the callback received them.
struct CliRun {
    int exitCode = -1;
    std::vector<std::string> out, err;
};

// Starts programFolder()/KORMALT_CLI_NAME with args and an optional working folder, so relative
// paths in args resolve against that folder. The watch callback pushes each line onto err or out
// depending on isError.
CliRun cli(std::vector<std::string> args, const fs::path& workingFolder = {}) {
    platform::ProcessStart start;
    start.program = platform::programFolder() / KORMALT_CLI_NAME;
    start.args = std::move(args);
    start.workingFolder = workingFolder;
    CliRun run;
    platform::ProcessWatch watch;
    watch.onOutputLine = [&](const std::string& line, bool isError) {
        (isError ? run.err : run.out).push_back(line);
    };
    const platform::ProcessResult result = kormalt::testing::runToTheEnd(start, watch);
    // EXPECT rather than ASSERT, so a program that fails to start still yields a CliRun holding
    // the result's exit code, with errorText printed beside the failure.
    EXPECT_TRUE(result.started) << result.errorText;
    run.exitCode = result.exitCode;
    return run;
}

// True only when each payload file listed for the edition has a carried resource of type "DATA".
// An edition whose list is empty counts as complete. Tests that install or compare payload call
// this first, so a build without the resources fails at that one line.
bool payloadComplete(kormalt::Edition edition) {
    for (const auto& file : kormalt::editionInfo(edition).payloadFiles) {
        if (!kormalt::payload::findCarried("DATA", file.resource)) {
            return false;
        }
    }
    return true;
}

TEST(Cli, UsageErrorsAndInformation) {
    EXPECT_EQ(cli({"--version"}).exitCode, 0);
    // rfind(prefix, 0) == 0 holds only when the line starts with prefix. at(0) throws when stdout
    // is empty, so a silent run fails the test rather than reading past the end.
    EXPECT_EQ(cli({"--version"}).out.at(0).rfind("kormalt-cli ", 0), 0u);
    EXPECT_EQ(cli({"--help"}).exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // Status 2 covers an unknown command, an unknown, repeated or value-less option and a bad
    // option value. The one case with status 1 is well formed but names a gamedata folder that
    // does not exist.
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"build"}, 2},
        {{"build", "--edition", "tch"}, 2},
        {{"build", "--edition"}, 2},
        {{"build", "--edition", "cop", "--bogus"}, 2},
        {{"build", "--edition", "cop", "--gamedata", "/no/such/folder"}, 1},
        // A value that looks like an option is a missing value; no option twice.
        {{"build", "--edition", "cop", "--gamedata", "--list-only"}, 2},
        {{"build", "--edition", "--list-only"}, 2},
        {{"build", "--edition", "cop", "--edition", "cs"}, 2},
        {{"build", "--list-only", "--edition", "cop", "--list-only"}, 2},
        {{"build", "--edition", "cop", "--output", "a", "--output", "b"}, 2},
        {{"unpack", "--edition", "--ww"}, 2},
        {{"unpack", "--edition", "soc", "--game-dir", "--ww"}, 2},
        {{"unpack", "--edition", "soc", "--edition", "soc"}, 2},
        {{"unpack", "--ww", "--edition", "soc", "--ww"}, 2},
        {{"build", "--edition", "cop", "--menu-key", "F13"}, 2},
        {{"build", "--edition", "cop", "--menu-key"}, 2},
        {{"build", "--edition", "cop", "--profile", "p.ini"}, 2}, // the classic build's option
        {{"install"}, 2},
        {{"install", "--edition", "cop", "--bogus"}, 2},
        {{"install", "--edition", "cop", "--game-dir"}, 2},
        {{"uninstall", "--edition", "cop", "--from", "out"}, 2},
        {{"uninstall", "--edition", "xx"}, 2},
        {{"install", "--edition", "cop", "--edition", "cop"}, 2},
        {{"install", "--edition", "cop", "--game-dir", "--from"}, 2},
    };
    for (const auto& c : cases) {
        CliRun run = cli(c.args);
        // The last argument labels a failure, or an empty label for the case with no arguments.
        EXPECT_EQ(run.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args.back());
        // Each case, whether it fails or not, has to print at least one line on one of the two
        // streams.
        EXPECT_FALSE(run.err.empty() && run.out.empty());
    }
}

// Cyrillic letters in UTF-8 begin with 0xD0 or 0xD1.
bool russianLetters(const std::string& line) {
    // char may be signed, so each byte is cast to unsigned char first; otherwise 0xD0 would never
    // equal a negative char value.
    return std::any_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) == 0xD0 || static_cast<unsigned char>(c) == 0xD1;
    });
}

// The same runs in English: the same exit status, the English text, and not one Russian word
// left anywhere in what the program says (the test's paths and the games found hold none).
TEST(Cli, SpeaksEnglishWhenAskedWithTheSameExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        // Matched as a substring, so a case can name only the stable part of a longer line.
        std::string english; // a line of the output that holds this
    };
    // The same exit statuses as the Russian table above, each paired with a fragment of its
    // English text.
    const Case cases[] = {
        {{"--help"}, 0, "Usage:"},
        {{"build", "--help"}, 0, "  --list-only     write only gamedata/scripts/spawn_list.ltx"},
        {{"install", "--help"}, 0, "Usage: kormalt-cli install"},
        {{"uninstall", "--help"}, 0, "Usage: kormalt-cli uninstall"},
        {{"unpack", "--help"}, 0, "Game folders on this computer"},
        {{}, 2, "Usage:"},
        {{"frobnicate"}, 2, "Unknown command \"frobnicate\". Help: kormalt-cli --help"},
        {{"build"}, 2, "No game given: --edition soc|cs|cop"},
        {{"build", "--edition", "tch"}, 2, "Unknown game: tch (soc, cs or cop)"},
        {{"build", "--edition", "cop", "--bogus"}, 2, "Unknown option: --bogus"},
        {{"build", "--edition", "cop", "--edition", "cs"}, 2, "Option --edition is given more"},
        {{"build", "--edition", "cop", "--menu-key", "F13"},
         2,
         "Unknown key: F13 (one of F1 to F12)"},
        {{"build", "--edition", "cop", "--gamedata", "/no/such/folder"},
         1,
         "cannot be opened: no such file or folder."},
        {{"build", "--edition", "cop", "--gamedata", "a", "--game-dir", "b"},
         2,
         "Name one of them: --gamedata or --game-dir."},
        {{"build", "--edition", "cop", "--game-dir", "."}, 1, "holds no fsgame.ltx"},
        {{"unpack", "--edition", "--ww"}, 2, "Option --edition has no value"},
        {{"unpack", "--edition", "soc", "--edition", "soc"}, 2, "is given more than once"},
        {{"install", "--edition", "cop", "--bogus"}, 2, "Unknown option: --bogus"},
        {{"uninstall", "--edition", "xx"}, 2, "Unknown game: xx"},
    };
    for (const auto& c : cases) {
        for (const bool first : {true, false}) {
            // --lang goes before the command or anywhere after it
            std::vector<std::string> args = c.args;
            // Put at the front, {"frobnicate"} becomes {"--lang","en","frobnicate"}; put at the
            // end, it becomes {"frobnicate","--lang","en"}.
            args.insert(first ? args.begin() : args.end(), {"--lang", "en"});
            const CliRun run = cli(args);
            // The command sits at index 2 when --lang was put in front and at index 0 when it was
            // appended. The empty case has only the two --lang words, so its label is "no
            // command".
            const std::string what = args.size() > 2 ? args[first ? 2 : 0] : "no command";
            EXPECT_EQ(run.exitCode, c.exitCode) << what;
            std::vector<std::string> lines = run.out;
            // Both streams are searched together because help text goes to stdout while errors go
            // to stderr.
            lines.insert(lines.end(), run.err.begin(), run.err.end());
            EXPECT_TRUE(std::any_of(
                lines.begin(), lines.end(),
                [&](const std::string& line) { return line.find(c.english) != std::string::npos; }))
                << what << ": no line holds " << c.english;
            // Every line of both streams is checked, not only the line that held the English
            // fragment.
            for (const std::string& line : lines) {
                EXPECT_FALSE(russianLetters(line)) << what << ": " << line;
            }
        }
    }
    // Russian is asked for the same way; a language the program has not is a usage error.
    EXPECT_EQ(cli({"--lang", "ru", "build"}).err.at(0), "Не указана игра: --edition soc|cs|cop");
    const CliRun unknown = cli({"--lang", "fr", "--help"});
    EXPECT_EQ(unknown.exitCode, 2);
    // --lang as the last word has no value, which is a usage error like an unknown language.
    EXPECT_EQ(cli({"--help", "--lang"}).exitCode, 2);
}

// The messages of a build in English, the core's included: not one Russian word left.
TEST(Cli, ABuildSpeaksEnglishToTheEnd) {
    TempFolder tree;
    // The test's folder has Russian letters in its name on purpose; they are not the program's.
    const auto withoutFolder = [&](std::string line) {
        const std::string folder = kormalt::testing::text(tree.path());
        for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder)) {
            line.replace(at, folder.size(), "<tree>");
        }
        return line;
    };
    tree.write("gd/configs/weapons/weapons.ltx", "[wpn_x]\r\n");
    tree.write("none.ini", "");
    // A classic build with an empty profile file, which runs the build through to the end while
    // writing notes to stderr.
    const CliRun run = cli({"--lang", "en", "build", "--classic", "--edition", "cop", "--gamedata",
                            kormalt::testing::text(tree / "gd"), "--profile",
                            kormalt::testing::text(tree / "none.ini"), "--output",
                            kormalt::testing::text(tree / "out")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.err.empty());
    // The build succeeds but still writes notes to stderr; the first one starts with "File ".
    EXPECT_EQ(run.err[0].rfind("File ", 0), 0u) << run.err[0];
    for (const std::string& line : run.err) {
        EXPECT_FALSE(russianLetters(withoutFolder(line))) << line;
    }
    // An install into a folder that does not exist fails with status 1. Its messages, with --lang
    // given after the command, must be English apart from the folder path.
    const CliRun second = cli({"install", "--lang", "en", "--edition", "cop", "--game-dir",
                               kormalt::testing::text(tree / "nogame"), "--from",
                               kormalt::testing::text(tree / "out")});
    EXPECT_EQ(second.exitCode, 1);
    for (const std::string& line : second.err) {
        EXPECT_FALSE(russianLetters(withoutFolder(line))) << line;
    }
}

TEST(Cli, AProfileWithoutTheClassicBuildNamesTheClassicBuild) {
    // --profile belongs to the classic build, so without --classic it is a usage error whose first
    // line points the user to --classic.
    CliRun run = cli({"build", "--edition", "cop", "--profile", "p.ini", "--list-only"});
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_FALSE(run.err.empty());
    EXPECT_NE(run.err.at(0).find("--classic"), std::string::npos) << run.err.at(0);
}

TEST(Cli, TheSameMistakeReadsTheSameInEveryCommand) {
    struct Case {
        std::vector<std::string> args; // after the command's name
        std::string says;
    };
    // Given to each of the four commands in turn, every mistake must produce the same first stderr
    // line. An empty string and a following option such as --help both count as a missing value.
    const Case cases[] = {
        {{}, "Не указана игра: --edition soc|cs|cop"},
        {{"--edition", "cop", "--bogus"}, "Неизвестный параметр: --bogus"},
        {{"positional"}, "Неизвестный параметр: positional"},
        {{"--edition"}, "Нет значения у параметра --edition"},
        {{"--edition", ""}, "Нет значения у параметра --edition"},
        {{"--edition", "--help"}, "Нет значения у параметра --edition"},
        {{"--edition", "cop", "--edition", "cs"}, "Параметр --edition указан больше одного раза"},
        {{"--edition", "tch"}, "Неизвестная игра: tch (нужно soc, cs или cop)"},
    };
    for (const char* command : {"build", "unpack", "install", "uninstall"}) {
        for (const auto& c : cases) {
            std::vector<std::string> args = c.args;
            args.insert(args.begin(), command);
            // Prints the full argument list alongside any failure in this iteration.
            SCOPED_TRACE(::testing::PrintToString(args));
            const CliRun run = cli(args);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.out.empty());
            // The mistake is followed by at least one more stderr line, and nothing goes to
            // stdout.
            ASSERT_GE(run.err.size(), 2u);
            EXPECT_EQ(run.err[0], c.says);
            // The second line starts with the usage line of that very command followed by a space,
            // e.g. "Использование: kormalt-cli unpack ".
            EXPECT_EQ(
                run.err[1].rfind(std::string("Использование: kormalt-cli ") + command + " ", 0), 0u)
                << run.err[1];
        }
    }
    // The options of one command are mistakes in another, told the same way.
    const std::pair<std::vector<std::string>, std::string> foreign[] = {
        {{"build", "--edition", "cop", "--ww"}, "Неизвестный параметр: --ww"},
        {{"unpack", "--edition", "cop", "--list-only"}, "Неизвестный параметр: --list-only"},
        {{"uninstall", "--edition", "cop", "--from", "x"}, "Неизвестный параметр: --from"},
        {{"build", "--edition", "cop", "--menu-key", "F13"},
         "Неизвестная клавиша: F13 (нужна одна от F1 до F12)"},
        {{"unpack", "--ww", "--edition", "soc", "--ww"}, "Параметр --ww указан больше одного раза"},
        {{"build", "--list-only", "--edition", "cop", "--list-only"},
         "Параметр --list-only указан больше одного раза"},
    };
    for (const auto& [args, says] : foreign) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 2);
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err[0], says);
    }
}

TEST(Cli, HelpSaysWhereEachGameWasFound) {
    // Both the general help and the unpack help end with the same list of game folders.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"unpack", "--help"}}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 0);
        const auto header = std::find(run.out.begin(), run.out.end(),
                                      "Папки игр на этом компьютере (реестр установщика игры, "
                                      "библиотеки Steam, реестр GOG):");
        ASSERT_NE(header, run.out.end()) << args.front();
        // The header plus six game lines are the last seven lines of stdout, so the list closes
        // the output.
        ASSERT_EQ(run.out.end() - header, 7);
        // Only prefixes are compared: what follows is either a found folder or a not-found note,
        // depending on the machine.
        EXPECT_EQ(header[1].rfind("  ТЧ (soc): ", 0), 0u) << header[1];
        EXPECT_EQ(header[2].rfind("  ЧН (cs): ", 0), 0u) << header[2];
        EXPECT_EQ(header[3].rfind("  ЗП (cop): ", 0), 0u) << header[3];
        // The Enhanced Editions, each as a game of its own.
        EXPECT_EQ(header[4].rfind("  ТЧ Enhanced Edition (soc-ee): ", 0), 0u) << header[4];
        EXPECT_EQ(header[5].rfind("  ЧН Enhanced Edition (cs-ee): ", 0), 0u) << header[5];
        EXPECT_EQ(header[6].rfind("  ЗП Enhanced Edition (cop-ee): ", 0), 0u) << header[6];
    }
}

TEST(Cli, AGameInTheHomeFoldersSteamIsNamedByHelpAndOfferedToUnpack) {
    // The Steam folders under $HOME are where Steam for Linux keeps its libraries.
    const fs::path env = "/usr/bin/env";
    // /usr/bin/env is used to give the child a different HOME and WINEPREFIX without changing this
    // process, so the test runs only where that program exists and paths use '/'.
    if (!fs::exists(env) || fs::path::preferred_separator != '/') {
        GTEST_SKIP() << "no env program to run the program with another home folder";
    }
    TempFolder home;
    const fs::path steam = home / ".local/share/Steam";
    const fs::path cs = steam / "steamapps/common/STALKER Clear Sky";
    // A fake Steam library under the temporary home, holding one game folder with fsgame.ltx and a
    // resources subfolder.
    home.write(".local/share/Steam/steamapps/common/STALKER Clear Sky/fsgame.ltx", "");
    home.write(".local/share/Steam/steamapps/common/STALKER Clear Sky/resources/readme.db", "");
    const auto withHome = [&](std::vector<std::string> args) {
        // The child is run as "env HOME=... WINEPREFIX=... <program> args...". WINEPREFIX points
        // at a path the test never creates.
        args.insert(args.begin(), {"HOME=" + text(home.path()), "WINEPREFIX=" + text(home / "none"),
                                   text(platform::programFolder() / KORMALT_CLI_NAME)});
        platform::ProcessStart start;
        start.program = env;
        start.args = std::move(args);
        CliRun run;
        platform::ProcessWatch watch;
        watch.onOutputLine = [&](const std::string& line, bool isError) {
            (isError ? run.err : run.out).push_back(line);
        };
        // Unlike cli, this helper does not check that the process started; it keeps only the exit
        // code.
        run.exitCode = kormalt::testing::runToTheEnd(start, watch).exitCode;
        return run;
    };
    // The location text the program is expected to print: the game folder followed by the library
    // it was found in, in parentheses.
    const std::string where = text(cs) + " (библиотека Steam: " + text(steam) + ")";
    const CliRun help = withHome({"--help"});
    EXPECT_NE(std::find(help.out.begin(), help.out.end(), "  ЧН (cs): " + where), help.out.end());
    // The CoP line reports that the game was not found, because the fake library holds only the CS
    // folder.
    EXPECT_NE(std::find(help.out.begin(), help.out.end(), "  ЗП (cop): не найдена"),
              help.out.end());

    // Without --game-dir, unpack uses the folder that was found. It reports that folder first and
    // then its resources subfolder as the folder it works in.
    const CliRun unpack = withHome({"unpack", "--edition", "cs"});
    ASSERT_GE(unpack.out.size(), 2u);
    EXPECT_EQ(unpack.out[0], "Игра найдена: " + where);
    EXPECT_EQ(unpack.out[1], "Папка с игрой: " + text(cs / "resources"));
    // The resources folder holds no converter.exe after the run.
    EXPECT_FALSE(fs::exists(cs / "resources/converter.exe"));
}

TEST(Cli, WithoutGamedataTheDefaultFolderOrCancel) {
    TempFolder tree;
    // CS and CoP defaults hang off the install path, which this system has no registry for.
    CliRun cancelled = cli({"build", "--edition", "cs", "--output", "out"}, tree.path());
    EXPECT_EQ(cancelled.exitCode, 1);
    // The whole of stderr is that single line: the run stops before anything is built.
    EXPECT_EQ(cancelled.err, std::vector<std::string>{"Папка не выбрана."});
    EXPECT_TRUE(cancelled.out.empty());

    // SoC's default is "gamedata\" itself, taken from the current folder.
    tree.write("gamedata/config/weapons/weapons.ltx", "[wpn_x]\r\n");
    tree.write("none.ini", "");
    // The relative --output and --profile paths, like the default gamedata folder, resolve against
    // tree, the working folder.
    CliRun run = cli({"build", "--edition", "soc", "--list-only", "--output", "out", "--classic",
                      "--profile", "none.ini"},
                     tree.path());
    EXPECT_EQ(run.exitCode, 0);
    // With '/' as kSep, the expected stdout line is "out/gamedata/scripts/spawn_list.ltx".
    const std::string& S = kormalt::testing::kSep;
    EXPECT_EQ(run.out, std::vector<std::string>{"out" + S + "gamedata" + S + "scripts" + S +
                                                "spawn_list.ltx"});
    EXPECT_EQ(run.err.size(), 5u); // the five misc files
    // The first of the five notes concerns outfit.ltx: the file could not be found and its
    // defaults were restored.
    EXPECT_EQ(run.err.at(0), "Не найден файл gamedata" + S + "config" + S + "misc" + S +
                                 "outfit.ltx" +
                                 ". Восcтановлены значения по умолчанию для этого файла");
    // The single weapon section wpn_x from weapons.ltx heads both the [weapons] and the [ammo]
    // list.
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/spawn_list.ltx")
                  .rfind("[weapons]\r\nwpn_x\r\n[ammo]\r\nwpn_x\r\n", 0),
              0u);
}

TEST(Cli, FullBuildInstallsThePayload) {
    // The full build writes payload files besides the list, so the CoP resources must be compiled
    // in.
    ASSERT_TRUE(payloadComplete(kormalt::Edition::CoP));
    TempFolder tree;
    tree.write("gd/configs/weapons/weapons.ltx", "[wpn_x]\r\n");
    tree.write("none.ini", "");
    CliRun run =
        cli({"build", "--edition", "cop", "--gamedata", kormalt::testing::text(tree / "gd"),
             "--classic", "--profile", kormalt::testing::text(tree / "none.ini"), "--output",
             kormalt::testing::text(tree / "out")});
    const fs::path list = tree / "out/gamedata/scripts/spawn_list.ltx";
    EXPECT_EQ(run.exitCode, 0);
    // Even a full build prints only the spawn list's path on stdout.
    EXPECT_EQ(run.out, std::vector<std::string>{kormalt::testing::text(list)});
    // Seven files in total end up under out/gamedata after the full build.
    EXPECT_EQ(tree.files("out/gamedata").size(), 7u);
}

TEST(Cli, NamedProfileMustBeAReadableFileWhileAMissingDefaultOnlyGetsANote) {
    TempFolder tree;
    tree.write("gd/configs/weapons/weapons.ltx", "[wpn_x]\r\n");
    // folder.ini is a directory, so the loop covers both a name that does not exist and a name
    // that cannot be read as a file.
    fs::create_directories(tree / "folder.ini");
    for (const char* profile : {"missing.ini", "folder.ini"}) {
        const std::string named = kormalt::testing::text(tree / profile);
        CliRun run = cli({"build", "--edition", "cop", "--gamedata",
                          kormalt::testing::text(tree / "gd"), "--classic", "--profile", named,
                          "--output", kormalt::testing::text(tree / "out")});
        // Each named profile that cannot be read is a usage error. The single stderr line quotes
        // the path in double quotes, and the output folder is never created.
        EXPECT_EQ(run.exitCode, 2) << profile;
        ASSERT_EQ(run.err.size(), 1u) << profile;
        EXPECT_NE(run.err[0].find("\"" + named + "\""), std::string::npos) << run.err[0];
        EXPECT_FALSE(fs::exists(tree / "out")) << "nothing is written";
    }

    // A copy of the program in a folder without the profiles it looks for beside itself.
    const fs::path lone = tree / "lone" / KORMALT_CLI_NAME;
    fs::create_directories(lone.parent_path());
    fs::copy_file(platform::programFolder() / KORMALT_CLI_NAME, lone);
    platform::ProcessStart start;
    start.program = lone;
    // No --profile is given, so the program looks for its default profile beside itself. This copy
    // has none there, and the build still succeeds.
    start.args = {"build",
                  "--edition",
                  "cop",
                  "--gamedata",
                  kormalt::testing::text(tree / "gd"),
                  "--classic",
                  "--list-only",
                  "--output",
                  kormalt::testing::text(tree / "out")};
    std::vector<std::string> err;
    platform::ProcessWatch watch;
    // Only stderr lines are collected; stdout is ignored here.
    watch.onOutputLine = [&](const std::string& line, bool isError) {
        if (isError) {
            err.push_back(line);
        }
    };
    const platform::ProcessResult result = kormalt::testing::runToTheEnd(start, watch);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_FALSE(err.empty());
    // The first note names the default profile path it looked for, config_cop.ini in the copy's
    // own folder.
    EXPECT_NE(err[0].find(kormalt::testing::text(lone.parent_path() / "config_cop.ini")),
              std::string::npos)
        << err[0];
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/spawn_list.ltx")
                  .rfind("[weapons]\r\nwpn_x\r\n[ammo]\r\nwpn_x\r\n", 0),
              0u)
        << "without a profile nothing is filtered";
}

TEST(Cli, ASecondBuildIntoTheSameFolderSaysSoAndTouchesNothing) {
    TempFolder tree;
    tree.write("gd/configs/weapons/weapons.ltx", "[wpn_x]\r\n");
    tree.write("out/gamedata/scripts/spawn_list.ltx", "old");
    // The other run is this test process; the command line is the second one.
    const platform::FolderLock other = platform::FolderLock::tryLock(tree / "out");
    ASSERT_TRUE(other.held());
    // A snapshot of the file list, compared once both runs are over.
    const auto before = tree.files("out");
    // Both the full build and the list-only build must refuse: status 1, a last stderr line about
    // another run, and nothing on stdout.
    for (bool listOnly : {false, true}) {
        std::vector<std::string> args{"build",
                                      "--edition",
                                      "cop",
                                      "--gamedata",
                                      kormalt::testing::text(tree / "gd"),
                                      "--output",
                                      kormalt::testing::text(tree / "out")};
        if (listOnly) {
            args.push_back("--list-only");
        }
        CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_FALSE(run.err.empty());
        EXPECT_NE(run.err.back().find("другой запуск Kormalt"), std::string::npos)
            << run.err.back();
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(tree.files("out"), before);
    // The pre-written spawn list keeps its content "old", so neither run wrote to it.
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/spawn_list.ltx"), "old");
}

// The message without the path it names holds no word of the system's language.
bool onlyOurWords(std::string message, const std::string& path) {
    // Removes every occurrence of path, so Latin letters inside it do not count. Any ASCII letter
    // left over counts as a word from outside the program. Cyrillic bytes are 0x80 or above, so
    // they never fall in either range, whether char is signed or not.
    for (std::size_t at = message.find(path); at != std::string::npos; at = message.find(path)) {
        message.erase(at, path.size());
    }
    return std::none_of(message.begin(), message.end(),
                        [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

TEST(Cli, PathErrorsSayTheirRealCauseInTheProgramsWords) {
    TempFolder tree;
    tree.write("gd/configs/weapons/weapons.ltx", "[wpn_x]\r\n");
    // write returns the path of the file it created, which later cases use as a non-folder inside
    // a path.
    const fs::path file = tree.write("a file", "x");
    struct Case {
        std::vector<std::string> args;
        fs::path named;
        std::string cause;
    };
    const std::string gd = kormalt::testing::text(tree / "gd");
    // An empty cause on Windows makes find("") match at 0. There only the path and the absence of
    // stray letters are checked.
    const std::vector<Case> cases = {
        {{"build", "--edition", "cop", "--gamedata", kormalt::testing::text(file)},
         file,
         "это файл, а не папка"},
        {{"build", "--edition", "cop", "--gamedata", kormalt::testing::text(file / "gamedata")},
         file / "gamedata",
         kormalt::testing::kWindows ? "" : "часть пути — файл, а не папка"},
        {{"build", "--edition", "cop", "--gamedata", kormalt::testing::text(tree / "none")},
         tree / "none",
         "нет такого файла или папки"},
        {{"build", "--edition", "cop", "--gamedata",
          kormalt::testing::text(tree / std::string(300, 'n') / std::string(300, 'n'))},
         tree / std::string(300, 'n') / std::string(300, 'n'),
         kormalt::testing::kWindows ? "" : "слишком длинный путь"},
        {{"build", "--edition", "cop", "--gamedata", gd, "--output",
          kormalt::testing::text(file / "out")},
         file / "out",
         kormalt::testing::kWindows ? "" : "часть пути — файл, а не папка"},
        {{"unpack", "--edition", "cop", "--game-dir", kormalt::testing::text(file)},
         file,
         "это файл, а не папка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        CliRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_FALSE(run.err.empty());
        // The last stderr line must name the path, hold the cause, and contain no ASCII letters
        // outside that path.
        const std::string& message = run.err.back();
        const std::string named = kormalt::testing::text(c.named);
        EXPECT_NE(message.find(named), std::string::npos) << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        EXPECT_TRUE(onlyOurWords(message, named)) << message;
    }
}

#ifndef _WIN32
TEST(Cli, RunningOutOfMemoryEndsWithTheProgramsOwnMessage) {
    TempFolder tree;
    // 1.5 million section names: some 200 MB of work, under a limit of 100 MB.
    std::string names;
    // Each entry is "[s" plus an 8-digit number plus "]\n", 12 bytes in all, so 1,500,000 entries
    // take exactly 18,000,000 bytes.
    names.reserve(18'000'000);
    for (int i = 0; i < 1'500'000; ++i) {
        // Numbers run from 10,000,000 to 11,499,999, so every name has the same length and no two
        // names are the same.
        const std::string number = std::to_string(10'000'000 + i);
        names += "[s" + number + "]\n";
    }
    tree.write("gd/configs/weapons/weapons.ltx", names);
    platform::ProcessStart start;
    start.program = "/bin/sh";
    // sh sets a virtual-memory limit of 102400 KiB and then execs "$0" "$@". $0 is the program
    // path that follows and "$@" is the rest, so the program replaces the shell and runs under the
    // limit.
    start.args = {"-c",
                  "ulimit -v 102400 && exec \"$0\" \"$@\"",
                  platform::pathToUtf8(platform::programFolder() / KORMALT_CLI_NAME),
                  "build",
                  "--edition",
                  "cop",
                  "--gamedata",
                  kormalt::testing::text(tree / "gd"),
                  "--list-only",
                  "--output",
                  kormalt::testing::text(tree / "out")};
    std::vector<std::string> err;
    platform::ProcessWatch watch;
    watch.onOutputLine = [&](const std::string& line, bool isError) {
        if (isError) {
            err.push_back(line);
        }
    };
    const platform::ProcessResult result = kormalt::testing::runToTheEnd(start, watch);
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_FALSE(err.empty());
    // The run ends with status 1 and the program's own out-of-memory message as its last line, and
    // no spawn list is left behind.
    EXPECT_EQ(err.back(),
              "Не хватило памяти, работа прервана. Закройте другие программы и начните снова.");
    EXPECT_FALSE(fs::exists(tree / "out/gamedata/scripts/spawn_list.ltx"));
}
#endif

TEST(Cli, TheGamesOwnMainMenuScriptGetsTheChosenKeyAndTheBuildSaysSo) {
    ASSERT_TRUE(payloadComplete(kormalt::Edition::CS));
    TempFolder tree;
    tree.write("gd/configs/weapons/weapons.ltx", "[wpn_x]\r\n");
    // The game's own main menu script, a main_menu class whose OnKeyboard handler passes keys to
    // the base window and returns true.
    const std::string own = "class \"main_menu\" (CUIScriptWnd)\r\n"
                            "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
                            "\tCUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\n"
                            "\treturn true\r\nend\r\n";
    tree.write("gd/scripts/ui_main_menu.script", own);
    tree.write("none.ini", "");
    const std::vector<std::string> build = {
        "build",           "--edition",       "cs",        "--gamedata",
        text(tree / "gd"), "--classic",       "--profile", text(tree / "none.ini"),
        "--output",        text(tree / "out")};
    const fs::path written = tree / "out/gamedata/scripts/ui_main_menu.script";

    std::vector<std::string> args = build;
    // The key is given in lower case; the message and the written script use F3.
    args.insert(args.end(), {"--menu-key", "f3"});
    CliRun run = cli(args);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.err.empty());
    // The last stderr line is the exact report: the game's own script was written with the spawn
    // menu opening on F3 added to OnKeyboard and the rest of the script unchanged.
    EXPECT_EQ(run.err.back(), "Записан свой ui_main_menu.script игры: в main_menu:OnKeyboard "
                              "добавлено открытие меню спавна клавишей F3; остальное в скрипте не "
                              "изменено.");
    const std::string hooked = readFile(written);
    EXPECT_NE(hooked.find("dik == DIK_keys.DIK_F3 then"), std::string::npos) << hooked;
    // Lines added after the handler's header; the script's own bytes around them as they were.
    const std::size_t body = own.find("\tCUI");
    EXPECT_EQ(hooked.substr(0, body), own.substr(0, body));
    EXPECT_EQ(hooked.substr(hooked.size() - (own.size() - body)), own.substr(body));

    // With --carried-menu, the carried script replaces the game's own one; the gamedata copy stays
    // as it was.
    args.push_back("--carried-menu");
    run = cli(args);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.err.empty());
    EXPECT_NE(run.err.back().find("клавишей F3."), std::string::npos) << run.err.back();
    const auto* carried = kormalt::payload::findCarried("DATA", "mainmenucs");
    std::string expected(reinterpret_cast<const char*>(carried->data), carried->size);
    // Adding 9, the length of "DIK_keys.", points at "DIK_F1". The 6 characters there become
    // "DIK_F3", turning "DIK_keys.DIK_F1" into "DIK_keys.DIK_F3".
    expected.replace(expected.find("DIK_keys.DIK_F1") + 9, 6, "DIK_F3");
    EXPECT_EQ(readFile(written), expected);
    EXPECT_EQ(readFile(tree / "gd/scripts/ui_main_menu.script"), own);
}

TEST(Cli, InstallIntoTheGameAndUninstallAgain) {
    ASSERT_TRUE(payloadComplete(kormalt::Edition::SoC));
    TempFolder tree;
    tree.write("gd/config/weapons/weapons.ltx", "[wpn_x]\r\n");
    tree.write("none.ini", "");
    // A SoC build in out is the source for every install below.
    ASSERT_EQ(cli({"build", "--edition", "soc", "--gamedata", text(tree / "gd"), "--classic",
                   "--profile", text(tree / "none.ini"), "--output", text(tree / "out")})
                  .exitCode,
              0);
    const fs::path game = tree / "SoC game";
    tree.write("SoC game/fsgame.ltx", "");
    tree.write("SoC game/gamedata.db0", "");
    // A fake game folder holding fsgame.ltx, an archive and a modded menu script that the install
    // must set aside and the uninstall must bring back.
    tree.write("SoC game/gamedata/scripts/ui_main_menu.script", "-- mod\r\n");
    const std::vector<std::string> before = tree.files("SoC game");

    // Not a game folder: nothing is written.
    tree.write("downloads/readme.txt", "");
    // A folder without fsgame.ltx is refused with status 1 and one exact message, and its only
    // file is all that remains in it.
    CliRun wrong = cli({"install", "--edition", "soc", "--game-dir", text(tree / "downloads"),
                        "--from", text(tree / "out")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, std::vector<std::string>{"Папка «" + text(tree / "downloads") +
                                                  "» не похожа на папку игры ТЧ: в ней нет файла "
                                                  "fsgame.ltx. Ничего не записано."});
    EXPECT_EQ(tree.files("downloads"), std::vector<std::string>{"readme.txt"});
    // A build of one game is not put into another's.
    CliRun other = cli(
        {"install", "--edition", "cop", "--game-dir", text(game), "--from", text(tree / "out")});
    EXPECT_EQ(other.exitCode, 1);
    ASSERT_EQ(other.err.size(), 1u);
    EXPECT_NE(other.err[0].find("меню спавна для ТЧ, а не для ЗП"), std::string::npos);

    CliRun installed = cli(
        {"install", "--edition", "soc", "--game-dir", text(game), "--from", text(tree / "out")});
    EXPECT_EQ(installed.exitCode, 0);
    ASSERT_EQ(installed.out.size(), 1u);
    // The install writes 5 files, and the 1 replaced game file is saved under kormalt-backup in
    // the game folder.
    EXPECT_EQ(installed.out[0].rfind("Меню спавна ТЧ установлено в папку игры «" + text(game) +
                                         "»: записано файлов: 5. Заменённые файлы игры (1) "
                                         "сохранены в «" +
                                         text(game / "kormalt-backup"),
                                     0),
              0u)
        << installed.out[0];
    EXPECT_EQ(readFile(game / "gamedata/scripts/spawn_list.ltx"),
              readFile(tree / "out/gamedata/scripts/spawn_list.ltx"));

    CliRun removed = cli({"uninstall", "--edition", "soc", "--game-dir", text(game)});
    EXPECT_EQ(removed.exitCode, 0);
    ASSERT_EQ(removed.out.size(), 1u);
    // The uninstall restores 1 game file and deletes 4 files. After it the folder's file list
    // matches the snapshot taken before the install, and the modded script is back byte for byte.
    EXPECT_EQ(removed.out[0], "Меню спавна удалено из папки игры «" + text(game) +
                                  "»: возвращено прежних файлов игры: 1, удалено файлов: 4.");
    EXPECT_EQ(tree.files("SoC game"), before);
    EXPECT_EQ(readFile(game / "gamedata/scripts/ui_main_menu.script"), "-- mod\r\n");

    CliRun again = cli({"uninstall", "--edition", "soc", "--game-dir", text(game)});
    EXPECT_EQ(again.exitCode, 0);
    // A second uninstall succeeds with status 0 and reports that the folder holds no record of an
    // install.
    EXPECT_EQ(again.out, std::vector<std::string>{"Удалять нечего: в папке игры «" + text(game) +
                                                  "» нет записи об установке меню спавна."});
}

TEST(Cli, ForeignOutputFolderIsLeftAlone) {
    TempFolder tree;
    tree.write("gd/configs/weapons/weapons.ltx", "[wpn_x]\r\n");
    // out/gamedata already holds a file the program did not write.
    tree.write("out/gamedata/textures/x.dds", "mod");
    CliRun run =
        cli({"build", "--edition", "cop", "--gamedata", kormalt::testing::text(tree / "gd"),
             "--output", kormalt::testing::text(tree / "out")});
    // The build refuses with status 1, names out/gamedata in its last line and leaves out exactly
    // as it was.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.err.empty());
    EXPECT_NE(run.err.back().find(kormalt::testing::text(tree / "out/gamedata")), std::string::npos)
        << run.err.back();
    EXPECT_EQ(tree.files("out"), std::vector<std::string>{"gamedata/textures/x.dds"});
}

#ifndef _WIN32
TEST(Cli, AFolderGivenIsUsedWhateverTheInstallersKeyHolds) {
    // A Wine prefix whose CoP key holds a number where the install path belongs.
    TempFolder tree;
    // A Wine registry file in which the CoP InstallPath value is a dword rather than a path.
    tree.write("prefix/system.reg",
               "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
               "[Software\\\\Wow6432Node\\\\GSC Game World\\\\STALKER-COP] 1700000000\n"
               "\"InstallPath\"=dword:00000001\n\n");
    tree.write("game/readme.txt", "no archives here\r\n");
    tree.write("gamedata/config/weapons/weapons.ltx", "[wpn_x]\r\n");
    // HOME and WINEPREFIX are set for the rest of the test, and the runs below are expected to
    // look up the game through this prefix.
    const kormalt::testing::ScopedEnv prefix("WINEPREFIX", text(tree / "prefix"));
    const kormalt::testing::ScopedEnv home("HOME", text(tree.path()));

    // Where the folder is to be offered, the key's fault stops the run before anything is done.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"unpack", "--edition", "cop"}, {"build", "--edition", "cop", "--output", "out"}}) {
        const CliRun offered = cli(args, tree.path());
        EXPECT_EQ(offered.exitCode, 1) << args[0];
        ASSERT_FALSE(offered.err.empty()) << args[0];
        EXPECT_NE(offered.err.back().find("'InstallPath'"), std::string::npos)
            << offered.err.back();
    }
    EXPECT_FALSE(fs::exists(tree / "out"));

    // The folder the player names is the answer: the key is not asked.
    const CliRun unpack = cli({"unpack", "--edition", "cop", "--game-dir", text(tree / "game")});
    EXPECT_EQ(unpack.exitCode, 0);
    EXPECT_NE(std::find(unpack.out.begin(), unpack.out.end(), "Все!!!"), unpack.out.end());
    const CliRun build = cli({"build", "--edition", "cop", "--gamedata", text(tree / "gamedata"),
                              "--list-only", "--output", text(tree / "out")});
    EXPECT_EQ(build.exitCode, 0) << (build.err.empty() ? "" : build.err.back());
    EXPECT_TRUE(fs::exists(tree / "out/gamedata/scripts/spawn_list.ltx"));
}
#endif

TEST(Cli, UnpackOfAFolderWithoutArchivesSaysSo) {
    TempFolder tree;
    tree.write("readme.txt", "no archives here\r\n");
    // The temporary folder itself, holding only a text file, is given as the game folder.
    CliRun run =
        cli({"unpack", "--edition", "cop", "--game-dir", platform::pathToUtf8(tree.path())});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.err.size(), 1u);
    // A folder without archives is not a failure: status 0, one stderr line saying neither
    // "resources" nor "configs" is there, the final stdout line, and no converter.exe left behind.
    EXPECT_NE(run.err[0].find("нет \"resources\" или \"configs\""), std::string::npos)
        << run.err[0];
    EXPECT_NE(std::find(run.out.begin(), run.out.end(), "Все!!!"), run.out.end());
    EXPECT_FALSE(fs::exists(tree / "converter.exe"));
}

} // namespace
