// The user's language and the environment on Windows: the interface language the user chose, and
// the environment in wide characters.

#include "platform/platform.hpp"
#include "platform/win/wide.hpp"

#include <windows.h>

namespace kormalt::platform {

std::optional<std::string> environmentVariable(const std::string& name) {
    const std::wstring wideName = win::toWide(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
            return std::nullopt;
        }
        return std::string();
    }
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(length);
    return win::fromWide(value);
}

std::string systemUiLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) > 0) {
        return win::fromWide(name);
    }
    return {};
}

} // namespace kormalt::platform
