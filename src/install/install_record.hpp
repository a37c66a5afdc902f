#pragma once

// The record an install leaves beside its copies of the game's files: which files it wrote, with
// the SHA-256 of each, which of them replaced a file of the game (and that file's SHA-256), and
// which folders it made. Plain UTF-8 text, one entry a line, fields between tabs; paths are
// relative to the game folder with '/' between their parts.

#include "edition/edition.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::install {

struct RecordedFile {
    std::string path;
    std::string sha256; // what the install wrote
    // The game's own file that was there before, copied beside the record under the same path.
    std::optional<std::string> replacedSha256;
};

struct InstallRecord {
    Edition edition = Edition::SoC;
    // Counts the installs into one game folder: the highest is the newest, whatever the clock
    // said when the records were named.
    std::uint64_t sequence = 0;
    std::string source; // the build's output folder it came from, for a reader of the record
    std::vector<std::string> folders; // made by the install, each after its parent
    std::vector<RecordedFile> files;  // in the order they were written
};

std::string formatRecord(const InstallRecord& record);

struct RecordRead {
    std::optional<InstallRecord> record;
    std::string error; // why it could not be read: "строка 3: ..."
};

// Reads a record written by formatRecord. A record is outside input by the time it is read: any
// line that is not one of its own, and any path that does not stay inside the game's gamedata
// (see isGamedataPath), makes it unreadable.
RecordRead parseRecord(std::string_view text);

// True for "gamedata/<name>/.../<name>" (the first part in any case): no empty part, no "." or
// "..", no '\', ':', control characters or drive letters; so that a path joined to the game
// folder stays inside its gamedata.
bool isGamedataPath(std::string_view path);

} // namespace kormalt::install
