#pragma once

// INI files read by the Windows profile API's rules, on every system.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kormalt::platform {

// Reads one value of an INI file by the Windows profile API's rules: section and key names
// without regard to case, value trimmed of blanks and of one pair of enclosing quotes, lines
// beginning with ';' ignored, at most 2047 characters. Missing file, section or key: `fallback`.
std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback);

// An INI file taken in once for many reads by readProfileString's rules, so that reading every key
// of a large profile costs one pass over the file, not one per key. A missing file (or anything
// but a regular file at the path) reads as a file without sections; a file that is there but
// cannot be read raises Error.
class ProfileFile {
public:
    explicit ProfileFile(const std::filesystem::path& file);
    ~ProfileFile();
    ProfileFile(ProfileFile&&) noexcept;
    ProfileFile& operator=(ProfileFile&&) noexcept;
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    std::string read(std::string_view section, std::string_view key,
                     std::string_view fallback) const;

    struct State; // per system

private:
    std::unique_ptr<State> m_state;
};

// Reads the string value `value` of the registry key `key` under HKEY_LOCAL_MACHINE, read-only.

} // namespace kormalt::platform
