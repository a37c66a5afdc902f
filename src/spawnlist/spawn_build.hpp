#pragma once

// The spawn list build of one edition from a chosen folder: the list read from the game's whole
// configuration or built the classic way (filter profile, nine category steps, default
// catalogues), the payload install and the saved spawn list. The folder is worked out before the
// build (gamefind::offeredBuildFolder) and asked for by the front-end.

#include "core/edition.hpp"
#include "core/user_port.hpp"
#include "menuhook/main_menu_hook.hpp"
#include "payload/installer.hpp"
#include "platform/platform.hpp"
#include "scan/scan_cache.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::spawnlist {

using StringList = std::vector<std::string>;

// Where the spawn list's names come from.
enum class ListSource {
    // The game's whole configuration: system.ltx and all it includes, read as the game reads
    // it; every inventory item in its block. A folder without system.ltx gets the classic build.
    WholeConfiguration,
    // The classic build: the filter profile, nine category steps over six game files, the
    // default catalogues where a file is missing.
    Classic,
};

struct BuildOptions {
    // Where the list's names come from; a folder without system.ltx gets the classic build.
    ListSource source = ListSource::WholeConfiguration;
    // The filter profile; when empty, the edition's profile in the program's folder.
    std::filesystem::path profile;
    // The person named the profile: one that is missing or cannot be read stops the build with
    // ProfileError instead of filtering nothing.
    bool profileRequired = false;
    // The folder that receives gamedata\...; when empty, the program's folder.
    std::filesystem::path outputBase;
    // Write only scripts\spawn_list.ltx under the output folder, keeping everything else.
    bool listOnly = false;
    // Where the carried payload files come from; empty: the program's own table.
    payload::CarriedLookup carried;
    // The key that opens the spawn menu from the game's main menu, in whichever main-menu script
    // the build writes.
    menuhook::MenuKey menuKey = menuhook::kDefaultMenuKey;
    // Write the program's own main-menu script even where the chosen folder holds the game's.
    bool carriedMenu = false;
};

// What one build reads and how it writes.
struct BuildInput {
    Edition edition = Edition::SoC;
    // The unpacked gamedata folder the build reads; a trailing separator does not count.
    std::filesystem::path gamedata;
    BuildOptions options;
};

// Which main-menu script a full build writes, and why.
struct MainMenuChoice {
    // The game's own script in the chosen folder, when the build found one and looked at it.
    std::optional<std::filesystem::path> playersScript;
    // The hook's outcome over that script; CannotPlace means the carried script is written.
    std::optional<menuhook::HookOutcome> hook;
    // Written in place of the carried main-menu script; nullopt: the carried one as it is.
    std::optional<std::string> bytes;
    // For the player (the build shows it through UserPort::showNote); empty when the build
    // writes the carried script for F1 with no script of the game's around, as it always did.
    std::string note;

    bool playersOwn() const { return hook && *hook != menuhook::HookOutcome::CannotPlace; }
};

// Works out the main-menu script from the chosen folder's scripts\ui_main_menu.script (found
// without regard to case, as the game finds it) and the options. Reads the game's script but
// writes nothing. Raises platform::Error when that script cannot be read, or when the carried
// script cannot be given another key.
MainMenuChoice chooseMainMenu(Edition edition, const std::filesystem::path& chosenFolder,
                              const BuildOptions& options, scan::ScanCache& cache);

// What a build that has run to its end wrote.
struct BuildResult {
    StringList spawnList;                    // the lines shown in the build page's text box
    std::filesystem::path spawnListFile;     // where the spawn list was saved
    MainMenuChoice mainMenu;                 // a full build's main-menu script
    ListSource source = ListSource::Classic; // what the list was built from
};

// Runs the whole build. Errors that stop it (unreadable game file, missing carried file,
// unwritable output, an output folder that holds files of someone else or that another run is
// using) are raised as kormalt::platform::Error; the output folder then stays as it was. The
// build holds a platform::FolderLock on the folder the output folder lies in while it writes, and
// keeps its record there (payload::kBuildRecordName).
// Messages on the way (a missing game file, an old output folder moved aside), the whole
// configuration's notes and the main-menu note go to `user`; the texts are made by
// spawnlist/messages.hpp and gameconfig/messages.hpp.
BuildResult runBuild(const BuildInput& input, UserPort& user);

// The two mask lists of one filter-profile section: a name is kept when it contains every
// `include` mask and none of the `exclude` masks.
struct MaskLists {
    const StringList& include;
    const StringList& exclude;
};

// The fourteen mask lists of a filter profile, named after its sections: seven sections ("item",
// "ammo", "wpn", "grenade", "addon", "art", "outfit") and the "no" twin of each ("itemno", ...).
struct FilterProfile {
    StringList item, itemno, ammo, ammono, wpn, wpnno, grenade, grenadeno, addon, addonno, art,
        artno, outfit, outfitno;

    // The lists of one of the seven sections and of its twin, by the section's name.
    MaskLists masks(std::string_view section) const;
};
FilterProfile readFilterProfile(const std::filesystem::path& file);

// A profile the person named is missing, is no file, or cannot be read; the text names it.
class ProfileError : public platform::Error {
public:
    using platform::Error::Error;
};

// Reads a profile that must be there: raises ProfileError where readFilterProfile would read a
// missing or odd file as empty.
FilterProfile readRequiredFilterProfile(const std::filesystem::path& file);

// The nine category steps over the chosen folder: the spawn list's lines. Missing game files
// bring in their default catalogues and a message each, in step order.
StringList collectSpawnList(Edition edition, const std::filesystem::path& chosenFolder,
                            const FilterProfile& profile, UserPort& user, scan::ScanCache& cache);

// The whole-configuration list of the chosen folder: its lines, and notes for the person (the
// summary, what in the configuration would stop the game). nullopt when the folder holds no
// system.ltx of the edition; the note then says why the classic build is used.
struct WholeConfigurationList {
    StringList lines;
    std::vector<std::string> notes;
};
std::optional<WholeConfigurationList>
collectWholeConfiguration(Edition edition, const std::filesystem::path& chosenFolder,
                          std::string& whyNot);

// The spawn list's bytes as written: ANSI code page, CR LF after every line, no byte-order mark.
std::string encodeSpawnList(const StringList& lines);

} // namespace kormalt::spawnlist
