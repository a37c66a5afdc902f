#pragma once

// The LZSS + adaptive Huffman coder the game uses for its archive file tables. A stream is the
// decoded size as u32 little-endian followed by the bit stream.

#include "converter/byte_source.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace kormalt::converter {

Bytes lzhufEncode(std::span<const std::uint8_t> input);

// The most output a stream of `streamSize` bytes can describe: a match symbol takes at least
// ten bits and yields at most 60 bytes.
std::uint64_t lzhufMaxDecodedSize(std::size_t streamSize);

// Decodes a whole stream into `output`. Fails, with the reason in `error`, when the declared size
// is more than the stream can describe, when the bits run out before the declared size is
// reached, or when a match runs past the declared size.
bool lzhufDecode(std::span<const std::uint8_t> stream, Bytes& output, std::string& error);

} // namespace kormalt::converter
