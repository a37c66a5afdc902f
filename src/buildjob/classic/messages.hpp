#pragma once

// Every text the classic build shows the person, made in one place from what happened.

#include <filesystem>
#include <string>

namespace kormalt::classic {

// A category's game file is missing: `shownPath` as the folder was chosen, and the file under it.
std::string missingFileText(const std::string& shownPath);

// A named filter profile that is missing or no file, or that cannot be read (`cause` in Russian).
std::string profileMissingText(const std::filesystem::path& file, bool present);
std::string profileUnreadableText(const std::string& cause);

} // namespace kormalt::classic
