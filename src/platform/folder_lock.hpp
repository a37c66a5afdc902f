#pragma once

// One run per folder.

#include "platform/errors.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kormalt::platform {

// An advisory lock on a folder, held by one run at a time and released by the system when the
// process ends in any way. The lock file is kFolderLockFileName directly inside the locked
// folder (POSIX: flock on it; Windows: LockFileEx on it, opened for sharing), created when the
// lock is taken and removed when it is released; a crashed run leaves the empty file, which
// the next run takes over. A build locks the folder its output folder lies in (the program's
// folder or the --output folder, never the gamedata folder it replaces), an unpack run the game
// folder; so the lock file never lies inside the output a run writes or swaps.
inline constexpr std::string_view kFolderLockFileName = ".kormalt.lock";

class FolderLock {
public:
    enum class Outcome {
        Held,     // this process holds the folder now
        Busy,     // another run holds it; nothing was changed
        Failed,   // the lock file could not be made (see error()); nothing is held
        Released, // this process held it and let it go (release() or a move)
    };

    // Tries once, at once: it never waits for another run to end.
    static FolderLock tryLock(const std::filesystem::path& folder);

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Outcome outcome() const { return m_outcome; }
    bool held() const { return m_outcome == Outcome::Held; }
    // Failed: why, as FileOperation::Lock ("Cannot lock folder "%s". %s"); empty otherwise.
    const std::optional<FileError>& error() const { return m_error; }
    // Ends the hold early (removing the lock file); the destructor does it otherwise.
    void release() noexcept;

private:
    Outcome m_outcome = Outcome::Failed;
    std::optional<FileError> m_error;
    std::filesystem::path m_lockFile;
    std::intptr_t m_handle = -1; // the descriptor or HANDLE of the lock file while held
};

} // namespace kormalt::platform
