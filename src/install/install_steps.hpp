#pragma once

// Carries out an install or uninstall plan (install_plan.hpp) over the platform's safe writer:
// every file written whole under a temporary name and renamed into place, every removal checked
// against the hash the plan expects, no link ever followed. The one place where an install
// changes the disk.

#include "install/install_plan.hpp"
#include "platform/platform.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::install {

// For tests: called before each step that changes the disk, with a short name of it ("write",
// "write-begun", "write-whole", "remove", "folder", ...), so that a test can end the run at any
// point (a child process that ends itself there, as a kill would). Empty: none.
void setStepHookForTests(std::function<void(std::string_view step)> hook);

// What a run ended early leaves of the program's own: the writer's temporary files, and the
// backup folders that hold nothing but folders.
struct Leftovers {
    std::vector<std::filesystem::path> temporaryFiles;
    std::vector<std::filesystem::path> emptyTrees; // removed where nothing but folders is in them
};

// Removes what it can of them; how many files went.
std::size_t removeLeftovers(const Leftovers& leftovers);

// Removes the folder when it is a real, empty folder; never follows a link.
bool removeIfEmpty(const std::filesystem::path& folder);
// Removes the empty folders inside `folder`, deepest first, and then `folder` itself if empty.
void removeEmptyTree(const std::filesystem::path& folder);

// `relative` under `root`, its parts between '/'.
std::filesystem::path under(const std::filesystem::path& root, std::string_view relative);

struct InstallDone {
    std::vector<std::string> written;
    std::vector<std::string> backedUp;
    std::optional<platform::FileError> error; // set: the install failed and was put back
    std::string errorText;                    // a failure that was no file error
    std::vector<std::filesystem::path> notUndone;
};

// Writes the record into `backupFolder` (made already), then each file, its copy first. A
// failure puts back what was changed; the record and copies go once nothing is left to put
// back.
InstallDone executeInstall(const InstallPlan& plan, const std::filesystem::path& game,
                           const std::filesystem::path& backupFolder);

struct FoundRecord {
    std::filesystem::path folder; // the record's folder under kormalt-backup
    std::filesystem::path file;
};

struct UninstallDone {
    Problem problem = Problem::None; // None: every step done
    std::filesystem::path path;
    std::optional<platform::FileError> error;
};

// `records[i]` is where the plan's record i lies.
UninstallDone executeUninstall(const UninstallPlan& plan, const std::filesystem::path& game,
                               const std::vector<FoundRecord>& records);

} // namespace kormalt::install
