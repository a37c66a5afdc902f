// The stop that removes the unfinished files on Windows: Ctrl+C, Ctrl+Break, a closed console,
// logoff or shutdown.

#include "platform/detail/unfinished_files.hpp"

#include "platform/unfinished_files.hpp"

#include <atomic>
#include <windows.h>

namespace kormalt::platform {

namespace {

std::atomic<bool> g_stopTaken{false};
std::atomic<bool> g_stopDone{false};

BOOL WINAPI onConsoleStop(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    // Each event runs its handler on a thread of its own, and the system ends the program as
    // soon as one returns: a second event waits until the first one's clean-up is done.
    if (g_stopTaken.exchange(true)) {
        while (!g_stopDone.load()) {
            Sleep(10);
        }
        return FALSE;
    }
    // The writers' files were opened with FILE_SHARE_DELETE, so the names go now and the files
    // with the process.
    detail::unfinishedFiles().sweep([](const wchar_t* path) { DeleteFileW(path); },
                                    [] { Sleep(10); });
    detail::stopNote().writeWith([](const char* text, std::size_t length) {
        DWORD done = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, DWORD(length), &done, nullptr);
    });
    g_stopDone.store(true);
    return FALSE; // the system's own handler ends the program
}

} // namespace

void removeUnfinishedFilesOnStop() {
    detail::watchUnfinishedFiles();
    SetConsoleCtrlHandler(onConsoleStop, TRUE);
}

} // namespace kormalt::platform
