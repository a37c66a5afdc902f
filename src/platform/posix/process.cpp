// Child processes on POSIX systems: posix_spawn with an argument vector, never a shell, so no
// text in the arguments can change what is run.

#include "platform/process.hpp"

#include "platform/errors.hpp"

#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace kormalt::platform {

ProcessResult runProcess(const ProcessStart& start) {
    ProcessResult result;
    std::vector<std::string> argv_storage;
    argv_storage.reserve(start.args.size() + 1);
    argv_storage.push_back(start.program.native());
    for (const auto& arg : start.args) {
        argv_storage.push_back(arg);
    }
    std::vector<char*> argv;
    argv.reserve(argv_storage.size() + 1);
    for (auto& arg : argv_storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0) {
        result.errorText = systemErrorText(rc);
        return result;
    }
    if (!start.workingFolder.empty()) {
        rc = posix_spawn_file_actions_addchdir_np(&actions, start.workingFolder.c_str());
        if (rc != 0) {
            posix_spawn_file_actions_destroy(&actions);
            result.errorText = systemErrorText(rc);
            return result;
        }
    }
    pid_t pid = 0;
    rc = posix_spawn(&pid, start.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.errorText = systemErrorText(rc);
        return result;
    }
    result.started = true;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.errorText = systemErrorText(errno);
            return result;
        }
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // As shells report it: a child ended by a signal has no exit status of its own.
        result.exitCode = 128 + WTERMSIG(status);
    }
    return result;
}

} // namespace kormalt::platform
