#pragma once

// Timing work in a process of its own, as the benchmarks do it. POSIX only.
//
// inChild runs one piece of work in a child process and gives the time it took and the child's
// peak memory, so that one figure cannot inherit another's heap. The work prepares its input in
// the child (that input counts in the peak, as the program holds it too) and times only what it
// measures. runProgram times a whole program from its start to its exit (a baseline such as
// `cat`, or a program of our own as a player starts it); runCommand a shell command line.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kormalt::bench {

struct Figures {
    double seconds = 0;
    double peakMb = 0;
    bool ok = false;
    int exitCode = -1; // runProgram: the program's exit code; -1 when it did not exit by itself
};

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the child `pid` and puts its peak memory and exit code into `f`.
inline void waitForChild(pid_t pid, Figures& f) {
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        return;
    }
    f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    waitForChild(pid, f);
    f.seconds = seconds;
    f.ok = got && f.exitCode == 0;
    return f;
}

// Starts `argv` (its first word looked up on PATH) with its output thrown away, and its error
// output too when `quietErrors`; the seconds from its start to its exit (negative when it did not
// start). ok when it exited with 0. A forked child, not a spawned one: a child that shares the
// benchmark's memory until it starts its program is charged the benchmark's peak.
inline Figures runProgram(const std::vector<std::string>& argv, bool quietErrors = false) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    Figures f;
    // Closed by a program that starts; a child that could not start its program writes to it.
    int startFailed[2];
    if (::pipe2(startFailed, O_CLOEXEC) != 0) {
        f.seconds = -1;
        return f;
    }
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(startFailed[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        if (quietErrors) {
            ::dup2(quiet, STDERR_FILENO);
        }
        ::close(quiet);
        ::execvp(args[0], args.data());
        const char failed = 1;
        [[maybe_unused]] const auto written = ::write(startFailed[1], &failed, 1);
        ::_exit(127);
    }
    ::close(startFailed[1]);
    char failed = 0;
    const bool started = pid > 0 && ::read(startFailed[0], &failed, 1) == 0;
    ::close(startFailed[0]);
    if (pid > 0) {
        waitForChild(pid, f);
    }
    f.seconds = started ? secondsSince(start) : -1;
    f.ok = started && f.exitCode == 0;
    return f;
}

// Runs `argv` as runProgram does; one that does not start or fails ends the benchmark.
inline Figures runProgramOrExit(const std::vector<std::string>& argv) {
    const Figures f = runProgram(argv);
    if (!f.ok) {
        if (f.seconds < 0) {
            std::fprintf(stderr, "cannot start %s\n", argv.front().c_str());
        } else {
            std::fprintf(stderr, "%s failed\n", argv.front().c_str());
        }
        std::exit(1);
    }
    return f;
}

// A path as one word of a shell command line.
inline std::string shellQuoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Runs a shell command line and gives the seconds from its start to its end; one that fails ends
// the benchmark.
inline double runCommand(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = secondsSince(start);
    if (status != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
        std::exit(1);
    }
    return seconds;
}

// Between timed rounds that write: the dirty pages of one round would otherwise be written back
// during the next one.
inline void settleDisk() {
    runCommand("sync");
}

} // namespace kormalt::bench
