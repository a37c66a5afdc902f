#include "converter/file_table.hpp"

namespace kormalt::converter {

bool parseFileTable(std::span<const std::uint8_t> table, std::vector<TableEntry>& entries,
                    std::string& error) {
    entries.clear();
    // The records counted first, so that the entries take one allocation: a game's table holds
    // tens of thousands, and every regrowth would copy them into fresh memory.
    std::size_t records = 0;
    for (std::size_t at = 0; at + 2 <= table.size();) {
        const std::size_t recordSize = readU16(table.data() + at);
        if (recordSize < 16) {
            break;
        }
        ++records;
        at += 2 + recordSize;
    }
    entries.reserve(records);
    std::size_t at = 0;
    while (at < table.size()) {
        const std::size_t index = entries.size();
        if (table.size() - at < 2) {
            error = "the file table ends inside record " + std::to_string(index);
            return false;
        }
        const std::size_t recordSize = readU16(table.data() + at);
        at += 2;
        if (recordSize < 16) {
            error = "record " + std::to_string(index) + " of the file table is " +
                    std::to_string(recordSize) + " bytes long, shorter than its fixed fields";
            return false;
        }
        if (recordSize > table.size() - at) {
            error = "record " + std::to_string(index) + " runs past the end of the file table";
            return false;
        }
        const std::uint8_t* p = table.data() + at;
        TableEntry e;
        e.sizeReal = readU32(p);
        e.sizeCompressed = readU32(p + 4);
        e.crc = readU32(p + 8);
        e.name.assign(reinterpret_cast<const char*>(p + 12), recordSize - 16);
        e.ptr = readU32(p + recordSize - 4);
        entries.push_back(std::move(e));
        at += recordSize;
    }
    return true;
}

Bytes serializeFileTable(const std::vector<TableEntry>& entries) {
    Bytes out;
    for (const auto& e : entries) {
        appendU16(out, std::uint16_t(e.name.size() + 16));
        appendU32(out, e.sizeReal);
        appendU32(out, e.sizeCompressed);
        appendU32(out, e.crc);
        out.insert(out.end(), e.name.begin(), e.name.end());
        appendU32(out, e.ptr);
    }
    return out;
}

} // namespace kormalt::converter
