#pragma once

// A read-only tree of game files, addressed as the game addresses them: by a path relative to the
// gamedata root ("configs/system.ltx"), with '/' or '\' between the parts and without regard to
// case. An unpacked gamedata folder is one such tree; the game's mounted view (its archives in
// mount order with the loose files over them) is another. The readers of the game's configuration
// and of its main-menu script see only this interface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::gamefiles {

enum class EntryKind {
    File,  // something that can be read
    Other, // a folder, pipe, device or link standing at a file's place: counts as no file
};

struct Entry {
    std::string path; // the stored spelling, relative to the root, parts joined with '/'
    EntryKind kind = EntryKind::File;
    std::uint64_t size = 0;
};

enum class ReadFault {
    None,
    Missing,    // no such file (any more)
    NotAFile,   // something other than a regular file stands there
    TooLarge,   // bigger than the bound the caller gave
    Unreadable, // the system or the archive would not give the bytes; `detail` says why
};

struct ReadOutcome {
    ReadFault fault = ReadFault::None;
    std::string bytes;  // the whole file when fault is None
    std::string detail; // the cause in the system's or archive's words, for messages
};

class FileSource {
public:
    virtual ~FileSource() = default;

    // The entry at `path`, found without regard to case; nullopt when the tree has none.
    virtual std::optional<Entry> find(std::string_view path) const = 0;

    // Every file below `folder` (all subfolders; "" for the whole tree), in no particular order.
    virtual std::vector<Entry> filesUnder(std::string_view folder) const = 0;

    // The bytes of the entry at `path` (a stored spelling or any case of it), at most `maxBytes`.
    virtual ReadOutcome read(std::string_view path, std::uint64_t maxBytes) const = 0;

    // Where the entry at `path` comes from, for messages: a file of the system, or an archive
    // and the entry's name in it.
    virtual std::string describe(std::string_view path) const = 0;
};

} // namespace kormalt::gamefiles
