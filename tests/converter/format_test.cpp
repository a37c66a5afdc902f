// The table coder and the table keys against the values the format notes give, taken from the
// game engine's own code.
#include "converter/archive_reader.hpp"
#include "converter/crc32.hpp"
#include "converter/lzhuf.hpp"
#include "converter/table_crypto.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace kormalt::converter;

namespace {

std::string hex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto v : b) {
        s.push_back(digits[v >> 4]);
        s.push_back(digits[v & 15]);
    }
    return s;
}

Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes repeatedRamp() {
    Bytes b;
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 256; ++i) {
            b.push_back(std::uint8_t(i));
        }
    }
    return b;
}

Bytes lcgLetters() {
    Bytes b;
    std::uint64_t x = 1;
    for (int i = 0; i < 100000; ++i) {
        x = (x * 1103515245u + 12345u) % 0x80000000u;
        b.push_back(std::uint8_t(0x61 + ((x >> 16) & 7)));
    }
    return b;
}

Bytes roundTrip(const Bytes& encoded) {
    Bytes decoded;
    std::string error;
    EXPECT_TRUE(lzhufDecode(encoded, decoded, error)) << error;
    return decoded;
}

} // namespace

TEST(Lzhuf, ShortVectorsMatchTheEngineByteForByte) {
    struct Case {
        Bytes input;
        const char* encoded;
    } cases[] = {
        {{}, "00000000"},
        {text("a"), "01000000f680"},
        {text("hello hello hello world"), "17000000fa7c7f187fb960281e17faffc0"},
    };
    for (const auto& c : cases) {
        const Bytes encoded = lzhufEncode(c.input);
        EXPECT_EQ(hex(encoded), c.encoded);
        EXPECT_EQ(roundTrip(encoded), c.input);
    }
}

TEST(Lzhuf, LongVectorsMatchTheEngineSizeAndChecksum) {
    const Bytes ramp = repeatedRamp();
    const Bytes rampEncoded = lzhufEncode(ramp);
    EXPECT_EQ(rampEncoded.size(), 302u);
    EXPECT_EQ(crc32(rampEncoded.data(), rampEncoded.size()), 0x24a3ec67u);
    EXPECT_EQ(roundTrip(rampEncoded), ramp);

    // Long enough for the Huffman tree to be rebuilt on the way.
    const Bytes letters = lcgLetters();
    const Bytes lettersEncoded = lzhufEncode(letters);
    EXPECT_EQ(lettersEncoded.size(), 46772u);
    EXPECT_EQ(crc32(lettersEncoded.data(), lettersEncoded.size()), 0xbbba5bf1u);
    EXPECT_EQ(roundTrip(lettersEncoded), letters);
}

TEST(Lzhuf, DecoderRefusesSizesTheStreamCannotHoldAndTruncatedStreams) {
    Bytes decoded;
    std::string error;
    EXPECT_FALSE(lzhufDecode(text("\x01\x00"), decoded, error));

    Bytes claimsTooMuch = lzhufEncode(text("hello hello hello world"));
    claimsTooMuch[3] = 0x10; // 268 MB from 13 bytes of bits
    EXPECT_FALSE(lzhufDecode(claimsTooMuch, decoded, error));
    EXPECT_NE(error.find("more than its"), std::string::npos) << error;
    EXPECT_TRUE(decoded.empty());

    Bytes truncated = lzhufEncode(lcgLetters());
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(lzhufDecode(truncated, decoded, error));
    EXPECT_NE(error.find("ends before"), std::string::npos) << error;
}

TEST(Crc32, CheckValue) {
    const Bytes digits = text("123456789");
    EXPECT_EQ(crc32(digits.data(), digits.size()), 0xCBF43926u);
    // Piecewise equals whole, across the eight-byte steps.
    const Bytes letters = lcgLetters();
    std::uint32_t running = 0;
    for (std::size_t at = 0; at < letters.size(); at += 1000 + at % 7) {
        const std::size_t n = std::min<std::size_t>(1000 + at % 7, letters.size() - at);
        running = crc32Update(running, letters.data() + at, n);
    }
    EXPECT_EQ(running, crc32(letters.data(), letters.size()));
}

TEST(TableCipher, CheckValuesOfBothKeys) {
    struct Case {
        TableKey key;
        const char* zeros32;
        const char* alphabet16;
        const char* stream16;
    } cases[] = {
        {TableKey::worldwide, "a2020575561133f356493b8c2fef27b07c8b7ab8c960835b53f271ee9f370335",
         "a8ed5732a58441c7e459c35f61dbe5c9", "0aaaadddfeb99b5bfee1932487478f18"},
        {TableKey::russian, "361ac3496f772605ad313976216d242c510a43d15cfcfe862eb0e2f3aed5915b",
         "bed67d5bc576f6664233a289e229cf79", "88a47df7d1c998bb138f87c89fd39a92"},
    };
    for (const auto& c : cases) {
        const TableCipher cipher(c.key);
        Bytes zeros(32, 0);
        cipher.encrypt(zeros);
        EXPECT_EQ(hex(zeros), c.zeros32);
        cipher.decrypt(zeros);
        EXPECT_EQ(zeros, Bytes(32, 0));

        EXPECT_EQ(hex(Bytes(cipher.alphabet().begin(), cipher.alphabet().begin() + 16)),
                  c.alphabet16);
        TableRandom random(cipher.streamSeed());
        Bytes stream;
        for (int i = 0; i < 16; ++i) {
            stream.push_back(std::uint8_t(random.next(256)));
        }
        EXPECT_EQ(hex(stream), c.stream16);
    }
}

TEST(TableCipher, KeyOrderFollowsTheFlag) {
    using K = TableKey;
    EXPECT_EQ(keyOrderFor(FormatFlag::ru2947), (std::vector<K>{K::russian, K::worldwide, K::none}));
    EXPECT_EQ(keyOrderFor(FormatFlag::ww2947), (std::vector<K>{K::worldwide, K::russian, K::none}));
    EXPECT_EQ(keyOrderFor(FormatFlag::xdb), (std::vector<K>{K::none, K::worldwide, K::russian}));
}

TEST(Crc32, FastPathAgreesWithTheTablesAtEveryLengthAndAlignment) {
    // The byte-wise definition, independent of both fast paths.
    const auto reference = [](const std::uint8_t* p, std::size_t n) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            }
        }
        return ~c;
    };
    const Bytes data = lcgLetters();
    for (std::size_t length :
         {0u, 1u, 15u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 200u, 1024u, 4097u, 65599u}) {
        for (std::size_t offset : {0u, 1u, 7u}) {
            EXPECT_EQ(crc32(data.data() + offset, length), reference(data.data() + offset, length))
                << length << " at " << offset;
        }
    }
}
