// The folders a build and an unpack run offer, worked out before the job runs: a table of
// registries and folder trees.

#include "core/edition.hpp"
#include "gamefind/defaults.hpp"
#include "gamefind/messages.hpp"
#include "platform/platform.hpp"
#include "support/temp_folder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace kormalt;
using namespace kormalt::gamefind;
using kormalt::testing::TempFolder;
namespace fs = std::filesystem;

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "x";
}

// "{T}" in `text` stands for the test's folder.
std::string expand(std::string text, const fs::path& root) {
    if (const auto at = text.find("{T}"); at != std::string::npos) {
        text.replace(at, 3, platform::pathToUtf8(root));
    }
    return text;
}

enum class Job { Build, Unpack };

struct Case {
    const char* name;
    Job job;
    Edition edition;
    std::optional<std::string> installPath;
    std::vector<std::string> folders; // made below the test's folder first
    std::string folder;               // offered; "" for none
    OfferedFrom from;
    bool gameFound; // looked for only when the installer's folder is not there
};

const char* const kCop = "Steam/steamapps/common/Stalker Call of Pripyat";

TEST(OfferedFolder, WhatEachJobOffersAndWhereItCameFrom) {
    // Call of Pripyat lies in a Steam library; the other two games are nowhere.
    const std::string cop = std::string("{T}/") + kCop;
    const Case cases[] = {
        {"build: the game found, nothing to build from yet",
         Job::Build,
         Edition::CoP,
         std::nullopt,
         {},
         "",
         OfferedFrom::Nothing,
         true},
        {"build: the game's unpacked folder",
         Job::Build,
         Edition::CoP,
         std::nullopt,
         {std::string(kCop) + "/resources/gamedataUnpack"},
         cop + "/resources/gamedataUnpack",
         OfferedFrom::FoundGame,
         true},
        {"build: the edition's own folder first",
         Job::Build,
         Edition::CoP,
         std::nullopt,
         {std::string(kCop) + "/resources/gamedataUnpack", std::string(kCop) + "/Unpackgamedata"},
         cop + "/Unpackgamedata",
         OfferedFrom::FoundGame,
         true},
        {"build: no game, no key",
         Job::Build,
         Edition::CS,
         std::nullopt,
         {},
         "",
         OfferedFrom::Nothing,
         false},
        {"build: the installer's folder before the game found",
         Job::Build,
         Edition::CoP,
         "{T}/inst",
         {"inst/Unpackgamedata", std::string(kCop) + "/Unpackgamedata"},
         "{T}/inst/Unpackgamedata/",
         OfferedFrom::Installer,
         false},
        {"build: a missing installer's folder gives way to the game found",
         Job::Build,
         Edition::CoP,
         "{T}/inst",
         {std::string(kCop) + "/Unpackgamedata"},
         cop + "/Unpackgamedata",
         OfferedFrom::FoundGame,
         true},
        {"build: SoC's suffix follows the path directly",
         Job::Build,
         Edition::SoC,
         "{T}/soc/",
         {"soc/gamedata"},
         "{T}/soc/gamedata/",
         OfferedFrom::Installer,
         false},
        {"unpack: the archives' folder of the game found",
         Job::Unpack,
         Edition::CoP,
         std::nullopt,
         {},
         cop + "/resources",
         OfferedFrom::FoundGame,
         true},
        {"unpack: the installer's folder, there or not",
         Job::Unpack,
         Edition::CS,
         "D:\\CS\\",
         {},
         "D:\\CS\\resources",
         OfferedFrom::Installer,
         false},
        {"unpack: without a key the suffix alone, as it always was",
         Job::Unpack,
         Edition::CS,
         std::nullopt,
         {},
         "resources",
         OfferedFrom::Installer,
         false},
        {"unpack: SoC's archives lie in the game folder",
         Job::Unpack,
         Edition::SoC,
         "C:\\SoC\\",
         {},
         "C:\\SoC\\",
         OfferedFrom::Installer,
         false},
        {"unpack: nothing at all",
         Job::Unpack,
         Edition::SoC,
         std::nullopt,
         {},
         "",
         OfferedFrom::Nothing,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path root = temp.path();
        touch(root / kCop / "fsgame.ltx");
        touch(root / kCop / "resources" / "resources.db0");
        for (const std::string& folder : c.folders) {
            fs::create_directories(root / folder);
        }
        const SearchPlaces places{nullptr, {root / "Steam"}};
        const std::optional<std::string> installPath =
            c.installPath ? std::optional(expand(*c.installPath, root)) : std::nullopt;
        const OfferedFolder offered = c.job == Job::Build
                                          ? offeredBuildFolder(c.edition, installPath, places)
                                          : offeredUnpackFolder(c.edition, installPath, places);
        EXPECT_EQ(offered.folder, platform::pathFromUtf8(expand(c.folder, root)));
        EXPECT_EQ(offered.from, c.from);
        ASSERT_EQ(offered.game.has_value(), c.gameFound);
        if (c.gameFound) {
            EXPECT_EQ(offered.game->folder, root / kCop);
            EXPECT_EQ(offered.game->by, FoundBy::Steam);
        }
    }
}

TEST(OfferedFolder, AnInstallPathThatIsTheGameIsTheGameFound) {
    TempFolder temp;
    const fs::path game = temp.path() / "CoP";
    touch(game / "fsgame.ltx");
    touch(game / "resources" / "resources.db0");
    const OfferedFolder offered =
        offeredUnpackFolder(Edition::CoP, platform::pathToUtf8(game), SearchPlaces{});
    EXPECT_EQ(offered.from, OfferedFrom::FoundGame);
    EXPECT_EQ(offered.folder, game / "resources");
    ASSERT_TRUE(offered.game);
    EXPECT_EQ(offered.game->by, FoundBy::Installer);
    EXPECT_EQ(foundNote(*offered.game),
              "Игра найдена: " + platform::pathToUtf8(game) +
                  " (реестр установщика игры: HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432NODE\\GSC "
                  "GAME WORLD\\STALKER-COP)");
}

TEST(OfferedFolder, TheNoteSaysWhichSteamLibraryHoldsTheGame) {
    TempFolder temp;
    const fs::path steam = temp.path() / "Steam";
    const fs::path cs = steam / "steamapps" / "common" / "STALKER Clear Sky";
    touch(cs / "fsgame.ltx");
    touch(cs / "resources" / "resources.db0");
    const OfferedFolder offered =
        offeredUnpackFolder(Edition::CS, std::nullopt, SearchPlaces{nullptr, {steam}});
    EXPECT_EQ(offered.folder, cs / "resources");
    ASSERT_TRUE(offered.game);
    EXPECT_EQ(foundNote(*offered.game), "Игра найдена: " + platform::pathToUtf8(cs) +
                                            " (библиотека Steam: " + platform::pathToUtf8(steam) +
                                            ")");
}

TEST(InstallPath, EachEditionsOwnKeyAndItsErrorsPassThrough) {
    std::vector<std::pair<std::string, std::string>> asked;
    const RegistryReader reader = [&](std::string_view key,
                                      std::string_view value) -> std::optional<std::string> {
        asked.emplace_back(key, value);
        return key.ends_with("STALKER-CS") ? std::optional<std::string>("D:\\CS\\") : std::nullopt;
    };
    EXPECT_EQ(readInstallPath(Edition::CS, reader), "D:\\CS\\");
    EXPECT_EQ(readInstallPath(Edition::CoP, reader), std::nullopt);
    EXPECT_EQ(readInstallPath(Edition::SoC, reader), std::nullopt);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                         {"SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-CS", "InstallPath"},
                         {"SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath"},
                         {"SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-SHOC", "InstallPath"}}));
    EXPECT_EQ(readInstallPath(Edition::SoC, nullptr), std::nullopt);
    EXPECT_THROW(
        readInstallPath(Edition::SoC,
                        [](std::string_view, std::string_view) -> std::optional<std::string> {
                            throw platform::Error("Invalid data type for 'InstallPath'");
                        }),
        platform::Error);
}

TEST(InstallerFolders, TheSuffixFollowsTheInstallPathDirectly) {
    // No separator is inserted; the build's '\' is the system's separator.
    EXPECT_EQ(installerUnpackFolder(Edition::CoP, "C:\\Games\\CoP\\").string(),
              "C:\\Games\\CoP\\resources");
    EXPECT_EQ(installerUnpackFolder(Edition::CS, "").string(), "resources");
    EXPECT_EQ(installerUnpackFolder(Edition::SoC, "C:\\Games\\SoC").string(), "C:\\Games\\SoC");
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    EXPECT_EQ(installerBuildFolder(Edition::SoC, "").string(), "gamedata" + sep);
    EXPECT_EQ(installerBuildFolder(Edition::CS, "/g").string(),
              sep == "/" ? "/g/UEgamedata/" : "/g\\UEgamedata\\");
}

} // namespace
