#include "converter/table_crypto.hpp"

#include <utility>

namespace kormalt::converter {
namespace {

struct KeyConstants {
    int iterations;
    std::uint32_t tableSeed;
    std::uint32_t streamSeed;
};

KeyConstants constantsFor(TableKey key) {
    switch (key) {
    case TableKey::russian:
        return {2048, 20091958u, 20031955u};
    case TableKey::worldwide:
        return {1024, 6011979u, 24031979u};
    case TableKey::none:
        break;
    }
    return {0, 0, 0};
}

} // namespace

std::string_view tableKeyName(TableKey key) {
    switch (key) {
    case TableKey::russian:
        return "Russian key";
    case TableKey::worldwide:
        return "world-wide key";
    case TableKey::none:
        break;
    }
    return "no key";
}

TableCipher::TableCipher(TableKey key) : m_key(key) {
    for (int i = 0; i < 256; ++i) {
        m_alphabet[i] = std::uint8_t(i);
    }
    const KeyConstants k = constantsFor(key);
    m_streamSeed = k.streamSeed;
    TableRandom random(k.tableSeed);
    for (int n = 0; n < k.iterations; ++n) {
        const std::uint32_t j = random.next(256);
        std::uint32_t other = random.next(256);
        while (other == j) {
            other = random.next(256);
        }
        std::swap(m_alphabet[j], m_alphabet[other]);
    }
    for (int i = 0; i < 256; ++i) {
        m_back[m_alphabet[i]] = std::uint8_t(i);
    }
}

void TableCipher::encrypt(std::span<std::uint8_t> bytes) const {
    if (m_key == TableKey::none) {
        return;
    }
    TableRandom random(m_streamSeed);
    for (auto& b : bytes) {
        b = std::uint8_t(m_alphabet[b] ^ (random.next(256) & 0xFF));
    }
}

void TableCipher::decrypt(std::span<std::uint8_t> bytes) const {
    if (m_key == TableKey::none) {
        return;
    }
    TableRandom random(m_streamSeed);
    for (auto& b : bytes) {
        b = m_back[b ^ (random.next(256) & 0xFF)];
    }
}

} // namespace kormalt::converter
