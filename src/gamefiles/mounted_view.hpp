#pragma once

// The game's files as the engine mounts them: the archives of the folders its fsgame.ltx lists,
// in the line order of the file and by name within a folder, each placed by its header's entry
// point, a later one replacing what an earlier one placed; then the loose files of gamedata
// over them. Only the archives' file tables are read when the view is made; an entry's bytes
// are read, into memory, when they are asked for.

#include "gamefiles/file_source.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kormalt::gamefiles {

// One archive file the mount order takes, before anything of it is read.
struct PlannedArchive {
    std::filesystem::path file;
    std::string shownName; // relative to the game folder, '/' between parts: "patches/xpatch_02.db"
    bool afterLoose = false; // SoC 1.0007's mods folder: mounted over the loose files
};

struct MountPlan {
    std::filesystem::path gameFolder;
    std::filesystem::path gamedata;       // the loose files' folder ($game_data$), as found
    std::string gamedataFolder;           // the same relative to the game folder, ending in '/'
    std::vector<PlannedArchive> archives; // in mount order
    std::vector<std::string> notes;       // for the player: lines of fsgame.ltx skipped ...
    std::vector<std::pair<std::string, std::string>> aliases; // fsgame.ltx's folders
};

// A game folder the view cannot be made of; what() is the player's text, in Russian.
class MountError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True for a file name the engine takes for an archive: an extension beginning ".db" or ".xdb".
bool isArchiveFileName(std::string_view name);

// The archives of the game folder in mount order, from its fsgame.ltx. The multiplayer folder
// (mp/, $game_arch_mp$) is left out: its maps are not loaded when the game starts. Raises
// MountError when the folder has no readable fsgame.ltx.
MountPlan planMount(const std::filesystem::path& gameFolder);

// The part of an archive that the view took.
struct MountedArchive {
    std::string shownName;
    std::string mountFolder;  // below gamedata, '/' between parts: "" or "levels/l01_escape/"
    std::size_t files = 0;    // files of its table that the view placed
    std::size_t replaced = 0; // of those, how many replace an earlier archive's copy
    // The first folders below gamedata that its entries lie in, lower-case ("configs",
    // "textures" ...), each once; entries left out by MountLimits::onlyFolders count too.
    std::vector<std::string> topFolders;
};

struct MountLimits {
    // The largest file table read (decoded); the game's largest hold some 30,000 entries.
    std::uint64_t maxTableBytes = std::uint64_t{256} << 20;
    // When not empty, only the files below these first folders of gamedata ("configs",
    // "scripts"; any case) are in the view: a reader that needs them alone does not index the
    // textures and sounds.
    std::vector<std::string> onlyFolders;
    // Only each archive's topFolders are wanted: the tables are read for the folders their files
    // lie in, and no file is placed in the view.
    bool foldersOnly = false;
};

class MountedView final : public FileSource {
public:
    // Reads the plan's archives' tables and lists the loose files. An archive that cannot be read
    // is left out and named in notes(); raises MountError when the plan has no archive at all that
    // could be read and no loose file either.
    explicit MountedView(MountPlan plan, MountLimits limits = {});
    ~MountedView() override;
    MountedView(MountedView&&) noexcept;
    MountedView& operator=(MountedView&&) noexcept;

    std::optional<Entry> find(std::string_view path) const override;
    std::vector<Entry> filesUnder(std::string_view folder) const override;
    ReadOutcome read(std::string_view path, std::uint64_t maxBytes) const override;
    std::string describe(std::string_view path) const override;

    const MountPlan& plan() const;
    // The archives read, in mount order.
    const std::vector<MountedArchive>& archives() const;
    // Loose files of gamedata in the view (each beats an archive's copy of its path).
    std::size_t looseFiles() const;
    // Archives left out and entries refused, each with its reason, for the player.
    const std::vector<std::string>& notes() const;
    // For the build's messages: the archives in order and how many loose files lie over them.
    std::string summary() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// The game folder at `folder`, or at its parent when `folder` is the archives' folder the unpack
// dialog offers (resources): the first of the two that holds fsgame.ltx; nullopt when neither.
std::optional<std::filesystem::path> gameFolderAt(const std::filesystem::path& folder);

} // namespace kormalt::gamefiles
