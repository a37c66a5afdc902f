#pragma once

// The running program: its arguments and its folder.

#include <filesystem>
#include <string>
#include <vector>

namespace kormalt::platform {

// The program's arguments, without its name, as UTF-8. Windows: taken from the process's wide
// command line, since the narrow argv holds ANSI text and loses what the code page lacks; from
// then on the console also shows the program's UTF-8 output, until the program ends.
std::vector<std::string> programArguments(int argc, char** argv);

// The folder that holds the running executable (not the current folder).
std::filesystem::path programFolder();

} // namespace kormalt::platform
