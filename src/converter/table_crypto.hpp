#pragma once

// The byte substitution and key stream that protect the file table of the first game's retail
// archives. Two keys exist, one per localized build; nothing in an archive says which one.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kormalt::converter {

enum class TableKey { none, worldwide, russian };

std::string_view tableKeyName(TableKey key); // for messages: "no key", "world-wide key", ...

class TableCipher {
public:
    explicit TableCipher(TableKey key);

    // Each call starts the key stream afresh, as the game does once per chunk payload.
    void encrypt(std::span<std::uint8_t> bytes) const;
    void decrypt(std::span<std::uint8_t> bytes) const;

    const std::array<std::uint8_t, 256>& alphabet() const { return m_alphabet; }
    std::uint32_t streamSeed() const { return m_streamSeed; }

private:
    TableKey m_key;
    std::uint32_t m_streamSeed = 0;
    std::array<std::uint8_t, 256> m_alphabet{};
    std::array<std::uint8_t, 256> m_back{};
};

// The 32-bit generator behind both the substitution table and the key stream.
class TableRandom {
public:
    explicit TableRandom(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next(std::uint32_t range) {
        m_state = m_state * 0x08088405u + 1u;
        return std::uint32_t((std::uint64_t(m_state) * range) >> 32);
    }

private:
    std::uint32_t m_state;
};

} // namespace kormalt::converter
