// INI reads through the system's profile API, whose rules the filter profiles are written for.

#include "platform/profile.hpp"

#include "platform/win/wide.hpp"

#include <windows.h>

namespace kormalt::platform {

// The system keeps the file it read last in memory and reads it again only when it has changed,
// so the profile API is asked once per value.
struct ProfileFile::State {
    std::filesystem::path file;
};

ProfileFile::ProfileFile(const std::filesystem::path& file) : m_state(std::make_unique<State>()) {
    // A name without a folder would be looked up in the Windows folder.
    std::error_code ec;
    m_state->file = std::filesystem::absolute(file, ec);
    if (ec)
        m_state->file = file;
}

ProfileFile::~ProfileFile() = default;
ProfileFile::ProfileFile(ProfileFile&&) noexcept = default;
ProfileFile& ProfileFile::operator=(ProfileFile&&) noexcept = default;

std::string ProfileFile::read(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
    // 2047 characters and the terminator: the value is cut there, as the profile API cuts it.
    wchar_t buffer[2048];
    const DWORD n = GetPrivateProfileStringW(win::toWide(section).c_str(), win::toWide(key).c_str(),
                                             win::toWide(fallback).c_str(), buffer, 2048,
                                             m_state->file.c_str());
    return win::fromWide(std::wstring_view(buffer, n));
}

std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    return ProfileFile(file).read(section, key, fallback);
}

} // namespace kormalt::platform
