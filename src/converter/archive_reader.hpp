#pragma once

// Opening an archive of any of the three games: finds the header and the file table, works out
// the table's key, and checks every record against the archive's size.

#include "converter/byte_source.hpp"
#include "converter/chunks.hpp"
#include "converter/file_table.hpp"
#include "converter/table_crypto.hpp"

#include <string>
#include <vector>

namespace kormalt::converter {

// The format flag of the command line: which key to try first on a table without a header.
enum class FormatFlag { unknown, ru2947, ww2947, xdb };

struct ArchiveContents {
    bool hasHeader = false; // chunk 666: second and third game, or a mod archive
    std::string headerText; // as stored
    std::string entryPoint; // from the header; empty when there is none
    TableKey key = TableKey::none;
    std::vector<TableEntry> entries;
};

// The keys to try, in order, for a table without a header.
std::vector<TableKey> keyOrderFor(FormatFlag flag);

// Decodes a table chunk's payload with one key: decryption, LZHUF, record layout.
bool decodeTable(std::span<const std::uint8_t> payload, TableKey key,
                 std::vector<TableEntry>& entries, std::string& error,
                 const RecordFilter& keep = {});

// Reads everything but the bodies. Fails, with one line for the user in `error`, when the
// archive cannot be read as a game archive at all.
bool readArchive(const ByteSource& source, FormatFlag flag, ArchiveContents& contents,
                 std::string& error);

// readArchive in its two steps, for a reader that picks the records it keeps from what the
// header says: the header of the archive's chunks (scanChunks), then the table.
bool readArchiveHeader(const ByteSource& source, const std::vector<Chunk>& chunks,
                       ArchiveContents& contents, std::string& error);
bool readArchiveTable(const ByteSource& source, const std::vector<Chunk>& chunks, FormatFlag flag,
                      ArchiveContents& contents, std::string& error, const RecordFilter& keep = {});

} // namespace kormalt::converter
