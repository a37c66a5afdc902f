// Starts the desktop program several times and prints, for each start, the time from the process
// start to the main window being on screen, and the program's peak memory (resident set).
//
//   app_startup_bench [runs] [program]
//
// Without a display the program runs on Qt's offscreen platform; set QT_QPA_PLATFORM to measure
// another one (xcb under Xvfb, for instance).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One start's figures; shownMs stays negative until the "shown" line arrives, and both runOnce and
// main treat a negative value as the window never being reported.
struct Sample {
    double shownMs = -1;
    long peakKiB = 0;
};

// Forks and execs the program with --quit-when-shown, reads its standard output through a pipe
// until end of file, and records the elapsed time when "shown\n" first appears; returns true only
// if the child exited with status 0 and the line was seen.
bool runOnce(const char* program, Sample& sample) {
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    // The clock starts before fork, so the figure includes process creation and exec as well as
    // the program's own start-up.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // In the child, only the pipe's write end stays open, and it becomes standard output.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program, program, "--quit-when-shown", static_cast<char*>(nullptr));
        // _exit skips the atexit handlers and stdio buffers copied from the parent by fork; status
        // 127 makes the parent's check fail.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or read would never see end of file while
    // the child runs.
    close(out[1]);
    std::string seen;
    char buffer[256];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<std::size_t>(got));
        // The search covers all the text gathered so far, so a "shown" line split across two reads
        // is still found.
        if (sample.shownMs < 0 && seen.find("shown\n") != std::string::npos) {
            sample.shownMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and fills in its resource usage, which holds the peak resident set
    // read below.
    if (wait4(child, &status, 0, &usage) != child) {
        return false;
    }
    sample.peakKiB = usage.ru_maxrss; // kilobytes on Linux
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && sample.shownMs >= 0;
}

} // namespace

int main(int argc, char** argv) {
    // A non-numeric or non-positive count becomes 1 run; with no argument there are 5.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* program = argc > 2 ? argv[2] : KORMALT_PROGRAM;
    // Offscreen is chosen only when no platform is set and neither an X11 nor a Wayland display
    // exists; setenv runs before any fork, so every child inherits it.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::printf("program: %s (platform %s)\n", program,
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default");
    std::vector<Sample> samples;
    for (int i = 0; i < runs; ++i) {
        Sample s;
        if (!runOnce(program, s)) {
            std::fprintf(stderr, "run %d: the program did not report its window\n", i + 1);
            // One failed start ends the whole benchmark with status 1.
            return 1;
        }
        std::printf("run %d: window shown after %.1f ms, peak memory %.1f MB\n", i + 1, s.shownMs,
                    static_cast<double>(s.peakKiB) / 1024.0);
        samples.push_back(s);
    }
    std::vector<double> times;
    long peak = 0;
    for (const Sample& s : samples) {
        times.push_back(s.shownMs);
        peak = std::max(peak, s.peakKiB);
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up to the first shown window: median %.1f ms, best %.1f ms, worst %.1f ms "
                "(aim: under 500 ms)\n",
                times[times.size() / 2], times.front(), times.back());
    std::printf("peak memory: %.1f MB (aim: under 100 MB)\n", static_cast<double>(peak) / 1024.0);
    return 0;
}
