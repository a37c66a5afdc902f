#pragma once

// File names compared as Windows compares them, and files found by such names on every system.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kormalt::platform {

// A file name (UTF-8) as Windows compares names: each character in its capital form where it has
// a single one (simple mappings, character for character: "ß" stays as it is and the Kelvin sign
// is no "K"). Two names with the same key are one name to a case-blind file system. Bytes that
// are no UTF-8 stay as they are.
std::string fileNameKey(std::string_view utf8);

// Finds files by names that may differ in case from the names on disk, as Windows finds them on
// every system: a part of a name that does not exist as written takes the entry of its folder
// whose fileNameKey is the same. A finder lists each folder once, so one finder serves one job
// over files that do not change under it.
class CaseBlindFinder {
public:
    // `folder` joined with `relative`, whose parts are separated by '\' or '/'; empty parts are
    // dropped. From the first part that matches nothing on, the rest is joined as written: nothing
    // can exist below it.
    std::filesystem::path resolve(const std::filesystem::path& folder, std::string_view relative);
    // The same parts as `resolve` takes them, spelt as found on disk and joined with '/': the name
    // under `folder` that the file has (or will have, for the parts that do not exist yet).
    std::string spelling(const std::filesystem::path& folder, std::string_view relative);

private:
    // Calls `take` with each part of `relative` as the file system spells it.
    void walk(const std::filesystem::path& folder, std::string_view relative,
              const std::function<void(const std::string&)>& take);
    const std::unordered_map<std::string, std::string>&
    entries(const std::filesystem::path& folder);

    // Per folder (its UTF-8 path): the key of each entry's name -> the entry's real name.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_folders;
};

} // namespace kormalt::platform
