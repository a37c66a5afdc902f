#pragma once

// The generator of the benchmarks' generated trees: xorshift64, so that one seed gives the same
// tree on every machine and in every run.

#include <cstdint>

namespace kormalt::bench {

struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
};

} // namespace kormalt::bench
