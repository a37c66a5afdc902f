// The program's folder, files and folders, and the system's error texts.

#include "platform/files.hpp"

#include "platform/detail/file_work.hpp"
#include "platform/errors.hpp"
#include "platform/paths.hpp"
#include "platform/program.hpp"
#include "platform/safe_files.hpp"
#include "platform/win/wide.hpp"
#include "platform/write_faults.hpp"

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

namespace {

void failIfFaulted(const std::filesystem::path& path) {
    const WriteFault fault = writeFaultAt(WriteStep::makeFolder, path, 0).fault;
    if (fault != WriteFault::none && fault != WriteFault::shortWrite) {
        throw fileError(FileOperation::Write, path, detail::systemCodeOfWriteFault(fault));
    }
}

int lastError() {
    return static_cast<int>(GetLastError());
}

void makeFoldersBelow(const std::filesystem::path& path, bool above) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return;
        }
        if (above) {
            throw fileError(FileOperation::Write, path, ERROR_DIRECTORY);
        }
        throw detail::makeFileError(FileOperation::Write, path, FileFault::AlreadyExists, 0);
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
        throw fileError(FileOperation::Write, path, static_cast<int>(code));
    }
    const std::filesystem::path parent = path.parent_path();
    if (!parent.empty() && parent != path) {
        makeFoldersBelow(parent, true);
    }
    failIfFaulted(path);
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        throw fileError(FileOperation::Write, path, lastError());
    }
}

} // namespace

bool makeFolder(const std::filesystem::path& path) {
    failIfFaulted(path);
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return true;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_ALREADY_EXISTS) {
        throw fileError(FileOperation::Write, path, static_cast<int>(code));
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            throw detail::makeFileError(FileOperation::Write, path, FileFault::IsALink, 0);
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return false;
        }
    }
    throw detail::makeFileError(FileOperation::Write, path, FileFault::AlreadyExists, 0);
}

void makeFolders(const std::filesystem::path& path) {
    makeFoldersBelow(path, false);
}

std::size_t systemPathLength(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).native().size();
}

std::size_t maxSystemPathLength() {
    // The programs do not declare themselves aware of long paths, so the system's classic limit
    // holds for every path they hand over.
    return MAX_PATH - 1;
}

std::string faultTextEnglish(FileFault fault, int systemCode) {
    const DWORD code =
        static_cast<DWORD>(systemCode != 0 ? systemCode : detail::systemCodeOfFault(fault));
    switch (code) {
    case ERROR_FILENAME_EXCED_RANGE:
        return "the path is longer than the system allows";
    case ERROR_ACCESS_DENIED:
        return "no permission";
    case ERROR_WRITE_PROTECT:
        return "the file system is read-only";
    case ERROR_DIRECTORY:
        return "a part of the path is not a folder";
    case ERROR_FILE_NOT_FOUND:
        return "no such file or folder";
    case ERROR_PATH_NOT_FOUND:
        return "a folder of the path does not exist";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "no space left on the disk";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "another program has it open";
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return "input/output error";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "not enough memory";
    default:
        return systemErrorText(static_cast<int>(code));
    }
}

namespace detail {

const char* pipeKindText() {
    return "a pipe";
}

} // namespace detail

} // namespace kormalt::platform
