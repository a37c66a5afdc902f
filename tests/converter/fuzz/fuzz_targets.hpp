#pragma once

// The code the fuzzers drive, shared with the corpus replay of the ordinary test run. Each
// function checks the invariants of its decoder and aborts when one is broken.

#include <cstddef>
#include <cstdint>

namespace kormalt::converter::fuzz {

// The whole reading of an archive: chunks, header, entry point, table with every key, names and
// body bounds of every record.
void fuzzChunks(const std::uint8_t* data, std::size_t size);
// One table chunk payload; the first byte chooses the key.
void fuzzTable(const std::uint8_t* data, std::size_t size);
// One compressed body; the first four bytes are the size the record claims.
void fuzzBody(const std::uint8_t* data, std::size_t size);

} // namespace kormalt::converter::fuzz
