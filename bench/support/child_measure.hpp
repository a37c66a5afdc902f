#pragma once

// Runs one piece of work in a child process of its own and gives the time it took and the
// child's peak memory, so that one figure cannot inherit another's heap. The work prepares its
// input in the child (that input counts in the peak, as the program holds it too) and times only
// what it measures. POSIX only.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kormalt::bench {

struct Figures {
    double seconds = 0;
    double peakMb = 0;
    bool ok = false;
};

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `work` runs in the child and gives the seconds it measured, or a negative figure when it
// failed.
inline Figures inChild(const std::function<double()>& work) {
    std::fflush(stdout);
    std::fflush(stderr);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        const double seconds = work();
        std::fflush(stdout);
        const bool sent = ::write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
        std::_Exit(sent && seconds >= 0 ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    Figures f;
    if (pid < 0) {
        ::close(pipeEnds[0]);
        return f;
    }
    double seconds = -1;
    const bool got = ::read(pipeEnds[0], &seconds, sizeof seconds) == sizeof seconds;
    ::close(pipeEnds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    f.seconds = seconds;
    f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    f.ok = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

} // namespace kormalt::bench
