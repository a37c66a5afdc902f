// The finder with this machine's own sources on a system with '/' paths: the registry of a Wine
// prefix (its system.reg), a Windows Steam inside that prefix whose second library is on another
// drive letter, and a Linux Steam in the home folder.

#include "gamefind/game_finder.hpp"
#include "support/scoped_env.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace kormalt;
using namespace kormalt::gamefind;
using kormalt::testing::ScopedEnv;
using kormalt::testing::TempFolder;
namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void makeGame(const fs::path& folder, bool soc) {
    writeFile(folder / "fsgame.ltx");
    writeFile(soc ? folder / "gamedata.db0" : folder / "resources" / "resources.db0");
}

const char* kSystemReg = R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[Software\\Wow6432Node\\GOG.com\\Games\\1207660573] 1700000000
#time=1da1b2c3d4e5f60
"path"="C:\\GOG Games\\S.T.A.L.K.E.R. Shadow of Chernobyl"

[Software\\Wow6432Node\\Valve\\Steam] 1700000000
#time=1da1b2c3d4e5f60
"InstallPath"="C:\\Program Files (x86)\\Steam"
)";

const char* kLibraryFolders = R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
	}
	"2"
	{
		"path"		"D:\\..\\..\\..\\SteamLibrary"
	}
}
)";

TEST(WinePrefixAndHomeSteam, EachSourceOfThisMachine) {
    TempFolder temp;
    const fs::path prefix = temp.path() / "prefix";
    const fs::path drive = temp.path() / "second disk";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directories(prefix / "drive_c");
    fs::create_directories(drive);
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_directory_symlink(drive, prefix / "dosdevices" / "d:");
    writeFile(prefix / "system.reg", kSystemReg);
    writeFile(prefix / "drive_c" / "Program Files (x86)" / "Steam" / "steamapps" /
                  "libraryfolders.vdf",
              kLibraryFolders);
    const fs::path cop =
        drive / "SteamLibrary" / "steamapps" / "common" / "Stalker Call of Pripyat";
    makeGame(cop, false);
    const fs::path soc = prefix / "drive_c" / "GOG Games" / "S.T.A.L.K.E.R. Shadow of Chernobyl";
    makeGame(soc, true);
    // A Linux Steam, reached both ways the issue's players have it.
    const fs::path home = temp.path() / "home";
    const fs::path cs =
        home / ".local" / "share" / "Steam" / "steamapps" / "common" / "STALKER Clear Sky";
    makeGame(cs, false);
    fs::create_directories(home / ".steam");
    fs::create_directory_symlink(home / ".local" / "share" / "Steam", home / ".steam" / "steam");

    ScopedEnv wine("WINEPREFIX", prefix.string());
    ScopedEnv homeEnv("HOME", home.string());
    const SearchPlaces places = systemSearchPlaces();

    const auto foundCop = findGame(Edition::CoP, places);
    ASSERT_TRUE(foundCop);
    EXPECT_TRUE(fs::equivalent(foundCop->folder, cop)) << foundCop->folder;
    EXPECT_EQ(foundCop->by, FoundBy::Steam);
    EXPECT_EQ(foundCop->where,
              "библиотека Steam: " + (prefix / "dosdevices" / "d:" / "SteamLibrary").string());

    const auto foundSoc = findGame(Edition::SoC, places);
    ASSERT_TRUE(foundSoc);
    EXPECT_TRUE(fs::equivalent(foundSoc->folder, soc)) << foundSoc->folder;
    EXPECT_EQ(foundSoc->by, FoundBy::Gog);

    const auto foundCs = findGame(Edition::CS, places);
    ASSERT_TRUE(foundCs);
    EXPECT_TRUE(fs::equivalent(foundCs->folder, cs)) << foundCs->folder;
    // The two ways to the home Steam are one library.
    EXPECT_EQ(candidateFolders(Edition::CS, places).size(), 1u);
}

} // namespace
