#pragma once

// Everything the program knows about the three game editions, in one table. The other modules
// read their facts here instead of telling the editions apart themselves; a new fact about an
// edition is a new column.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kormalt {

enum class Edition { SoC, CS, CoP };

// One file of the in-game menu: the name it is carried under and where it goes, relative to the
// output folder (the `gamedata` folder), with '/' between folders.
struct PayloadFile {
    std::string_view resource;
    std::string_view relativePath;
};

// Where a store puts the game, and what its folder holds.
struct GameLocation {
    std::string_view steamAppId;      // appmanifest_<id>.acf names the game's folder
    std::string_view steamFolder;     // under steamapps/common, when no manifest says otherwise
    std::string_view gogProductId;    // the key under SOFTWARE\GOG.com\Games
    std::string_view archiveFolder;   // the game's archives: "" for the game folder itself
    std::string_view archiveNamePart; // an archive's name holds this, in any case
};

struct EditionInfo {
    Edition edition;
    std::string_view id;    // on the command line
    std::string_view label; // the players' short name of the game
    // Under HKEY_LOCAL_MACHINE; its value kInstallPathValue holds the game's folder.
    std::string_view registryKey;
    // Appended to the install path as it stands, nothing put in between: the folder the build's
    // dialog offers (where the game's unpacked gamedata usually lies, '\' between folders) and the
    // one the unpack dialog offers (where the archives lie).
    std::string_view buildFolderSuffix;
    std::string_view unpackFolderSuffix;
    std::string_view profile;      // the filter profile beside the program
    std::string_view configFolder; // the configuration folder inside gamedata
    // The in-game menu in the order it is written, and the folders made for it beforehand (from
    // src/payload/carried_files.txt). The game's layout reader opens every layout from the ui
    // folder of the configuration folder; the window scripts ask for the bare file name.
    std::span<const PayloadFile> payloadFiles;
    std::span<const std::string_view> payloadFolders;
    // Where earlier versions put the layout, straight into the configuration folder. A build still
    // counts it among its own files when it clears the output folder.
    std::string_view formerLayoutPath;
    // The converter's format flag without its hyphen: of the Russian release, or the only one.
    std::string_view formatFlag;
    // The flag when the game-version switch shows "WW"; empty where the switch does not apply.
    std::string_view worldwideFormatFlag;
    // An archive's file name contains at least one of them; the test is case-sensitive.
    std::span<const std::string_view> archiveNameFilters;
    // The filter-profile section whose masks (with those of its "no" twin) filter the [unique]
    // block.
    std::string_view uniqueMasks;
    // The game engine's Lua lexer also takes C++ line comments and C block comments, so a script
    // is read with them when it is changed.
    bool scriptEngineComments = false;
    // Where the game is found when no installer key names it.
    GameLocation location;
};

// The registry value under an edition's key that holds the game's folder.
inline constexpr std::string_view kInstallPathValue = "InstallPath";

namespace edition_detail {
inline constexpr std::string_view kSocArchives[] = {"gamedata"};
inline constexpr std::string_view kCsArchives[] = {"db"};
// Call of Pripyat keeps its configuration in resources\configs.db beside resources.db0..db4;
// a filter on "resources" alone would never unpack the configs a spawn-list build needs.
inline constexpr std::string_view kCopArchives[] = {"resources", "configs"};
// kPayloadFiles_<id> and kPayloadFolders_<id>, made from the manifest of carried files.
#include "core/payload_files.inc"
} // namespace edition_detail

// Sources (looked up for this table):
// - Steam app ids 4500 (SoC), 20510 (CS), 41700 (CoP) and their folders under steamapps/common:
//   SteamDB's file-location pages https://steamdb.info/app/4500/ufs/, .../20510/ufs/,
//   .../41700/ufs/ and PCGamingWiki's page of each game, as a public survey of the games' save
//   locations quotes them ("[Steam Library]/steamapps/common/STALKER Shadow of Chernobyl",
//   ".../STALKER Clear Sky", ".../Stalker Call of Pripyat"); the store pages
//   https://store.steampowered.com/app/4500/, /app/20510/, /app/41700/; the same folder names in
//   the default paths of several mod installers. The 2025 Enhanced Editions (apps 2427410,
//   2427420, 2427430) are other programs with other files and are not looked for.
// - GOG product ids 1207660573 (SoC), 1207660603 (CS), 1207660583 (CoP): Mod Organizer 2's game
//   plugins of the three games (GameGogId), a Vortex extension for CoP (GOGAPP_ID, taken from
//   gogdb.org) and an OpenXRay launcher's game table; the SoC id also in a write-up of GOG's SoC
//   offline installer 2.1.0.10 (goggame-1207660573.info). One game locator uses 1435826982 for
//   CS; nothing else confirms it, so it is not used.
// - Archives: SoC's gamedata.db0 ... in the game folder (the same write-up lists gamedata.db0 to
//   gamedata.dbd); CS's and CoP's in resources (resources.db0 ..., CoP also configs.db), as the
//   unpack run looks for them.
// In the order of the Edition values.
inline constexpr std::array<EditionInfo, 3> kEditions{{
    {.edition = Edition::SoC,
     .id = "soc",
     .label = "ТЧ",
     .registryKey = "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-SHOC",
     .buildFolderSuffix = "gamedata\\",
     .unpackFolderSuffix = "",
     .profile = "config_shoc.ini",
     .configFolder = "config",
     .payloadFiles = edition_detail::kPayloadFiles_soc,
     .payloadFolders = edition_detail::kPayloadFolders_soc,
     .formerLayoutPath = "config/ui_cheat_soc.xml",
     .formatFlag = "2947ru",
     .worldwideFormatFlag = "2947ww",
     .archiveNameFilters = edition_detail::kSocArchives,
     .uniqueMasks = "item",
     .scriptEngineComments = true,
     .location = {.steamAppId = "4500",
                  .steamFolder = "STALKER Shadow of Chernobyl",
                  .gogProductId = "1207660573",
                  .archiveFolder = "",
                  .archiveNamePart = "gamedata.db"}},
    {.edition = Edition::CS,
     .id = "cs",
     .label = "ЧН",
     .registryKey = "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-CS",
     .buildFolderSuffix = "\\UEgamedata\\",
     .unpackFolderSuffix = "resources",
     .profile = "config_cs.ini",
     .configFolder = "configs",
     .payloadFiles = edition_detail::kPayloadFiles_cs,
     .payloadFolders = edition_detail::kPayloadFolders_cs,
     .formerLayoutPath = "configs/ui_cheat_cs.xml",
     .formatFlag = "xdb",
     .worldwideFormatFlag = "",
     .archiveNameFilters = edition_detail::kCsArchives,
     .uniqueMasks = "ammo",
     .scriptEngineComments = false,
     .location = {.steamAppId = "20510",
                  .steamFolder = "STALKER Clear Sky",
                  .gogProductId = "1207660603",
                  .archiveFolder = "resources",
                  .archiveNamePart = ".db"}},
    {.edition = Edition::CoP,
     .id = "cop",
     .label = "ЗП",
     .registryKey = "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP",
     .buildFolderSuffix = "\\Unpackgamedata\\",
     .unpackFolderSuffix = "resources",
     .profile = "config_cop.ini",
     .configFolder = "configs",
     .payloadFiles = edition_detail::kPayloadFiles_cop,
     .payloadFolders = edition_detail::kPayloadFolders_cop,
     .formerLayoutPath = "configs/ui_cheat_cop.xml",
     .formatFlag = "xdb",
     .worldwideFormatFlag = "",
     .archiveNameFilters = edition_detail::kCopArchives,
     .uniqueMasks = "ammo",
     .scriptEngineComments = false,
     .location = {.steamAppId = "41700",
                  .steamFolder = "Stalker Call of Pripyat",
                  .gogProductId = "1207660583",
                  .archiveFolder = "resources",
                  .archiveNamePart = ".db"}},
}};

static_assert(kEditions[0].edition == Edition::SoC && kEditions[1].edition == Edition::CS &&
                  kEditions[2].edition == Edition::CoP,
              "kEditions is indexed by Edition");

inline constexpr const EditionInfo& editionInfo(Edition edition) {
    return kEditions[static_cast<std::size_t>(edition)];
}

// Where every edition's main-menu script goes: the one payload file that a player's game (a mod)
// may hold in a version of its own.
inline constexpr std::string_view kMainMenuScriptPath = "scripts/ui_main_menu.script";

// The payload entry of the edition's main-menu script.
inline constexpr const PayloadFile& mainMenuPayload(Edition edition) {
    for (const PayloadFile& file : editionInfo(edition).payloadFiles) {
        if (file.relativePath == kMainMenuScriptPath) {
            return file;
        }
    }
    throw "every edition carries a main-menu script";
}

// Evaluated here so that an edition without one fails to compile, not a build at run time.
static_assert(!mainMenuPayload(Edition::SoC).resource.empty() &&
                  !mainMenuPayload(Edition::CS).resource.empty() &&
                  !mainMenuPayload(Edition::CoP).resource.empty(),
              "each edition carries a main-menu script");

// The edition of a command-line id; nullopt for any other text.
inline constexpr std::optional<Edition> editionFromId(std::string_view id) {
    for (const EditionInfo& info : kEditions) {
        if (info.id == id) {
            return info.edition;
        }
    }
    return std::nullopt;
}

} // namespace kormalt
