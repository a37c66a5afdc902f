#pragma once

// File bodies: stored as they are, or as a raw LZO1X stream with no header (the table gives
// both sizes; equal sizes mean stored).

#include "converter/byte_source.hpp"
#include "converter/file_table.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace kormalt::converter {

// The most an LZO1X stream of `compressedSize` bytes can expand to: a run-length byte of a
// long match stands for at most 255 output bytes.
std::uint64_t lzoMaxDecodedSize(std::uint64_t compressedSize);

// Checks a file record against the archive before anything is read or allocated for it.
bool checkBodyBounds(const TableEntry& entry, std::uint64_t archiveSize, std::string& reason);

// Decodes a compressed body into exactly `output.size()` bytes (the record's real size).
bool decodeLzoBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> output,
                   std::string& reason);

enum class LzoLevel { fast, best };

// An LZO1X stream of the input. `best` is much slower and a little smaller.
Bytes lzoCompress(std::span<const std::uint8_t> input, LzoLevel level);

} // namespace kormalt::converter
