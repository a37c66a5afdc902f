#pragma once

// The config reader and collector under the fuzzer, shared with the corpus replay of the ordinary
// test run. The input is split at 0x1E bytes into up to four files of a small tree held in
// memory; the collection runs over it and its invariants are checked. A broken one aborts.

#include <cstddef>
#include <cstdint>

namespace kormalt::classic::fuzz {

// The bytes that separate the files of one input.
inline constexpr char kFileSeparator = '\x1e';

void fuzzCollector(const std::uint8_t* data, std::size_t size);

} // namespace kormalt::classic::fuzz
