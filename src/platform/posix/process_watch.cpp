// The watched child start on POSIX systems: posix_spawn with the child's standard output and
// standard error on pipes of their own, read with poll so that a stop request is seen at once.

#include "platform/detail/line_splitter.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kormalt::platform {

namespace {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    void adopt(int fd) {
        reset();
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

using detail::LineSplitter;

bool makePipe(Fd& readEnd, Fd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.adopt(fds[0]);
    writeEnd.adopt(fds[1]);
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return true;
}

// Reads what is there without blocking; false once the writer has closed its end.
bool drain(Fd& fd, LineSplitter& lines) {
    std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got > 0) {
            lines.feed(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        fd.reset();
        return false;
    }
}

int statusToExitCode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return statusToExitCode(status);
}

// A stopped child first gets SIGTERM, so that it can remove its unfinished files and say what
// it was doing; only one that is still there after this long gets SIGKILL.
constexpr std::chrono::milliseconds kStopGrace{3000};

// Starts the child with standard input on /dev/null and, when given, standard output and error on
// the pipes' write ends; no other descriptor reaches it. 0 or the spawn's error number.
int spawnChild(const ProcessStart& start, const Fd* outWrite, const Fd* errWrite, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The converter never reads from the terminal; a closed input keeps it from waiting on one.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outWrite != nullptr && errWrite != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, outWrite->get(), 1);
        posix_spawn_file_actions_adddup2(&actions, errWrite->get(), 2);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    const std::string folder =
        start.workingFolder.empty() ? std::string() : start.workingFolder.string();
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }

    const std::string program = start.program.string();
    std::vector<std::string> argStore;
    argStore.reserve(start.args.size() + 1);
    argStore.push_back(program);
    argStore.insert(argStore.end(), start.args.begin(), start.args.end());
    std::vector<char*> argv;
    for (auto& arg : argStore) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

bool stopRequested(const ProcessWatch& watch) {
    return watch.shouldStop && watch.shouldStop();
}

// Waits for a child whose output is not captured, asking the watch between looks.
void waitUncaptured(pid_t pid, const ProcessWatch& watch, ProcessResult& result) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.exitCode = statusToExitCode(status);
            return;
        }
        if (done < 0 && errno != EINTR) {
            return;
        }
        if (stopRequested(watch)) {
            ::kill(pid, SIGTERM);
            result.stopped = true;
            const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
            while (std::chrono::steady_clock::now() < deadline) {
                const pid_t ended = ::waitpid(pid, &status, WNOHANG);
                if (ended == pid) {
                    result.exitCode = statusToExitCode(status);
                    return;
                }
                if (ended < 0 && errno != EINTR) {
                    return;
                }
                ::usleep(10 * 1000);
            }
            ::kill(pid, SIGKILL);
            result.exitCode = waitFor(pid);
            return;
        }
        ::usleep(50 * 1000);
    }
}

// Hands on the child's lines until both pipes are closed, the child has ended or the watch stops
// it, then waits for it.
void followOutput(pid_t pid, Fd& outRead, Fd& errRead, const ProcessWatch& watch,
                  ProcessResult& result) {
    LineSplitter outLines(watch, false);
    LineSplitter errLines(watch, true);
    bool exited = false;
    int status = 0;
    std::chrono::steady_clock::time_point killAt;
    while (outRead.get() >= 0 || errRead.get() >= 0) {
        std::array<pollfd, 2> fds{{{outRead.get(), POLLIN, 0}, {errRead.get(), POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), 100);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (outRead.get() >= 0 && (fds[0].revents != 0)) {
            drain(outRead, outLines);
        }
        if (errRead.get() >= 0 && (fds[1].revents != 0)) {
            drain(errRead, errLines);
        }
        // The child's last lines still come in while it ends.
        if (!result.stopped && stopRequested(watch)) {
            ::kill(pid, SIGTERM);
            result.stopped = true;
            killAt = std::chrono::steady_clock::now() + kStopGrace;
        }
        if (result.stopped && std::chrono::steady_clock::now() >= killAt) {
            ::kill(pid, SIGKILL);
            break;
        }
        // A grandchild may hold the pipes open after the child itself has ended.
        if (!exited && ready == 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            if (outRead.get() >= 0) {
                drain(outRead, outLines);
            }
            if (errRead.get() >= 0) {
                drain(errRead, errLines);
            }
            break;
        }
    }
    outLines.finish();
    errLines.finish();
    result.exitCode = exited ? statusToExitCode(status) : waitFor(pid);
}

} // namespace

ProcessResult runProcessWatched(const ProcessStart& start, const ProcessWatch& watch) {
    ProcessResult result;
    const bool capture = static_cast<bool>(watch.onOutputLine);

    Fd outRead, outWrite, errRead, errWrite;
    if (capture && (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite))) {
        result.errorText = systemErrorText(errno);
        return result;
    }
    pid_t pid = -1;
    const int spawnError =
        spawnChild(start, capture ? &outWrite : nullptr, capture ? &errWrite : nullptr, pid);
    if (spawnError != 0) {
        result.errorText = systemErrorText(spawnError);
        return result;
    }
    result.started = true;
    // Only the child keeps the write ends, so that the pipes close when it ends.
    outWrite.reset();
    errWrite.reset();

    if (capture) {
        followOutput(pid, outRead, errRead, watch, result);
    } else {
        waitUncaptured(pid, watch, result);
    }
    return result;
}

} // namespace kormalt::platform
