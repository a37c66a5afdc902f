#pragma once

// The LTX section collector: turns one game configuration file, and every file it pulls in
// through include lines (five levels deep), into a filtered, sorted list of section names.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/user_port.hpp"

namespace kormalt::scan {

using StringList = std::vector<std::string>;

// Include names of one file, from its last line to its first. Empty when the file is missing.
StringList incl(const std::filesystem::path& path);

// Section names declared in one file, in file order. Empty when the file is missing.
StringList inpt(const std::filesystem::path& path);

// Collects, filters and sorts the section names of `path` and of everything it includes.
// A missing top file gives "Не найден файл <path>" through `user` and an empty list.
StringList FuncAll(const std::filesystem::path& path, const StringList& mask,
                   const StringList& maskno, bool mob, UserPort& user);

} // namespace kormalt::scan
