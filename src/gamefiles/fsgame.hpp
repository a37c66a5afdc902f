#pragma once

// The game's fsgame.ltx: one line per folder, "$alias$ = recurse| notify| root| sub-path| ...",
// read as the engine reads it. Each line's folder is the folder of its root (an alias of an
// earlier line, or $fs_root$, the game folder) followed by its sub-path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::gamefiles {

struct FsLine {
    std::string alias; // lower-cased, with its dollar signs: "$game_data$"
    bool recurse = false;
    std::string folder; // relative to the game folder, '/' between parts, "" or ending in '/'
    int lineNumber = 0; // in fsgame.ltx, from 1
};

struct FsGame {
    std::vector<FsLine> lines;      // in the file's order
    std::vector<std::string> notes; // lines that were skipped, and why, for the player
    // The folder of an alias (case ignored), as `folder` above; nullopt when no line defines it.
    std::optional<std::string> folderOf(std::string_view alias) const;
    // The folder the game's files live under: $game_data$'s, "gamedata/" when it has none.
    std::string gamedataFolder() const;
};

// Reads the text of fsgame.ltx. Lines starting with ';', blank lines and lines without '=' or
// with fewer than three '|' fields are skipped (the engine stops on them; a note says which).
// A sub-path that climbs out of the game folder ("..", a drive, a leading separator) makes its
// line and every line built on it skipped, so that nothing outside the game folder is read.
FsGame parseFsGame(std::string_view text);

} // namespace kormalt::gamefiles
