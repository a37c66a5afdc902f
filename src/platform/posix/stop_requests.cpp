// Stop requests on POSIX systems: SIGINT, SIGTERM and SIGHUP. The handler does only what a signal
// handler may: it unlinks a path kept ready in a fixed buffer and calls the program's callback.

#include "platform/stop_requests.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace kormalt::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_request = 0;
void (*g_onStop)() noexcept = nullptr;
// Written only with the stop signals blocked, read only by their handler.
char g_file[PATH_MAX];
volatile std::sig_atomic_t g_fileNamed = 0;

extern "C" void onStopSignal(int signal) {
    const int savedErrno = errno;
    if (g_request == 0) {
        g_request = signal;
        if (g_fileNamed) {
            ::unlink(g_file);
            g_fileNamed = 0;
        }
        if (g_onStop) {
            g_onStop();
        }
    }
    errno = savedErrno;
}

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

class HeldSignals {
public:
    HeldSignals() {
        const sigset_t set = stopSignalSet();
        ::pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t m_previous;
};

} // namespace

void installStopHandlers(void (*onStop)() noexcept) {
    g_onStop = onStop;
    for (int signal : kStopSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // The second request finds the default action back in place and ends the process.
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int stopRequest() {
    return g_request;
}

void endAsStopRequested() {
    const int signal = g_request;
    if (signal == 0) {
        return;
    }
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

void removeFileOnStop(const std::filesystem::path& file) {
    HeldSignals held;
    const std::string& text = file.native();
    if (text.empty() || text.size() >= sizeof g_file) {
        g_fileNamed = 0;
        return;
    }
    std::memcpy(g_file, text.c_str(), text.size() + 1);
    g_fileNamed = 1;
}

void holdStopRequestsDuring(const std::function<void()>& work) {
    HeldSignals held;
    work();
}

} // namespace kormalt::platform
