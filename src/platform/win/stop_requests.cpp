// Stop requests on Windows: the console control events, handled on the thread the system starts
// for them. A file that a running program uses cannot be removed, so the handler leaves the
// removal to the program wherever it can wait for it.

#include "platform/stop_requests.hpp"

#include <atomic>
#include <mutex>
#include <string>
#include <windows.h>

namespace kormalt::platform {

namespace {

std::atomic<int> g_request{0};
void (*g_onStop)() noexcept = nullptr;
// Held while the program makes or removes the named file, and by the handler while it acts.
std::recursive_mutex g_fileLock;
std::wstring g_file;
// Set while no file is named: what a handler that must return soon waits for.
HANDLE g_fileLetGo = nullptr;

// How long a closed console, logoff or shutdown waits for the program: the system allows some
// five seconds before it ends the process itself.
constexpr DWORD kGraceMs = 4500;

void removeNamedFile() {
    std::lock_guard lock(g_fileLock);
    if (!g_file.empty()) {
        DeleteFileW(g_file.c_str());
    }
}

BOOL WINAPI onControlEvent(DWORD event) {
    int none = 0;
    if (!g_request.compare_exchange_strong(none, static_cast<int>(event) + 1)) {
        return FALSE; // the second request: the system's own handler ends the process
    }
    removeNamedFile();
    if (g_onStop) {
        g_onStop();
    }
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE; // the program ends its work itself
    }
    WaitForSingleObject(g_fileLetGo, kGraceMs);
    removeNamedFile();
    return TRUE;
}

} // namespace

void installStopHandlers(void (*onStop)() noexcept) {
    g_onStop = onStop;
    if (!g_fileLetGo) {
        g_fileLetGo = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

int stopRequest() {
    return g_request.load();
}

void endAsStopRequested() {
    if (g_request.load() != 0) {
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
}

void removeFileOnStop(const std::filesystem::path& file) {
    std::lock_guard lock(g_fileLock);
    g_file = file.native();
    if (g_fileLetGo) {
        if (g_file.empty()) {
            SetEvent(g_fileLetGo);
        } else {
            ResetEvent(g_fileLetGo);
        }
    }
}

void holdStopRequestsDuring(const std::function<void()>& work) {
    std::lock_guard lock(g_fileLock);
    work();
}

} // namespace kormalt::platform
