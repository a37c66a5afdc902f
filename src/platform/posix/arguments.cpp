// Program arguments on POSIX systems: argv is already the text the program was given.

#include "platform/program.hpp"

namespace kormalt::platform {

std::vector<std::string> programArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

} // namespace kormalt::platform
