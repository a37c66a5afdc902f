// The converter's command line, character for character, and what it stands for.

#include "unpack/converter_call.hpp"
#include "unpack/unpack_run.hpp"

#include <gtest/gtest.h>

namespace kormalt::unpack {
namespace {

// Splits a Windows command line by the C runtime's rules: 2n backslashes before a quote give n
// and the quote opens or closes; 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> splitWindowsArguments(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            std::size_t slashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                arg.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    arg.push_back('"');
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, '\\');
                if (i < line.size() && slashes == 0) {
                    arg.push_back(line[i++]);
                }
            }
        }
        args.push_back(arg);
    }
    return args;
}

struct LineCase {
    std::string archive;
    std::string flag;
    std::string line;
    std::string folder;
};

TEST(ConverterCommandLine, IsBuiltToTheCharacter) {
    const std::vector<LineCase> cases = {
        {R"(X:\Game\resources\resources.db0)", "xdb",
         R"( -unpack "X:\Game\resources\resources.db0" -xdb -dir "X:\Game\resources\\gamedataUnpack\)",
         R"(X:\Game\resources\\gamedataUnpack\)"},
        {R"(X:\Game\gamedata.db0)", "2947ru",
         R"( -unpack "X:\Game\gamedata.db0" -2947ru -dir "X:\Game\\gamedataUnpack\)",
         R"(X:\Game\\gamedataUnpack\)"},
        {R"(X:\Game\gamedata.db0)", "2947ww",
         R"( -unpack "X:\Game\gamedata.db0" -2947ww -dir "X:\Game\\gamedataUnpack\)",
         R"(X:\Game\\gamedataUnpack\)"},
        {R"(X:\My Games\SoC\gamedata.db0)", "2947ru",
         R"( -unpack "X:\My Games\SoC\gamedata.db0" -2947ru -dir "X:\My Games\SoC\\gamedataUnpack\)",
         R"(X:\My Games\SoC\\gamedataUnpack\)"},
        {R"(D:\Игры\S.T.A.L.K.E.R. Зов Припяти\resources\configs.db)", "xdb",
         R"( -unpack "D:\Игры\S.T.A.L.K.E.R. Зов Припяти\resources\configs.db" -xdb -dir "D:\Игры\S.T.A.L.K.E.R. Зов Припяти\resources\\gamedataUnpack\)",
         R"(D:\Игры\S.T.A.L.K.E.R. Зов Припяти\resources\\gamedataUnpack\)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(converterCommandLine(c.archive, c.flag), c.line);
        EXPECT_EQ(unpackFolderText(c.archive, '\\'), c.folder);
        // What the converter reads from that line is exactly the argument vector used elsewhere,
        // the blanks in paths included and the unclosed quote taking the folder whole.
        const auto expected = converterArguments(c.archive, c.flag, '\\');
        EXPECT_EQ(splitWindowsArguments(c.line), expected);
        EXPECT_EQ(expected,
                  (std::vector<std::string>{"-unpack", c.archive, "-" + c.flag, "-dir", c.folder}));
    }
}

TEST(ConverterCommandLine, PieceLengthsAndTheFlagOnlyChangeTheFlag) {
    const std::string archive = R"(X:\Game\gamedata.db0)";
    const std::string ru = converterCommandLine(archive, "2947ru");
    EXPECT_EQ(ru.substr(0, 10), " -unpack \"");
    EXPECT_EQ(ru.substr(ru.size() - 16), "\\gamedataUnpack\\");
    EXPECT_EQ(ru.find('"', ru.rfind("-dir") + 6), std::string::npos)
        << "the folder's quote is never closed";
    std::string ww = ru;
    ww.replace(ww.find("-2947ru"), 7, "-2947ww");
    EXPECT_EQ(converterCommandLine(archive, "2947ww"), ww);
}

TEST(ConverterCommandLine, ArgumentsUseTheSystemSeparator) {
    EXPECT_EQ(converterArguments("/games/My SoC/gamedata.db0", "2947ru", '/'),
              (std::vector<std::string>{"-unpack", "/games/My SoC/gamedata.db0", "-2947ru", "-dir",
                                        "/games/My SoC//gamedataUnpack/"}));
    // A name without any folder still gets the unpack folder's own separators.
    EXPECT_EQ(unpackFolderText("gamedata.db0", '/'), "/gamedataUnpack/");
}

TEST(ProgressLine, IsReadOnlyWhenWellFormed) {
    struct Case {
        std::string line;
        std::optional<std::pair<long long, long long>> expected;
    };
    const std::vector<Case> cases = {
        {"progress 300 1200", std::pair{300LL, 1200LL}},
        {"progress 0 0", std::pair{0LL, 0LL}},
        {"progress 1200 1200 done", std::nullopt},
        {"progress 5 3", std::nullopt},
        {"progress -1 3", std::nullopt},
        {"progress 3", std::nullopt},
        {"progress  3", std::nullopt},
        {"progress 1/3", std::nullopt},
        {"Progress 1 3", std::nullopt},
        {"written scripts/progress 1 3.script", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = parseProgressLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->done, c.expected->first);
            EXPECT_EQ(parsed->total, c.expected->second);
        }
    }
}

TEST(EditionTable, FiltersFlagsAndPresetFolders) {
    const auto& cs = editionInfo(Edition::CS);
    const auto& cop = editionInfo(Edition::CoP);
    const auto& soc = editionInfo(Edition::SoC);
    EXPECT_EQ(cs.registryKey, "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-CS");
    EXPECT_EQ(cop.registryKey, "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP");
    EXPECT_EQ(soc.registryKey, "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-SHOC");

    struct Case {
        Edition edition;
        std::string name;
        bool kept;
    };
    const std::vector<Case> cases = {
        {Edition::SoC, "gamedata.db0", true},   {Edition::SoC, "Gamedata.db0", false},
        {Edition::SoC, "gamedata.dbb", true},   {Edition::SoC, "readme.txt", false},
        {Edition::SoC, "old_gamedata", true},   {Edition::CS, "resources.db0", true},
        {Edition::CS, "mydb_notes.txt", true},  {Edition::CS, "patch.DB", false},
        {Edition::CoP, "resources.db0", true},  {Edition::CoP, "configs.db", true},
        {Edition::CoP, "Resources.db1", false}, {Edition::CoP, "CONFIGS.db", false},
        {Edition::CoP, "patch.db", false},      {Edition::CoP, "my_resources_backup.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isArchiveName(c.edition, c.name), c.kept);
    }

    EXPECT_EQ(formatFlag(Edition::SoC, true), "2947ru");
    EXPECT_EQ(formatFlag(Edition::SoC, false), "2947ww");
    for (bool on : {true, false}) {
        EXPECT_EQ(formatFlag(Edition::CS, on), "xdb");
        EXPECT_EQ(formatFlag(Edition::CoP, on), "xdb");
    }
}

} // namespace
} // namespace kormalt::unpack
