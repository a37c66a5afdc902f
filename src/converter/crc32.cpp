#include "converter/crc32.hpp"

#include <array>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KORMALT_CRC_FOLDING 1
#include <immintrin.h>
#endif

namespace kormalt::converter {
namespace {

// Eight tables let the loop consume eight bytes per step; unpacking checks every body, so the
// plain byte-wise loop would show up next to the decompressor.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables makeTables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int k = 1; k < 8; ++k) {
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        }
    }
    return t;
}

constexpr Tables kTables = makeTables();

#ifdef KORMALT_CRC_FOLDING
// Carry-less multiplication folds 64 bytes per step into four 128-bit lanes, then reduces them
// to the 32-bit remainder (Barrett). The constants are powers of x modulo the reflected CRC-32
// polynomial. An order of magnitude faster than the tables, which matters since every unpacked
// body is checked.
#define KORMALT_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

KORMALT_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i data) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), data);
}

KORMALT_CLMUL_TARGET inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// `length` is at least 64 and a multiple of 16; `state` is the running (inverted) remainder.
KORMALT_CLMUL_TARGET std::uint32_t foldBlocks(std::uint32_t state, const std::uint8_t* p,
                                              std::size_t length) {
    const __m128i k2k1 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
    const __m128i k4k3 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x1F7011641LL, 0x1DB710641LL);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(state)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    length -= 64;
    while (length >= 64) {
        x1 = fold(x1, k2k1, load(p));
        x2 = fold(x2, k2k1, load(p + 16));
        x3 = fold(x3, k2k1, load(p + 32));
        x4 = fold(x4, k2k1, load(p + 48));
        p += 64;
        length -= 64;
    }
    x1 = fold(x1, k4k3, x2);
    x1 = fold(x1, k4k3, x3);
    x1 = fold(x1, k4k3, x4);
    while (length >= 16) {
        x1 = fold(x1, k4k3, load(p));
        p += 16;
        length -= 16;
    }
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(k4k3, x1, 0x01));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), t);
    t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10), mask32);
    t = _mm_clmulepi64_si128(t, poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return std::uint32_t(_mm_extract_epi32(x1, 1));
}

bool canFold() {
    static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return yes;
}
#endif

} // namespace

std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t c = ~crc;
#ifdef KORMALT_CRC_FOLDING
    if (length >= 64 && canFold()) {
        const std::size_t blocks = length & ~std::size_t(15);
        c = foldBlocks(c, p, blocks);
        p += blocks;
        length -= blocks;
    }
#endif
    while (length >= 8) {
        std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        std::uint32_t hi = std::uint32_t(p[4]) | std::uint32_t(p[5]) << 8 |
                           std::uint32_t(p[6]) << 16 | std::uint32_t(p[7]) << 24;
        c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
            kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
            kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- != 0) {
        c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    }
    return ~c;
}

} // namespace kormalt::converter
