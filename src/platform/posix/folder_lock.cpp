// One run per folder on POSIX systems: flock on a lock file in the folder. The lock belongs to
// the open file, so the system drops it with the last descriptor, also when the process dies;
// the descriptor is close-on-exec, so no child started meanwhile keeps it.

#include "platform/folder_lock.hpp"

#include "platform/detail/file_work.hpp"
#include "platform/errors.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kormalt::platform {

FolderLock FolderLock::tryLock(const fs::path& folder) {
    FolderLock lock;
    lock.m_lockFile = folder / std::string(kFolderLockFileName);
    // A holder removes the file as it lets go; whoever opened that file just before then holds
    // a name that no longer leads to it, sees so, and starts again with the new file.
    for (int attempt = 0; attempt < 32; ++attempt) {
        const int fd =
            ::open(lock.m_lockFile.c_str(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0) {
            lock.m_error = fileError(FileOperation::Lock, folder, errno);
            return lock;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            lock.m_error = fileError(FileOperation::Lock, folder, errno);
            ::close(fd);
            return lock;
        }
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            lock.m_error = detail::makeFileError(
                FileOperation::Lock, folder,
                S_ISFIFO(opened.st_mode) ? FileFault::IsAPipe : FileFault::IsADevice, 0);
            return lock;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EINTR) {
                continue;
            }
            if (code == EWOULDBLOCK || code == EAGAIN) {
                lock.m_outcome = Outcome::Busy;
            } else {
                lock.m_error = fileError(FileOperation::Lock, folder, code);
            }
            return lock;
        }
        struct stat named {};
        if (::lstat(lock.m_lockFile.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            lock.m_handle = fd;
            lock.m_outcome = Outcome::Held;
            return lock;
        }
        ::close(fd);
    }
    // The file kept changing under us: other runs keep taking and leaving the folder.
    lock.m_outcome = Outcome::Busy;
    return lock;
}

void FolderLock::release() noexcept {
    if (m_outcome != Outcome::Held) {
        return;
    }
    const int fd = static_cast<int>(m_handle);
    struct stat opened {};
    struct stat named {};
    // Removed while still held, and only if the name still leads to our file.
    if (::fstat(fd, &opened) == 0 && ::lstat(m_lockFile.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
        ::unlink(m_lockFile.c_str());
    }
    ::close(fd);
    m_handle = -1;
    m_outcome = Outcome::Released;
}

} // namespace kormalt::platform
