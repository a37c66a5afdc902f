// The mounted view fuzzer's corpus, replayed by the ordinary test run: every input must pass the
// target's invariants, so a fault once found stays fixed.
#include "fuzz/fuzz_view.hpp"
#include "support/files.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(MountedViewFuzzCorpus, EveryInputPassesTheTarget) {
    std::size_t inputs = 0;
    for (const auto& e :
         fs::directory_iterator(fs::path(KORMALT_TEST_DATA) / "gamefiles" / "fuzz" / "view")) {
        const std::string input = kormalt::testing::readFile(e.path());
        SCOPED_TRACE(e.path().string());
        kormalt::gamefiles::fuzz::fuzzMountedView(
            reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 5u);
}
