// The project's LZO1X against liblzo2: each one's streams decode with the other, at both levels,
// over text, noise, runs and far repeats; damaged streams are refused, never overrun.

#include <cstring>
#include <gtest/gtest.h>
#include <lzo/lzo1x.h>
#include <random>
#include <string>
#include <vector>

int standin_lzo1x_decompress_safe(const unsigned char* src, std::size_t src_len, unsigned char* dst,
                                  std::size_t* dst_len, void* wrkmem);
int standin_lzo1x_1_compress(const unsigned char* src, std::size_t src_len, unsigned char* dst,
                             std::size_t* dst_len, void* wrkmem);
int standin_lzo1x_999_compress(const unsigned char* src, std::size_t src_len, unsigned char* dst,
                               std::size_t* dst_len, void* wrkmem);

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<Bytes> inputs() {
    std::mt19937 rng(2947);
    std::vector<Bytes> all{{}};
    const char* words[] = {"wpn_ak74",
                           "ammo_9x18_fmj",
                           "[section]\r\n",
                           "inv_name = ",
                           "\xE0\xEF\xF2\xE5\xF7\xEA\xE0",
                           " ; comment\r\n"};
    for (std::size_t n : {1, 2, 3, 4, 17, 18, 19, 238, 239, 300, 5000, 70000, 300000}) {
        Bytes noise(n), text, zeros(n, 0);
        for (auto& c : noise) {
            c = static_cast<unsigned char>(rng());
        }
        while (text.size() < n) {
            const std::string w = words[rng() % 6] + std::to_string(rng() % 100);
            text.insert(text.end(), w.begin(), w.end());
        }
        text.resize(n);
        all.push_back(noise);
        all.push_back(text);
        all.push_back(zeros);
    }
    // Repeats at the edges of the three match kinds' reach.
    for (std::size_t distance : {2048, 2049, 16384, 16385, 30000, 49151}) {
        Bytes v(120000);
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = i < distance ? static_cast<unsigned char>(rng()) : v[i - distance];
        }
        all.push_back(v);
    }
    return all;
}

std::size_t bound(std::size_t n) {
    return n + n / 16 + 64 + 3;
}

TEST(Lzo1xStandIn, StreamsOfEachDecodeWithTheOther) {
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
    for (const Bytes& in : inputs()) {
        for (int level : {1, 999}) {
            SCOPED_TRACE(std::to_string(in.size()) + " bytes, level " + std::to_string(level));
            Bytes ours(bound(in.size()));
            std::size_t oursSize = ours.size();
            ASSERT_EQ((level == 1 ? standin_lzo1x_1_compress : standin_lzo1x_999_compress)(
                          in.data(), in.size(), ours.data(), &oursSize, nullptr),
                      LZO_E_OK);
            ASSERT_LE(oursSize, ours.size());
            Bytes out(in.size() + 1);
            lzo_uint outSize = in.size();
            ASSERT_EQ(lzo1x_decompress_safe(ours.data(), oursSize, out.data(), &outSize, nullptr),
                      LZO_E_OK);
            ASSERT_EQ(outSize, in.size());
            EXPECT_EQ(std::memcmp(out.data(), in.data(), in.size()), 0);

            Bytes theirs(bound(in.size()));
            lzo_uint theirsSize = theirs.size();
            ASSERT_EQ((level == 1 ? lzo1x_1_compress : lzo1x_999_compress)(
                          in.data(), in.size(), theirs.data(), &theirsSize, work.data()),
                      LZO_E_OK);
            std::size_t back = in.size();
            ASSERT_EQ(standin_lzo1x_decompress_safe(theirs.data(), theirsSize, out.data(), &back,
                                                    nullptr),
                      LZO_E_OK);
            ASSERT_EQ(back, in.size());
            EXPECT_EQ(std::memcmp(out.data(), in.data(), in.size()), 0);

            if (theirsSize > 4) {
                std::size_t cut = in.size();
                EXPECT_NE(standin_lzo1x_decompress_safe(theirs.data(), theirsSize - 1, out.data(),
                                                        &cut, nullptr),
                          LZO_E_OK);
            }
            if (in.size() > 10) {
                std::size_t small = in.size() - 1;
                EXPECT_EQ(standin_lzo1x_decompress_safe(theirs.data(), theirsSize, out.data(),
                                                        &small, nullptr),
                          LZO_E_OUTPUT_OVERRUN);
            }
        }
    }
}

TEST(Lzo1xStandIn, GarbageIsRefusedWithoutWritingPastTheBuffer) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        Bytes junk(rng() % 64);
        for (auto& c : junk) {
            c = static_cast<unsigned char>(rng());
        }
        Bytes out(256 + 16, 0xAB);
        std::size_t size = 256;
        standin_lzo1x_decompress_safe(junk.data(), junk.size(), out.data(), &size, nullptr);
        ASSERT_LE(size, 256u);
        for (std::size_t k = 256; k < out.size(); ++k) {
            ASSERT_EQ(out[k], 0xAB);
        }
    }
}

} // namespace
