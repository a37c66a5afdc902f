#pragma once

// The spawn list build of one edition from a chosen folder: the list read from the game's whole
// configuration or built the classic way (filter profile, nine category steps, default
// catalogues), the payload install and the saved spawn list. The folder is worked out before the
// build (gamefind::offeredBuildFolder) and asked for by the front-end.

#include "buildjob/classic/classic_list.hpp"
#include "edition/edition.hpp"
#include "menuhook/main_menu_hook.hpp"
#include "payload/installer.hpp"
#include "platform/platform.hpp"
#include "userport/user_port.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::gamefiles {
class FileSource;
class MountedView;
} // namespace kormalt::gamefiles

namespace kormalt::buildjob {

using classic::StringList;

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
                              const BuildOptions& options, classic::ScanCache& cache);
// The same for a game's script found (`playersScript` names it; nullopt: the game has none) and
// read already (`script`; nullopt with --carried-menu).
MainMenuChoice chooseMainMenuFor(Edition edition,
                                 std::optional<std::filesystem::path> playersScript,
                                 const std::optional<std::string>& script,
                                 const BuildOptions& options);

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
// buildjob/messages.hpp and gameconfig/messages.hpp.
BuildResult runBuild(const BuildInput& input, UserPort& user);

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
// The same over any tree of game files (the game's mounted view); `shownFolder` names it in
// the messages.
std::optional<WholeConfigurationList> collectWholeConfiguration(Edition edition,
                                                                const gamefiles::FileSource& tree,
                                                                const std::string& shownFolder,
                                                                std::string& whyNot);

// The game folder's own view of its files (its archives in mount order, its loose gamedata over
// them) when `folder` is a game folder (it holds fsgame.ltx); nullopt for any other folder.
// Raises platform::Error, with the player's text, for an Enhanced Edition's folder (its archives
// cannot be read) and for a game folder whose fsgame.ltx or archives cannot be read at all.
std::unique_ptr<gamefiles::MountedView> openGameFolder(const std::filesystem::path& folder);

// The whole configuration of a game folder's view, with what the view left out in its notes.
// Raises platform::Error when the view holds no system.ltx of the edition, or when the classic
// build was asked for (it reads an unpacked folder only).
WholeConfigurationList readGameFolder(Edition edition, const gamefiles::MountedView& view,
                                      const BuildOptions& options,
                                      const std::filesystem::path& folder);

// The main-menu script of a build from the game folder: the view's ui_main_menu.script (a loose
// file or an archive's), hooked as chooseMainMenu hooks a folder's.
MainMenuChoice chooseMainMenu(Edition edition, const gamefiles::MountedView& view,
                              const BuildOptions& options);

// The spawn list's bytes as written: ANSI code page, CR LF after every line, no byte-order mark.
std::string encodeSpawnList(const StringList& lines);

} // namespace kormalt::buildjob
