/*
 * Reads an archive's chunk list, its optional header and its compressed file table, trying the
 * table keys in an order set by the format flag or by whether a header exists. readArchive chains
 * scanChunks, readArchiveHeader and readArchiveTable, and stops at the first failure with its
 * one-line reason left in `error`. The header step resets the whole contents, so it must run
 * before the table step. The table step clears only the entries and relies on hasHeader to choose
 * its key order.
 */
#include "converter/archive_reader.hpp"

#include "converter/chunks.hpp"
#include "converter/lzhuf.hpp"
#include "converter/names.hpp"

namespace kormalt::converter {

// Every flag yields all three keys, and only the first one differs: ru2947 starts with the Russian
// key, xdb with no key, and ww2947 or unknown with the world-wide key.
std::vector<TableKey> keyOrderFor(FormatFlag flag) {
    switch (flag) {
    case FormatFlag::ru2947:
        return {TableKey::russian, TableKey::worldwide, TableKey::none};
    case FormatFlag::xdb:
        return {TableKey::none, TableKey::worldwide, TableKey::russian};
    case FormatFlag::ww2947:
    case FormatFlag::unknown:
        break;
    }
    return {TableKey::worldwide, TableKey::russian, TableKey::none};
}

bool decodeTable(std::span<const std::uint8_t> payload, TableKey key,
                 std::vector<TableEntry>& entries, std::string& error, const RecordFilter& keep) {
    // A table without a key, as every archive with a header has, is decoded where it stands.
    Bytes work;
    // The payload span is read-only, so only a keyed table is copied into work and decrypted in
    // place; plain then views that copy.
    std::span<const std::uint8_t> plain = payload;
    if (key != TableKey::none) {
        work.assign(payload.begin(), payload.end());
        TableCipher(key).decrypt(work);
        plain = work;
    }
    Bytes table;
    if (!lzhufDecode(plain, table, error)) {
        return false;
    }
    return parseFileTable(table, entries, error, keep);
}

namespace {

// The buffer is sized from the chunk before reading, and its contents mean nothing when readAt
// fails.
bool readPayload(const ByteSource& source, const Chunk& c, Bytes& out) {
    out.resize(c.size);
    return source.readAt(c.offset, out.data(), out.size());
}

} // namespace

bool readArchive(const ByteSource& source, FormatFlag flag, ArchiveContents& contents,
                 std::string& error) {
    contents = {};
    std::vector<Chunk> chunks;
    return scanChunks(source, chunks, error) &&
           readArchiveHeader(source, chunks, contents, error) &&
           readArchiveTable(source, chunks, flag, contents, error);
}

bool readArchiveHeader(const ByteSource& source, const std::vector<Chunk>& chunks,
                       ArchiveContents& contents, std::string& error) {
    contents = {};
    // The header chunk is optional; without it this step succeeds with hasHeader false and an
    // empty entry point.
    if (const auto header = findChunk(chunks, kHeaderChunk)) {
        Bytes raw;
        if (!readPayload(source, *header, raw)) {
            error = "cannot read the archive header";
            return false;
        }
        if (header->compressed) {
            Bytes text;
            std::string why;
            if (!lzhufDecode(raw, text, why)) {
                error = "the archive header does not decode: " + why;
                return false;
            }
            raw = std::move(text);
        }
        contents.hasHeader = true;
        contents.headerText.assign(raw.begin(), raw.end());
        ltxValue(contents.headerText, "header", "entry_point", contents.entryPoint);
    }
    return true;
}

bool readArchiveTable(const ByteSource& source, const std::vector<Chunk>& chunks, FormatFlag flag,
                      ArchiveContents& contents, std::string& error, const RecordFilter& keep) {
    contents.entries.clear();
    const auto table = findChunk(chunks, kTableChunk);
    if (!table) {
        // An empty chunk list is told apart from a list that merely lacks the table chunk.
        error = chunks.empty() ? "the file is empty" : "the archive has no file table (chunk 1)";
        return false;
    }
    Bytes payload;
    if (!readPayload(source, *table, payload)) {
        error = "cannot read the file table";
        return false;
    }
    if (!table->compressed) {
        // Never written by the game's packer, but its reader would take the table as it stands.
        if (!parseFileTable(payload, contents.entries, error, keep)) {
            error = "the file table is damaged: " + error;
            return false;
        }
        return true;
    }
    // Tables of archives with a header are never encrypted; trying the keys there as well lets a
    // hand-made archive through and costs nothing on a good one.
    std::vector<TableKey> order =
        contents.hasHeader ? keyOrderFor(FormatFlag::xdb) : keyOrderFor(flag);
    // Only the first key's reason is kept, because that is the key the flag or the header
    // favoured. For example, ru2947 without a header reports the Russian key's reason when all
    // three keys fail.
    std::string firstError;
    for (TableKey key : order) {
        std::string why;
        if (decodeTable(payload, key, contents.entries, why, keep)) {
            contents.key = key;
            return true;
        }
        if (firstError.empty()) {
            firstError = why;
        }
    }
    // After every key has failed, the entries are cleared, so a failed read never hands back a
    // partial table.
    contents.entries.clear();
    if (contents.hasHeader) {
        error = "the file table is damaged: " + firstError;
    } else {
        error = "the file table does not decode with the world-wide key, the Russian key or "
                "without a key (" +
                std::string(tableKeyName(order.front())) + ": " + firstError + ")";
    }
    return false;
}

} // namespace kormalt::converter
