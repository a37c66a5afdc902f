#pragma once

#include <cstddef>

namespace kormalt::payload {

// One file carried inside the program, embedded at build time (see cmake/EmbedFiles.cmake).
struct CarriedFile {
    const char* type; // resource type, "DATA" or "EXEFILE"
    const char* name; // resource name, upper case
    const unsigned char* data;
    std::size_t size;
};

} // namespace kormalt::payload
