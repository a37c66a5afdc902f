#include "install/install_steps.hpp"

#include "text/path_parts.hpp"

#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::install {

namespace {

// Far above any file a build writes or an install replaces; a larger one is no file of ours.
constexpr std::uint64_t kFileLimit = std::uint64_t{64} << 20;

std::mutex g_hookMutex;
std::function<void(std::string_view)> g_hook;

void at(std::string_view step) {
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) {
        hook(step);
    }
}

bool isRealFolder(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return fs::is_directory(status) && !fs::is_symlink(status) && !platform::isLink(path);
}

// The safe writer with a step before it starts, one half-way and one before the rename, so that
// a run ended there leaves what a kill would: a temporary file beside the target.
platform::WrittenFile write(const fs::path& path, std::string_view bytes,
                            platform::FileWriter::Mode mode) {
    at("write");
    platform::FileWriter writer(path, mode);
    writer.write(bytes.substr(0, bytes.size() / 2));
    at("write-begun");
    writer.write(bytes.substr(bytes.size() / 2));
    at("write-whole");
    return writer.commit();
}

void makeFolders(const fs::path& folder) {
    if (!isRealFolder(folder)) {
        at("folder");
    }
    platform::createFolders(folder);
}

platform::RemoveOutcome removeWithHash(const fs::path& path, const std::string& sha256,
                                       std::optional<platform::FileError>& failure) {
    at("remove");
    return platform::removeFileWithHash(path, sha256, failure);
}

platform::RemoveOutcome removeWritten(const platform::WrittenFile& file) {
    at("remove");
    return platform::removeWrittenFile(file);
}

} // namespace

void setStepHookForTests(std::function<void(std::string_view step)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

fs::path under(const fs::path& root, std::string_view relative) {
    fs::path path = root;
    for (const std::string_view part : text::pathParts(relative)) {
        path /= platform::pathFromUtf8(part);
    }
    return path;
}

bool removeIfEmpty(const fs::path& folder) {
    if (!isRealFolder(folder)) {
        return false;
    }
    std::error_code ec;
    if (!fs::is_empty(folder, ec) || ec) {
        return false;
    }
    at("folder-remove");
    return fs::remove(folder, ec) && !ec;
}

void removeEmptyTree(const fs::path& folder) {
    if (!isRealFolder(folder)) {
        return;
    }
    std::vector<fs::path> inside;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (isRealFolder(it->path())) {
            inside.push_back(it->path());
        }
    }
    for (const auto& sub : inside) {
        removeEmptyTree(sub);
    }
    removeIfEmpty(folder);
}

std::size_t removeLeftovers(const Leftovers& leftovers) {
    std::size_t removed = 0;
    for (const fs::path& file : leftovers.temporaryFiles) {
        try {
            std::optional<platform::FileError> failure;
            if (removeWithHash(file, platform::fileSha256Hex(file), failure) ==
                platform::RemoveOutcome::Removed) {
                ++removed;
            }
        } catch (const platform::Error&) {
            // Gone meanwhile, or unreadable: it stays for the next run.
        }
    }
    for (const fs::path& folder : leftovers.emptyTrees) {
        removeEmptyTree(folder);
    }
    return removed;
}

namespace {

// What an install has done so far, so that a failure can put the game folder back.
struct InstallProgress {
    fs::path backupFolder;
    std::optional<platform::WrittenFile> record;
    std::vector<platform::WrittenFile> copies;
    std::vector<std::pair<const PlannedWrite*, platform::WrittenFile>> written;
};

// Puts back what the install changed; the paths it could not put back.
std::vector<fs::path> undoInstall(InstallProgress& done, const fs::path& game,
                                  const std::vector<std::string>& folders) {
    std::vector<fs::path> notUndone;
    for (auto it = done.written.rbegin(); it != done.written.rend(); ++it) {
        const PlannedWrite& file = *it->first;
        const fs::path target = under(game, file.relative);
        try {
            if (file.replaced) {
                write(target, *file.replaced, platform::FileWriter::Mode::Replace);
            } else if (removeWritten(it->second) == platform::RemoveOutcome::Failed) {
                notUndone.push_back(target);
            }
        } catch (const std::exception&) {
            notUndone.push_back(target);
        }
    }
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        removeIfEmpty(under(game, *it));
    }
    if (!notUndone.empty()) {
        // The record and the copies stay, so that an uninstall can finish the job.
        return notUndone;
    }
    for (const auto& copy : done.copies) {
        removeWritten(copy);
    }
    if (done.record) {
        removeWritten(*done.record);
    }
    removeEmptyTree(done.backupFolder);
    return notUndone;
}

} // namespace

InstallDone executeInstall(const InstallPlan& plan, const fs::path& game,
                           const fs::path& backupFolder) {
    InstallDone result;
    InstallProgress done;
    done.backupFolder = backupFolder;
    try {
        // The record comes first: should the program be stopped half-way, an uninstall knows
        // every file this install may have touched.
        done.record = write(backupFolder / platform::pathFromUtf8(kRecordFileName),
                            formatRecord(plan.record), platform::FileWriter::Mode::CreateNew);
        for (const PlannedWrite& file : plan.writes) {
            if (file.replaced) {
                const fs::path copy = under(backupFolder, file.relative);
                makeFolders(copy.parent_path());
                done.copies.push_back(
                    write(copy, *file.replaced, platform::FileWriter::Mode::CreateNew));
                result.backedUp.push_back(file.relative);
            }
            const fs::path target = under(game, file.relative);
            makeFolders(target.parent_path());
            done.written.emplace_back(
                &file, write(target, file.bytes, platform::FileWriter::Mode::Replace));
            result.written.push_back(file.relative);
        }
    } catch (const std::exception& error) {
        if (const auto* file = dynamic_cast<const platform::FileError*>(&error)) {
            result.error = *file;
        } else {
            result.errorText = error.what();
        }
        result.notUndone = undoInstall(done, game, plan.record.folders);
        result.written.clear();
        result.backedUp.clear();
    }
    return result;
}

namespace {

UninstallDone stopped(Problem problem, fs::path path,
                      std::optional<platform::FileError> error = std::nullopt) {
    return {problem, std::move(path), std::move(error)};
}

// Puts the copy back over the file the install wrote and lets the copy go; nullopt when done.
std::optional<UninstallDone> restore(const fs::path& target, const fs::path& copy,
                                     const UninstallStep& step) {
    const std::string bytes = platform::readFileBytes(copy, kFileLimit);
    if (platform::sha256Hex(bytes) != step.sha256) {
        return stopped(Problem::CopyNotTheSaved, copy);
    }
    if (platform::fileSha256Hex(target) != step.expected) {
        return std::nullopt; // changed since it was looked at: it stays, and so does the copy
    }
    write(target, bytes, platform::FileWriter::Mode::Replace);
    std::optional<platform::FileError> failure;
    removeWithHash(copy, step.sha256, failure);
    return std::nullopt;
}

std::optional<UninstallDone> carryOut(const UninstallStep& step, const fs::path& game,
                                      const FoundRecord& record) {
    using Kind = UninstallStep::Kind;
    const fs::path target = under(game, step.path);
    const fs::path copy = under(record.folder, step.path);
    std::optional<platform::FileError> failure;
    switch (step.kind) {
    case Kind::Restore:
        return restore(target, copy, step);
    case Kind::RemoveCopy:
        removeWithHash(copy, step.sha256, failure);
        return std::nullopt;
    case Kind::RemoveFile:
        if (removeWithHash(target, step.sha256, failure) == platform::RemoveOutcome::Failed) {
            return stopped(Problem::FileNotRemoved, target, failure);
        }
        return std::nullopt;
    case Kind::RemoveFolderIfEmpty:
        removeIfEmpty(target);
        return std::nullopt;
    case Kind::RemoveRecord:
        if (removeWithHash(record.file, platform::fileSha256Hex(record.file), failure) ==
            platform::RemoveOutcome::Failed) {
            return stopped(Problem::RecordNotRemoved, record.file, failure);
        }
        removeEmptyTree(record.folder);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

UninstallDone executeUninstall(const UninstallPlan& plan, const fs::path& game,
                               const std::vector<FoundRecord>& records) {
    try {
        for (const UninstallStep& step : plan.steps) {
            if (auto stop = carryOut(step, game, records[step.record])) {
                return *stop;
            }
        }
    } catch (const platform::FileError& error) {
        return stopped(Problem::UninstallStopped, error.path(), error);
    }
    return {};
}

} // namespace kormalt::install
