#pragma once

// The decoded file table: one record per file or folder, packed back to back to the end of the
// buffer (there is no count).

#include "converter/byte_source.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::converter {

// A record that stands for a folder: its name ends in a separator.
inline bool isFolderName(std::string_view name) {
    return !name.empty() && (name.back() == '\\' || name.back() == '/');
}

struct TableEntry {
    std::string name; // raw bytes of the archive (Windows-1251), backslash separators
    std::uint32_t sizeReal = 0;
    std::uint32_t sizeCompressed = 0;
    std::uint32_t crc = 0;
    std::uint32_t ptr = 0; // absolute offset of the body in the archive file

    bool isFolder() const { return isFolderName(name); }
    bool isStored() const { return sizeReal == sizeCompressed; }
};

// Which records of a table a reader keeps, by their raw names; empty: every record. A reader
// that wants a few folders of a game's table of tens of thousands spares the rest their memory.
using RecordFilter = std::function<bool(std::string_view name)>;

// Fails when a record is shorter than its fixed fields or runs past the end of the buffer; every
// record is checked, the ones `keep` refuses too.
bool parseFileTable(std::span<const std::uint8_t> table, std::vector<TableEntry>& entries,
                    std::string& error, const RecordFilter& keep = {});

// Names longer than a record's 16-bit size field allows are the caller's to refuse.
Bytes serializeFileTable(const std::vector<TableEntry>& entries);

inline constexpr std::size_t kMaxEntryNameLength = 0xFFFF - 16;

} // namespace kormalt::converter
