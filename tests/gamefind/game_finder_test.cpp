// Finding the game: folder trees put together per test, and a registry given as a table.

#include "core/edition.hpp"
#include "gamefind/defaults.hpp"
#include "gamefind/game_finder.hpp"
#include "platform/platform.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

namespace {

using namespace kormalt;
using namespace kormalt::gamefind;
using kormalt::testing::TempFolder;
namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A folder that looks like the edition's game: fsgame.ltx and one archive.
fs::path makeGame(const fs::path& folder, Edition edition) {
    writeFile(folder / "fsgame.ltx");
    writeFile(edition == Edition::SoC ? folder / "gamedata.db0"
                                      : folder / "resources" / "resources.db0");
    return folder;
}

// Registry values by "key|value"; a value of "!" stands for one of another type.
struct FakeRegistry {
    std::map<std::string, std::string> values;
    RegistryReader reader() const {
        return [this](std::string_view key, std::string_view value) -> std::optional<std::string> {
            const auto it = values.find(std::string(key) + "|" + std::string(value));
            if (it == values.end()) {
                return std::nullopt;
            }
            if (it->second == "!") {
                throw platform::Error("Invalid data type for '" + std::string(value) + "'");
            }
            return it->second;
        };
    }
};

const std::string kSocKey = "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-SHOC|InstallPath";
const std::string kCopKey = "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP|InstallPath";
const std::string kSteamKey = "SOFTWARE\\WOW6432Node\\Valve\\Steam|InstallPath";

std::string utf8(const fs::path& path) {
    return platform::pathToUtf8(path);
}
std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// libraryfolders.vdf naming `libraries`, backslashes escaped as Steam writes them.
void writeLibraryFolders(const fs::path& steam, const std::vector<fs::path>& libraries) {
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        std::string path = utf8(libraries[i]);
        std::string escaped;
        for (char c : path) {
            if (c == '\\' || c == '"') {
                escaped.push_back('\\');
            }
            escaped.push_back(c);
        }
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + escaped +
                "\"\n\t\t\"label\"\t\t\"\"\n\t}\n";
    }
    text += "}\n";
    writeFile(steam / "steamapps" / "libraryfolders.vdf", text);
}

class GameFinder : public ::testing::Test {
protected:
    SearchPlaces places() const { return {m_registry.reader(), m_homeSteam}; }
    TempFolder m_temp;
    FakeRegistry m_registry;
    std::vector<fs::path> m_homeSteam;
};

TEST_F(GameFinder, TheInstallerKeyComesFirst) {
    const fs::path installed = makeGame(m_temp.path() / u8"Игры" / "SoC", Edition::SoC);
    const fs::path steam = m_temp.path() / "Steam";
    makeGame(steam / "steamapps" / "common" / "STALKER Shadow of Chernobyl", Edition::SoC);
    m_registry.values[kSocKey] = utf8(installed);
    m_registry.values[kSteamKey] = utf8(steam);

    const auto found = findGame(Edition::SoC, places());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder, installed);
    EXPECT_EQ(found->by, FoundBy::Installer);
    EXPECT_EQ(found->where, "реестр установщика игры: HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432NODE\\"
                            "GSC GAME WORLD\\STALKER-SHOC");
    EXPECT_EQ(candidateFolders(Edition::SoC, places()).size(), 2u);
}

TEST_F(GameFinder, SteamLibrariesWhenTheInstallerKeyLeadsNowhere) {
    // The key names a folder that is no longer a game: the search goes on.
    writeFile(m_temp.path() / "old" / "readme.txt");
    m_registry.values[kSocKey] = utf8(m_temp.path() / "old");
    const fs::path steam = m_temp.path() / "Program Files" / "Steam";
    const fs::path second = m_temp.path() / "D" / "Steam Library";
    const fs::path third = m_temp.path() / "E" / "SteamLibrary";
    writeLibraryFolders(steam, {steam, second, third});
    makeGame(third / "steamapps" / "common" / "STALKER Shadow of Chernobyl", Edition::SoC);
    // An empty folder of the game's name in an earlier library (a game removed by Steam).
    fs::create_directories(second / "steamapps" / "common" / "STALKER Shadow of Chernobyl");
    m_registry.values[kSteamKey] = utf8(steam);

    const auto found = findGame(Edition::SoC, places());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder, third / "steamapps" / "common" / "STALKER Shadow of Chernobyl");
    EXPECT_EQ(found->by, FoundBy::Steam);
    EXPECT_EQ(found->where, "библиотека Steam: " + utf8(third));
    // Not the other editions' games.
    EXPECT_FALSE(findGame(Edition::CS, places()));
}

// A library is searched once however often and however spelt the files list it, from one
// Steam folder or two; libraries that are not there cost one look each.
TEST_F(GameFinder, EachLibraryOnceAmongThousandsListed) {
    const fs::path steam = m_temp.path() / "Steam";
    const fs::path library = m_temp.path() / "Library";
    makeGame(library / "steamapps" / "common" / "STALKER Shadow of Chernobyl", Edition::SoC);
    std::vector<fs::path> listed;
    for (int i = 0; i < 5000; ++i) {
        listed.push_back(m_temp.path() / "gone" / std::to_string(i));
        if (i % 1000 == 0) {
            listed.push_back(library);
            listed.push_back(m_temp.path() / "." / "Library" / "steamapps" / "..");
            listed.push_back(m_temp.path() / "gone" / ".." / "Library");
        }
    }
    writeLibraryFolders(steam, listed);
    m_registry.values[kSteamKey] = utf8(steam);
    m_homeSteam = {steam, m_temp.path() / "Steam" / "." / ""};

    const std::vector<Candidate> found = candidateFolders(Edition::SoC, places());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, library / "steamapps" / "common" / "STALKER Shadow of Chernobyl");
    EXPECT_EQ(found[0].where, "библиотека Steam: " + utf8(library));
}

TEST_F(GameFinder, TheManifestNamesAMovedFolderAndNamesNeedNotMatchInCase) {
    const fs::path steam = m_temp.path() / "steam home";
    m_homeSteam = {steam};
    writeFile(steam / "SteamApps" / "appmanifest_41700.acf",
              "\"AppState\"\n{\n\t\"appid\"\t\t\"41700\"\n\t\"installdir\"\t\t\"CoP RU\"\n}\n");
    const fs::path game = steam / "SteamApps" / "common" / "CoP RU";
    writeFile(game / "FSGAME.LTX");
    writeFile(game / "Resources" / "Configs.DB");
    makeGame(steam / "SteamApps" / "common" / "Stalker Call of Pripyat", Edition::CoP);

    const auto found = findGame(Edition::CoP, places());
    ASSERT_TRUE(found);
    // Windows keeps the spelling asked for, other systems take the one on disk.
    EXPECT_TRUE(fs::equivalent(found->folder, game)) << found->folder;
    EXPECT_EQ(found->where, "библиотека Steam: " + utf8(steam));
}

TEST_F(GameFinder, GogKeysLast) {
    const fs::path gog =
        makeGame(m_temp.path() / "GOG Games" / "S.T.A.L.K.E.R. Clear Sky", Edition::CS);
    m_registry.values["SOFTWARE\\GOG.com\\Games\\1207660603|path"] = utf8(gog);
    // A Steam key whose value has another type and an unreadable library list stop nothing.
    m_registry.values[kSteamKey] = "!";
    writeFile(m_temp.path() / "Steam" / "steamapps" / "libraryfolders.vdf", "\"libraryfolders\" {");
    m_homeSteam = {m_temp.path() / "Steam", m_temp.path() / "no such folder"};

    const auto found = findGame(Edition::CS, places());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder, gog);
    EXPECT_EQ(found->by, FoundBy::Gog);
    EXPECT_EQ(found->where, "реестр GOG: HKEY_LOCAL_MACHINE\\SOFTWARE\\GOG.com\\Games\\1207660603");

    // The 64-bit view of the key is read before the plain one.
    const fs::path other = makeGame(m_temp.path() / "other", Edition::CS);
    m_registry.values["SOFTWARE\\WOW6432Node\\GOG.com\\Games\\1207660603|path"] = utf8(other);
    EXPECT_EQ(findGame(Edition::CS, places())->folder, other);
}

TEST_F(GameFinder, NothingFound) {
    m_registry.values[kCopKey] = "";
    m_homeSteam = {m_temp.path() / "Steam"};
    EXPECT_FALSE(findGame(Edition::CoP, places()));
    EXPECT_TRUE(candidateFolders(Edition::CoP, places()).empty());
    EXPECT_FALSE(findGame(Edition::CoP, SearchPlaces{}));
}

TEST_F(GameFinder, WhatAFolderLacksToBeTheGame) {
    const fs::path root = m_temp.path();
    EXPECT_EQ(whyNotGame(Edition::SoC, root / "missing"), "папки нет");
    fs::create_directories(root / "empty");
    EXPECT_EQ(whyNotGame(Edition::SoC, root / "empty"), "в ней нет файла fsgame.ltx");
    writeFile(root / "soc" / "fsgame.ltx");
    writeFile(root / "soc" / "resources" / "resources.db0");
    EXPECT_EQ(whyNotGame(Edition::SoC, root / "soc"), "в ней нет архивов игры (gamedata.db*)");
    EXPECT_EQ(whyNotGame(Edition::CS, root / "soc"), std::nullopt);
    writeFile(root / "cs" / "fsgame.ltx");
    EXPECT_EQ(whyNotGame(Edition::CS, root / "cs"), "в ней нет папки resources с архивами игры");
    writeFile(root / "cs" / "resources" / "readme.txt");
    EXPECT_EQ(whyNotGame(Edition::CS, root / "cs"), "в папке resources нет архивов игры (*.db*)");
    // The words are made from what is missing, which the finder tells by itself.
    EXPECT_EQ(whatIsMissing(Edition::SoC, root / "missing"), NotGame::NoFolder);
    EXPECT_EQ(whatIsMissing(Edition::SoC, root / "empty"), NotGame::NoFsgame);
    EXPECT_EQ(whatIsMissing(Edition::CS, root / "cs"), NotGame::NoArchives);
    EXPECT_EQ(whatIsMissing(Edition::SoC, root / "soc"), NotGame::NoArchives);
    writeFile(root / "soc" / "GAMEDATA.DB0");
    EXPECT_EQ(whyNotGame(Edition::SoC, root / "soc"), std::nullopt);
}

TEST_F(GameFinder, AnInstallPathReadAlreadyStandsInForTheKey) {
    // The key would raise an error: a caller that read it already has dealt with that.
    m_registry.values[kCopKey] = "!";
    const fs::path game = makeGame(m_temp.path() / "CoP", Edition::CoP);
    const SearchPlaces given = withInstallPath(places(), Edition::CoP, utf8(game));
    const auto found = findGame(Edition::CoP, given);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->by, FoundBy::Installer);
    EXPECT_EQ(foundText(*found), utf8(game) + " (" + found->where + ")");
    EXPECT_FALSE(findGame(Edition::CoP, withInstallPath(places(), Edition::CoP, std::nullopt)));
    // The other keys are still read.
    m_registry.values["SOFTWARE\\GOG.com\\Games\\1207660583|path"] = utf8(game);
    EXPECT_EQ(findGame(Edition::CoP, withInstallPath(places(), Edition::CoP, std::nullopt))->by,
              FoundBy::Gog);
    EXPECT_EQ(
        foundGameLines(withInstallPath(places(), Edition::CoP, std::nullopt)),
        (std::vector<std::string>{"ТЧ (soc): не найдена", "ЧН (cs): не найдена",
                                  "ЗП (cop): " + foundText(*findGame(Edition::CoP, places()))}));
    // The archives' folder as it is spelt on disk.
    fs::rename(game / "resources", game / "Resources");
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(archiveFolderOf(Edition::CoP, game), game / "Resources", ec));
    EXPECT_EQ(archiveFolderOf(Edition::SoC, game), game);
}

TEST(GameLocation, OneRowPerEditionInTheEnumsOrder) {
    for (const auto& info : kEditions) {
        EXPECT_EQ(editionInfo(info.edition).edition, info.edition);
    }
    EXPECT_EQ(editionInfo(Edition::SoC).location.steamAppId, "4500");
    EXPECT_EQ(editionInfo(Edition::CS).location.gogProductId, "1207660603");
    EXPECT_EQ(editionInfo(Edition::CoP).location.steamFolder, "Stalker Call of Pripyat");
}

TEST(BuildDefaults, TheBuildsOwnFolderThenTheUnpackedOne) {
    TempFolder temp;
    const fs::path game = temp.path() / "CoP";
    EXPECT_EQ(
        buildDefaultCandidates(Edition::CoP, game),
        (std::vector<fs::path>{game / "Unpackgamedata", game / "resources" / "gamedataUnpack"}));
    EXPECT_EQ(buildDefaultCandidates(Edition::SoC, game),
              (std::vector<fs::path>{game / "gamedata", game / "gamedataUnpack"}));
    EXPECT_EQ(buildDefaultCandidates(Edition::CS, game)[0], game / "UEgamedata");

    EXPECT_EQ(defaultBuildFolder(Edition::CoP, game), std::nullopt);
    EXPECT_EQ(defaultBuildFolder(Edition::CoP, fs::path()), std::nullopt);
    fs::create_directories(game / "resources" / "gamedataUnpack");
    EXPECT_EQ(defaultBuildFolder(Edition::CoP, game), game / "resources" / "gamedataUnpack");
    fs::create_directories(game / "Unpackgamedata");
    EXPECT_EQ(defaultBuildFolder(Edition::CoP, game), game / "Unpackgamedata");
}

TEST(UnpackOrder, ByNameByteByByte) {
    // Upper case before lower case, digits before letters, bytes above 127 last, whatever the
    // file system listed first.
    EXPECT_EQ(
        unpackOrder({"resources.db1", "configs.db", "Resources.db0", "resources.db0",
                     "resources.db10", "resources.dbz", utf8(u8"ресурсы.db"), "resources.db"}),
        (std::vector<std::string>{"Resources.db0", "configs.db", "resources.db", "resources.db0",
                                  "resources.db1", "resources.db10", "resources.dbz",
                                  utf8(u8"ресурсы.db")}));
    EXPECT_TRUE(unpackOrder({}).empty());
}

} // namespace
