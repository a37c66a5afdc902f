#pragma once

// The running program: its arguments, its folder, its environment and the user's language.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kormalt::platform {

// For a program that does one run and ends: the threads it starts share one memory arena, so
// that what one step of the run frees serves the next one instead of each thread taking fresh
// memory from the system, which costs dearly on some virtual machines. Call before any thread
// starts; where the system's allocator has no such setting, nothing changes.
void shareMemoryAmongThreads();

// The program's arguments, without its name, as UTF-8. Windows: taken from the process's wide
// command line, since the narrow argv holds ANSI text and loses what the code page lacks; from
// then on the console also shows the program's UTF-8 output, until the program ends.
std::vector<std::string> programArguments(int argc, char** argv);

// The folder that holds the running executable (not the current folder).
std::filesystem::path programFolder();

// The value of an environment variable as UTF-8; nullopt when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

// The language the user reads the system in, as the system names it: on Windows the interface
// language ("ru-RU"), elsewhere the first of LC_ALL, LC_MESSAGES and LANG that is set
// ("uk_UA.UTF-8"); empty when nothing says.
std::string systemUiLanguage();

} // namespace kormalt::platform
