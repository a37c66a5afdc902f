// The stop that removes the unfinished files on POSIX systems: SIGINT, SIGTERM and SIGHUP.

#include "platform/detail/unfinished_files.hpp"

#include "platform/unfinished_files.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace kormalt::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<bool> g_stopTaken{false};

void pauseBriefly() {
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

extern "C" void onStopSignalWithUnfinishedFiles(int signal) {
    // A stop often comes more than once (to the whole process group, and passed on by the
    // program that started this one), and each may be taken by another thread. Only the first
    // acts; the others return, and the program ends once the clean-up is done, never during it.
    if (g_stopTaken.exchange(true)) {
        return;
    }
    const int savedErrno = errno;
    detail::unfinishedFiles().sweep([](const char* path) { ::unlink(path); }, pauseBriefly);
    detail::stopNote().writeWith([](const char* text, std::size_t length) {
        while (length > 0) {
            const ssize_t n = ::write(STDERR_FILENO, text, length);
            if (n <= 0) {
                break;
            }
            text += n;
            length -= std::size_t(n);
        }
    });
    errno = savedErrno;
    // The signal ends the program as it would have without us, and the parent sees which signal
    // it was.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(signal);
}

} // namespace

void removeUnfinishedFilesOnStop() {
    detail::watchUnfinishedFiles();
    for (int signal : kStopSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue; // started with the signal ignored (nohup): keep it so
        }
        struct sigaction action {};
        action.sa_handler = onStopSignalWithUnfinishedFiles;
        // The other stop signals wait while a thread is in the handler; the calls other threads
        // are in when one reaches them go on.
        sigemptyset(&action.sa_mask);
        for (int other : kStopSignals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace kormalt::platform
