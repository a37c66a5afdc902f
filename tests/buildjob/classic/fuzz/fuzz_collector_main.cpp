// libFuzzer entry point; built by scripts/test-fuzz.sh with clang and the sanitizers.
#include "fuzz_collector.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size) {
    kormalt::classic::fuzz::fuzzCollector(data, size);
    return 0;
}
