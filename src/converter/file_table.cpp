#include "converter/file_table.hpp"

namespace kormalt::converter {

bool parseFileTable(std::span<const std::uint8_t> table, std::vector<TableEntry>& entries,
                    std::string& error, const RecordFilter& keep) {
    entries.clear();
    // The records are checked and counted first: the entries then take one allocation (a game's
    // table holds tens of thousands, and every regrowth would copy them into fresh memory), and
    // a filter is shown only the names of a sound table.
    std::size_t records = 0;
    for (std::size_t at = 0; at < table.size(); ++records) {
        if (table.size() - at < 2) {
            error = "the file table ends inside record " + std::to_string(records);
            return false;
        }
        const std::size_t recordSize = readU16(table.data() + at);
        at += 2;
        if (recordSize < 16) {
            error = "record " + std::to_string(records) + " of the file table is " +
                    std::to_string(recordSize) + " bytes long, shorter than its fixed fields";
            return false;
        }
        if (recordSize > table.size() - at) {
            error = "record " + std::to_string(records) + " runs past the end of the file table";
            return false;
        }
        at += recordSize;
    }
    if (!keep) {
        entries.reserve(records);
    }
    for (std::size_t at = 0; at < table.size();) {
        const std::size_t recordSize = readU16(table.data() + at);
        const std::uint8_t* p = table.data() + at + 2;
        at += 2 + recordSize;
        const std::string_view name(reinterpret_cast<const char*>(p + 12), recordSize - 16);
        if (keep && !keep(name)) {
            continue;
        }
        TableEntry e;
        e.sizeReal = readU32(p);
        e.sizeCompressed = readU32(p + 4);
        e.crc = readU32(p + 8);
        e.name.assign(name);
        e.ptr = readU32(p + recordSize - 4);
        entries.push_back(std::move(e));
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
