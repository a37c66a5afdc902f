// The program's folder, files and folders, and the system's error texts.

#include "platform/platform.hpp"
#include "platform/win/wide.hpp"

#include <algorithm>
#include <system_error>

// windows.h comes first; the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace kormalt::platform {
namespace win {

std::string lastErrorText() {
    return systemErrorText(static_cast<int>(GetLastError()));
}

} // namespace win

namespace {

// Paths in messages are full paths, as the user would look them up in Explorer.
std::filesystem::path fullPath(const std::filesystem::path& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.make_preferred();
}

} // namespace

std::filesystem::path programFolder() {
    // Long-path-aware programs can live in folders past MAX_PATH; grow until the name fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            throw Error("Cannot determine the program's folder. " + win::lastErrorText());
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::filesystem::path(buffer).parent_path();
}

std::string pathToUtf8(const std::filesystem::path& path) {
    return win::fromWide(path.native());
}

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(win::toWide(utf8));
}

bool fileExists(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool isLink(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool folderExists(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string readFileBytes(const std::filesystem::path& path) {
    return readFileBytes(path, UINT64_MAX);
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    writeFileWhole(path, bytes);
}

bool createFolders(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return folderExists(path);
}

bool removeFolder(const std::filesystem::path& path) {
    if (path.empty())
        return false;
    const std::filesystem::path full = fullPath(path);
    const std::wstring& name = full.native();
    // The shell's source list takes wildcards and removes whatever they match; a drive's root
    // or a pattern is never what a caller of this function means.
    if (name.find_first_of(L"*?") != std::wstring::npos || full == full.root_path())
        return false;
    // Nothing to remove: answered here, so that the shell cannot put up an error box of its own
    // for a missing source (the first build has no output folder yet).
    if (!folderExists(full))
        return false;

    // The source list is a sequence of NUL-terminated names ended by an empty one: the string's
    // own terminator after the extra NUL makes the second.
    std::wstring from = name;
    from.push_back(L'\0');

    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    return SHFileOperationW(&operation) == 0;
}

std::string systemErrorText(int code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (n == 0 || buffer == nullptr)
        return "System error " +
               std::to_string(static_cast<unsigned long>(static_cast<DWORD>(code)));
    std::wstring text(buffer, n);
    LocalFree(buffer);
    // The system's texts end in a full stop and a line break; messages put their own punctuation
    // around them.
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.pop_back();
    return win::fromWide(text);
}

} // namespace kormalt::platform
