#pragma once

// Paths and their text: UTF-8 both ways, and a chosen folder without its trailing separators.

#include <filesystem>
#include <string>
#include <string_view>

namespace kormalt::platform {

// Turns a path into UTF-8 text for messages, and back; the native path encoding stays hidden.
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(std::string_view utf8);

// The text of a chosen folder without the separators ('\' or '/') at its end, except the one
// that makes it a root ("/", "C:\").
std::string withoutTrailingSeparator(std::string_view folder);

} // namespace kormalt::platform
