// Program arguments on POSIX systems: argv is already the text the program was given. And the
// allocator's setting for a program of one run.

#include "platform/program.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kormalt::platform {

void shareMemoryAmongThreads() {
#if defined(__GLIBC__)
    // glibc gives each thread an arena of its own, up to eight per core.
    mallopt(M_ARENA_MAX, 1);
#endif
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

} // namespace kormalt::platform
