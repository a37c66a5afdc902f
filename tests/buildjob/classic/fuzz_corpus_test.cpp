// The collector fuzzer's corpus, replayed by the ordinary test run: every input must pass the
// target's invariants, so a fault once found stays fixed.
#include "fuzz/fuzz_collector.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(CollectorFuzzCorpus, EveryInputPassesTheTarget) {
    std::size_t inputs = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KORMALT_TEST_DATA) / "buildjob" /
                                                    "classic" / "fuzz" / "collector")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        kormalt::classic::fuzz::fuzzCollector(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 5u);
}
