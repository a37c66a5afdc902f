// libFuzzer entry point; built by scripts/test-fuzz.sh with clang and the sanitizers.
#include "fuzz_view.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size) {
    kormalt::gamefiles::fuzz::fuzzMountedView(data, size);
    return 0;
}
