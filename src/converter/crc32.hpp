#pragma once

// The zlib/PKZip CRC-32 the archive table records for every file body.

#include <cstddef>
#include <cstdint>

namespace kormalt::converter {

// Continues a running checksum: start with crc32Update(0, ...) and feed the pieces in order.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t length);

inline std::uint32_t crc32(const void* data, std::size_t length) {
    return crc32Update(0, data, length);
}

} // namespace kormalt::converter
