#pragma once

// Starting child programs and following them until they end.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kormalt::platform {

struct ProcessStart {
    std::filesystem::path program;       // the executable to start
    std::string commandLine;             // the full command line, as Windows hands it to the child
    std::vector<std::string> args;       // the arguments that line stands for (used where there is
                                         // no raw command line), without the program name
    std::filesystem::path workingFolder; // empty: the caller's current folder
    bool hideWindow = false;             // no console window for the child (Windows)
};

struct ProcessResult {
    bool started = false;  // false: the start failed, see errorText
    int exitCode = -1;     // the child's exit status once it has ended
    std::string errorText; // the system's text when the start failed
    bool stopped = false;  // ended early because the watcher asked for it
};

// Starts a child and waits until it ends.
ProcessResult runProcess(const ProcessStart& start);

// What a caller that follows a long-running child needs beyond runProcess.
struct ProcessWatch {
    // Each line the child writes (UTF-8 as written, line end dropped); `isError`: it came from
    // standard error. Empty: the child's output is not captured.
    std::function<void(const std::string& line, bool isError)> onOutputLine;
    // Asked several times a second while the child runs; true ends the child at once.
    std::function<bool()> shouldStop;
};

// Starts a child like runProcess and waits until it ends or the watch stops it. Only the child's
// output pipes are handed down to it, no other handle.
ProcessResult runProcessWatched(const ProcessStart& start, const ProcessWatch& watch);

} // namespace kormalt::platform
