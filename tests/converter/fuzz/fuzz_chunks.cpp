// libFuzzer entry point; built by scripts/test-fuzz.sh with clang and the sanitizers.
#include "fuzz_targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size) {
    kormalt::converter::fuzz::fuzzChunks(data, size);
    return 0;
}
