// INI reads through the system's profile API, whose rules the filter profiles are written for.

#include "platform/platform.hpp"
#include "platform/win/wide.hpp"

#include <windows.h>

namespace kormalt::platform {

std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    // A name without a folder would be looked up in the Windows folder.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec)
        full = file;
    // 2047 characters and the terminator: the value is cut there, as the profile API cuts it.
    wchar_t buffer[2048];
    const DWORD n =
        GetPrivateProfileStringW(win::toWide(section).c_str(), win::toWide(key).c_str(),
                                 win::toWide(fallback).c_str(), buffer, 2048, full.c_str());
    return win::fromWide(std::wstring_view(buffer, n));
}

} // namespace kormalt::platform
