#pragma once

// The container of an archive: chunks of an 8-byte header (id, payload size) and a payload,
// back to back from the start of the file.

#include "converter/byte_source.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kormalt::converter {

inline constexpr std::uint32_t kCompressedFlag = 0x80000000u;
inline constexpr std::uint32_t kDataChunk = 0;
inline constexpr std::uint32_t kTableChunk = 1;
inline constexpr std::uint32_t kHeaderChunk = 666;

struct Chunk {
    std::uint32_t id = 0; // without the compressed flag
    bool compressed = false;
    std::uint64_t offset = 0; // of the payload
    std::uint32_t size = 0;
};

// No archive the game's packer writes holds more than three chunks; the cap keeps a file of
// empty chunk headers from turning into millions of reads.
inline constexpr std::size_t kMaxChunks = 4096;

// Lists every chunk. Fails, with the reason in `error`, when a header is cut off, a chunk runs
// past the end of the file, or there are more chunks than any archive holds.
bool scanChunks(const ByteSource& source, std::vector<Chunk>& chunks, std::string& error);

// The first chunk with the id, as the game's reader takes it.
std::optional<Chunk> findChunk(const std::vector<Chunk>& chunks, std::uint32_t id);

} // namespace kormalt::converter
