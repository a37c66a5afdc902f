#pragma once

// SHA-256.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kormalt::platform {

// SHA-256 over bytes given in any number of pieces.
class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    // The digest as 32 bytes; the object starts over afterwards.
    std::array<std::uint8_t, 32> finish();
    // The digest as 64 lower-case hex digits; the object starts over afterwards.
    std::string finishHex();

private:
    void compress(const std::uint8_t* block);
    std::array<std::uint32_t, 8> m_state{};
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_blockUsed = 0;
    std::uint64_t m_length = 0;
};

std::string sha256Hex(std::string_view bytes);
// The SHA-256 of a regular file's bytes, read in pieces; errors as readFileBytes's.
std::string fileSha256Hex(const std::filesystem::path& path);

} // namespace kormalt::platform
