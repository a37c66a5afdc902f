// One run per folder on Windows: LockFileEx on a lock file in the folder, opened with full
// sharing so that a second run can open it and learn at once that it is locked. The system
// drops the lock with the handle, also when the process dies; the handle is not inherited.

#include "platform/folder_lock.hpp"

#include "platform/detail/file_work.hpp"
#include "platform/errors.hpp"

#include <chrono>
#include <thread>
#include <windows.h>

namespace fs = std::filesystem;

namespace kormalt::platform {

namespace {

fs::path fullPath(const fs::path& path) {
    std::error_code ec;
    auto full = fs::absolute(path, ec);
    return ec ? path : full.make_preferred();
}

bool deletePending(HANDLE file) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

} // namespace

FolderLock FolderLock::tryLock(const fs::path& folder) {
    FolderLock lock;
    lock.m_lockFile = fullPath(folder) / std::string(kFolderLockFileName);
    // A holder marks the file for removal as it lets go. Until its handle is closed, the file
    // cannot be opened (access denied), and whoever had opened it already finds it marked;
    // both moments pass at once, so both are tried again after a short wait.
    for (int attempt = 0;; ++attempt) {
        const bool lastAttempt = attempt >= 50;
        const HANDLE file =
            CreateFileW(lock.m_lockFile.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_ACCESS_DENIED && !lastAttempt &&
                GetFileAttributesW(lock.m_lockFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            lock.m_error = fileError(FileOperation::Lock, folder, static_cast<int>(code));
            return lock;
        }
        if (GetFileType(file) != FILE_TYPE_DISK) {
            CloseHandle(file);
            lock.m_error =
                detail::makeFileError(FileOperation::Lock, folder, FileFault::IsADevice, 0);
            return lock;
        }
        OVERLAPPED whole{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                        &whole)) {
            const DWORD code = GetLastError();
            CloseHandle(file);
            if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
                lock.m_outcome = Outcome::Busy;
            } else {
                lock.m_error = fileError(FileOperation::Lock, folder, static_cast<int>(code));
            }
            return lock;
        }
        if (deletePending(file) && !lastAttempt) {
            OVERLAPPED again{};
            UnlockFileEx(file, 0, 1, 0, &again);
            CloseHandle(file);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        lock.m_handle = reinterpret_cast<std::intptr_t>(file);
        lock.m_outcome = Outcome::Held;
        return lock;
    }
}

void FolderLock::release() noexcept {
    if (m_outcome != Outcome::Held) {
        return;
    }
    const HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    // Marked for removal while still held, so that no other run takes a file that is going.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, 1, 0, &whole);
    CloseHandle(file);
    m_handle = -1;
    m_outcome = Outcome::Released;
}

} // namespace kormalt::platform
