// The fuzzers' corpus, replayed by the ordinary test run: every input must pass the targets'
// invariants, so a crash once found stays fixed.
#include "archive_builder.hpp"
#include "fuzz/fuzz_targets.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kormalt::converter;
namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryInputPassesItsTarget) {
    const fs::path root = fs::path(KORMALT_TEST_DATA) / "converter" / "fuzz";
    struct Target {
        const char* folder;
        void (*run)(const std::uint8_t*, std::size_t);
    } targets[] = {
        {"chunks", fuzz::fuzzChunks}, {"table", fuzz::fuzzTable}, {"body", fuzz::fuzzBody}};
    for (const auto& t : targets) {
        std::size_t inputs = 0;
        for (const auto& e : fs::directory_iterator(root / t.folder)) {
            const Bytes input = kormalt::converter::testing::readFile(e.path());
            SCOPED_TRACE(e.path().string());
            t.run(input.data(), input.size());
            ++inputs;
        }
        EXPECT_GT(inputs, 3u) << t.folder;
    }
}
