/*
 * Walks an archive's chunk headers from offset 0 to the end of the source and records, for each
 * chunk, its id without the compressed flag, whether the flag was set, where its payload starts
 * and how long it is. scanChunks fills the list and stops at the first bad header; findChunk then
 * searches that list by id.
 */
#include "converter/chunks.hpp"

namespace kormalt::converter {

bool scanChunks(const ByteSource& source, std::vector<Chunk>& chunks, std::string& error) {
    chunks.clear();
    const std::uint64_t total = source.size();
    std::uint64_t at = 0;
    while (at < total) {
        // Fewer than 8 bytes left cannot hold both the id and the size, so any tail shorter than a
        // header fails.
        if (total - at < 8) {
            error = "the archive ends inside a chunk header at offset " + std::to_string(at);
            return false;
        }
        if (chunks.size() == kMaxChunks) {
            error =
                "more than " + std::to_string(kMaxChunks) + " chunks: this is not a game archive";
            return false;
        }
        std::uint8_t header[8];
        if (!source.readAt(at, header, sizeof header)) {
            error = "cannot read the chunk header at offset " + std::to_string(at);
            return false;
        }
        Chunk c;
        const std::uint32_t rawId = readU32(header);
        c.id = rawId & ~kCompressedFlag;
        c.compressed = (rawId & kCompressedFlag) != 0;
        c.size = readU32(header + 4);
        c.offset = at + 8;
        // Compared against what is left rather than adding offset and size, so no sum can
        // overflow. Example: total 100, at 90, offset 98, size 5 exceeds the 2 bytes left and
        // fails.
        if (c.size > total - c.offset) {
            error = "chunk " + std::to_string(c.id) + " at offset " + std::to_string(at) +
                    " claims " + std::to_string(c.size) + " bytes, but only " +
                    std::to_string(total - c.offset) + " follow";
            return false;
        }
        chunks.push_back(c);
        // A chunk of size 0 still moves on by its 8 header bytes, so the loop always advances.
        at = c.offset + c.size;
    }
    return true;
}

std::optional<Chunk> findChunk(const std::vector<Chunk>& chunks, std::uint32_t id) {
    for (const auto& c : chunks) {
        // Returns the first match in file order; a later chunk with the same id is never returned.
        if (c.id == id) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace kormalt::converter
