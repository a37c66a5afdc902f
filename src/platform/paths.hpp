#pragma once

// Paths and their text: UTF-8 both ways, and names found as Windows finds them, on every system.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kormalt::platform {

// Turns a path into UTF-8 text for messages, and back; the native path encoding stays hidden.
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(std::string_view utf8);

// The text of a chosen folder without the separators ('\' or '/') at its end, except the one
// that makes it a root ("/", "C:\").
std::string withoutTrailingSeparator(std::string_view folder);

// Finds files by names that may differ in case from the names on disk, as Windows finds them on
// every system: a part of a name that does not exist as written takes the entry of its folder
// that differs from it only in the case of ASCII and Cyrillic letters, the letters of the game's
// file names. A finder lists each folder once, so one finder serves one job over files that do
// not change under it.
class CaseBlindFinder {
public:
    // `folder` joined with `relative`, whose parts are separated by '\' or '/'; empty parts are
    // dropped. From the first part that matches nothing on, the rest is joined as written: nothing
    // can exist below it.
    std::filesystem::path resolve(const std::filesystem::path& folder, std::string_view relative);

private:
    const std::unordered_map<std::string, std::string>&
    entries(const std::filesystem::path& folder);

    // Per folder (its UTF-8 path): the folded name of each entry -> the entry's real name.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_folders;
};

} // namespace kormalt::platform
