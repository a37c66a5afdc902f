#pragma once

// What tests need to know about the system they run on, so that a case whose answer differs
// between systems can say which answer it expects where, and how the program writes paths in its
// messages there.

#include "platform/platform.hpp"

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kormalt::testing {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// True under Wine, which runs the Windows binaries on the build machine. Wine implements the
// Win32 calls from its own sources; where it differs from Windows, a test names both answers.
inline bool underWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// The ANSI code page the tests run with: the system's on Windows (the Wine run sets Russian),
// Windows-1251 elsewhere.
inline unsigned ansiCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    return 1251;
#endif
}

// Whether taking a file's permissions away keeps this process from reading it: not for the
// superuser, and not on Windows, where the permission bits only set the read-only flag.
inline bool permissionsBind() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() != 0;
#endif
}

// A path as the program writes it in messages.
inline std::string text(const std::filesystem::path& path) {
    return kormalt::platform::pathToUtf8(std::filesystem::path(path).make_preferred());
}

// The system's folder separator, as messages show it.
inline const std::string kSep(1, static_cast<char>(std::filesystem::path::preferred_separator));

// Makes a symbolic link to a file; false where the system or its rights do not allow it
// (Windows without developer mode, and the C++ library of MinGW, which has no such call).
inline bool makeFileSymlink(const std::filesystem::path& target,
                            const std::filesystem::path& link) {
#ifdef _WIN32
    constexpr DWORD allowUnprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    return CreateSymbolicLinkW(link.c_str(), target.c_str(), allowUnprivileged) != 0 ||
           CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) != 0;
#else
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
#endif
}

// Makes a named pipe (FIFO) at the path; false where the system has none that a path names.
inline bool makeNamedPipe(const std::filesystem::path& at) {
#ifdef _WIN32
    (void)at;
    return false;
#else
    return ::mkfifo(at.c_str(), 0644) == 0;
#endif
}

// Runs a program of ours to its end. Wine now and then fails to start a process on a loaded
// machine ("internal error"); a start that failed ran nothing, so it is tried again a few times
// before the run counts as failed.
inline platform::ProcessResult runToTheEnd(const platform::ProcessStart& start,
                                           const platform::ProcessWatch& watch = {}) {
    platform::ProcessResult result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        result = platform::runProcessWatched(start, watch);
        if (result.started) {
            break;
        }
    }
    return result;
}

} // namespace kormalt::testing
