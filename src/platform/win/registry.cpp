// Registry reads under HKEY_LOCAL_MACHINE, with read rights only: a player without
// administrator rights may read the game's install path even though he may not change it.

#include "platform/registry.hpp"

#include "platform/errors.hpp"
#include "platform/win/wide.hpp"

#include <windows.h>

namespace kormalt::platform {

std::optional<std::string> readMachineRegistryString(std::string_view key, std::string_view value) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, win::toWide(key).c_str(), 0, KEY_QUERY_VALUE, &handle) !=
        ERROR_SUCCESS)
        return std::nullopt;

    const std::wstring name = win::toWide(value);
    std::optional<std::string> result;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) {
        RegCloseKey(handle);
        throw Error("Invalid data type for '" + std::string(value) + "'");
    }
    // The value may change between the two calls; retry while it grows.
    std::wstring data;
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.assign(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        status = RegQueryValueExW(handle, name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &got);
        if (status == ERROR_SUCCESS) {
            if (type != REG_SZ && type != REG_EXPAND_SZ) {
                RegCloseKey(handle);
                throw Error("Invalid data type for '" + std::string(value) + "'");
            }
            // Stored strings usually carry their terminator, but nothing enforces it; the text
            // ends at the first NUL either way.
            data.resize(got / sizeof(wchar_t));
            data.resize(data.find(L'\0') == std::wstring::npos ? data.size() : data.find(L'\0'));
            result = win::fromWide(data);
            break;
        }
        if (status == ERROR_MORE_DATA)
            size = got;
    }
    RegCloseKey(handle);
    return result;
}

} // namespace kormalt::platform
