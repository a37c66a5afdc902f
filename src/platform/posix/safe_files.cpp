// Whole-or-nothing writes, regular-file reads and checked removals on POSIX systems.
//
// The writer works relative to a descriptor of the target's folder, so that every step (the
// look at the target, the temporary file, the rename) happens in that one folder even if a name
// on the path to it is changed meanwhile.

#include "platform/safe_files.hpp"

#include "platform/detail/file_work.hpp"
#include "platform/detail/writer_system.hpp"
#include "platform/files.hpp"
#include "platform/hashing.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kormalt::platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// What stands at a name instead of a regular file; nullopt for a regular file or a link.
std::optional<FileFault> notARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return FileFault::IsAFolder;
    }
    if (S_ISFIFO(mode)) {
        return FileFault::IsAPipe;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileFault::IsADevice;
    }
    if (S_ISSOCK(mode)) {
        return FileFault::IsASocket;
    }
    return std::nullopt;
}

// Opens a regular file for reading. What is no regular file is named from its stat, before any
// open, so that a device is never opened and a FIFO never waited on; O_NONBLOCK covers the file
// being swapped for a FIFO between the two looks, and is cleared once the file is known.
int openRegularFile(const fs::path& path, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0) {
        throw fileError(FileOperation::Read, path, errno);
    }
    if (const auto kind = notARegularFile(st.st_mode)) {
        throw detail::makeFileError(FileOperation::Read, path, *kind, 0);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        throw fileError(FileOperation::Read, path, errno);
    }
    Descriptor guard(fd);
    if (::fstat(fd, &st) != 0) {
        throw fileError(FileOperation::Read, path, errno);
    }
    if (const auto kind = notARegularFile(st.st_mode)) {
        throw detail::makeFileError(FileOperation::Read, path, *kind, 0);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throw fileError(FileOperation::Read, path, errno);
    }
    return guard.release();
}

// Reads the open file in pieces, handing each to `take`; false when reading failed (errno).
template <typename Take> bool readPieces(int fd, Take&& take) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        take(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

std::int64_t modifiedTime(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Moves `from` to `to` in one folder, but never over anything that holds the name.
bool renameWithoutReplacing(int folder, const char* from, const char* to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return false;
    }
#endif
    // File systems without the flag: a second name made by link() fails when the name is taken,
    // as creating a file exclusively does.
    if (::linkat(folder, from, folder, to, 0) != 0) {
        return false;
    }
    ::unlinkat(folder, from, 0);
    return true;
}

// The removal shared by both checked forms: the name must hold a regular file whose content has
// the hash, and, when `identity` is given, which is that very file.
RemoveOutcome removeCheckedAs(const fs::path& path, const WrittenFile* identity,
                              const std::string& sha256) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? RemoveOutcome::Missing : RemoveOutcome::Failed;
    }
    if (!S_ISREG(named.st_mode)) {
        return RemoveOutcome::Different;
    }
    auto sameFile = [](const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    };
    if (identity != nullptr && (static_cast<std::uint64_t>(named.st_dev) != identity->volume ||
                                static_cast<std::uint64_t>(named.st_ino) != identity->fileNumber ||
                                modifiedTime(named) != identity->modified ||
                                static_cast<std::uint64_t>(named.st_size) != identity->size)) {
        return RemoveOutcome::Different;
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return RemoveOutcome::Missing;
        }
        return errno == ELOOP ? RemoveOutcome::Different : RemoveOutcome::Failed;
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
        return RemoveOutcome::Failed;
    }
    if (!sameFile(opened, named)) {
        return RemoveOutcome::Different;
    }
    Sha256 hash;
    if (!readPieces(fd.get(), [&](std::string_view piece) { hash.update(piece); })) {
        return RemoveOutcome::Failed;
    }
    if (hash.finishHex() != sha256) {
        return RemoveOutcome::Different;
    }
    // One more look right before the name goes: a file put in its place meanwhile stays.
    struct stat last {};
    if (::lstat(path.c_str(), &last) != 0) {
        return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::Failed;
    }
    if (!sameFile(last, opened)) {
        return RemoveOutcome::Different;
    }
    if (writeFaultAt(WriteStep::remove, path, 0).fault == WriteFault::noPermission) {
        errno = EACCES;
        return RemoveOutcome::Failed;
    }
    if (::unlink(path.c_str()) != 0) {
        return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::Failed;
    }
    return RemoveOutcome::Removed;
}

} // namespace

namespace detail {

// removeCheckedAs with the cause of a failure: errno at the failing call, as a FileError.
RemoveOutcome removeChecked(const fs::path& path, const WrittenFile* identity,
                            const std::string& sha256, std::optional<FileError>* failure) {
    errno = 0;
    const RemoveOutcome outcome = removeCheckedAs(path, identity, sha256);
    if (outcome == RemoveOutcome::Failed && failure != nullptr) {
        *failure = fileError(FileOperation::Remove, path, errno != 0 ? errno : EIO);
    }
    return outcome;
}

fs::path pathForMessages(const fs::path& path) {
    return path;
}

int systemCodeOfFault(FileFault fault) {
    switch (fault) {
    case FileFault::NotFound:
        return ENOENT;
    case FileFault::NoPermission:
        return EACCES;
    case FileFault::ReadOnlyFileSystem:
        return EROFS;
    case FileFault::NotAFolder:
        return ENOTDIR;
    case FileFault::IsAFolder:
        return EISDIR;
    case FileFault::NameTooLong:
        return ENAMETOOLONG;
    case FileFault::NoSpace:
        return ENOSPC;
    case FileFault::InUse:
        return EBUSY;
    case FileFault::AlreadyExists:
        return EEXIST;
    case FileFault::TooLarge:
        return EFBIG;
    default:
        return EIO;
    }
}

bool writeStandardError(const char* data, std::size_t size) noexcept {
    while (size > 0) {
        const ssize_t put = ::write(STDERR_FILENO, data, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool showErrorBox(const char*, const char*) noexcept {
    return false;
}

} // namespace detail

FileFault faultOfSystemError(int code) {
    switch (code) {
    case ENOENT:
        return FileFault::NotFound;
    case EACCES:
    case EPERM:
        return FileFault::NoPermission;
    case EROFS:
        return FileFault::ReadOnlyFileSystem;
    case ENOTDIR:
        return FileFault::NotAFolder;
    case EISDIR:
        return FileFault::IsAFolder;
    case ENAMETOOLONG:
        return FileFault::NameTooLong;
    case ENOSPC:
    case EDQUOT:
        return FileFault::NoSpace;
    case EBUSY:
    case ETXTBSY:
        return FileFault::InUse;
    case EEXIST:
        return FileFault::AlreadyExists;
    default:
        return FileFault::Other;
    }
}

std::string readFileBytes(const fs::path& path, std::uint64_t maxBytes) {
    struct stat st {};
    Descriptor fd(openRegularFile(path, st));
    auto tooLarge = [&] {
        return detail::makeFileError(FileOperation::Read, path, FileFault::TooLarge, 0, maxBytes);
    };
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        throw tooLarge();
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    const bool read = readPieces(fd.get(), [&](std::string_view piece) {
        // The file may grow while it is read, and some files tell no size at all.
        if (piece.size() > maxBytes - bytes.size()) {
            throw tooLarge();
        }
        bytes.append(piece);
    });
    if (!read) {
        throw fileError(FileOperation::Read, path, errno);
    }
    return bytes;
}

std::string fileSha256Hex(const fs::path& path) {
    struct stat st {};
    Descriptor fd(openRegularFile(path, st));
    Sha256 hash;
    if (!readPieces(fd.get(), [&](std::string_view piece) { hash.update(piece); })) {
        throw fileError(FileOperation::Read, path, errno);
    }
    return hash.finishHex();
}

namespace detail {

WriterSystem::~WriterSystem() {
    close();
    if (m_unnamed >= 0) {
        ::close(static_cast<int>(m_unnamed));
    }
    if (m_folder >= 0) {
        ::close(static_cast<int>(m_folder));
    }
}

int WriterSystem::open(const fs::path& target) {
    m_target = target;
    m_name = target.filename().native();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES) {
        // A folder one may write into but not list.
        fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
#endif
    if (fd < 0) {
        return errno;
    }
    m_folder = fd;
    return 0;
}

TargetLook WriterSystem::look() {
    TargetLook look;
    const int folder = static_cast<int>(m_folder);
    struct stat st {};
    if (::fstatat(folder, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        look.code = errno == ENOENT ? 0 : errno;
        return look;
    }
    look.exists = true;
    look.notAFile = notARegularFile(st.st_mode);
    if (S_ISREG(st.st_mode)) {
        // A file without any write permission is marked read-only, also for the superuser, who
        // could write it; one this user may not write refuses too.
        look.readOnly =
            (st.st_mode & 0222) == 0 || ::faccessat(folder, m_name.c_str(), W_OK, AT_EACCESS) != 0;
        m_keptPermissions = st.st_mode & 0777;
    }
    return look;
}

int WriterSystem::create(const std::string& name) {
    const int fd = ::openat(static_cast<int>(m_folder), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    m_file = fd;
    m_temporary = name;
    m_temporaryPath = m_target.has_parent_path() ? m_target.parent_path() / name : fs::path(name);
    return 0;
}

namespace {

// Whether linkat may name an open file by its descriptor alone (AT_EMPTY_PATH), which takes a
// privilege on most systems; without it the descriptor's entry in /proc names it. Once refused,
// it is not asked again.
std::atomic<bool> g_emptyPathRefused{false};

// Gives the unnamed open file `fd` the name `name` in `folder`, never over anything there.
int linkUnnamed(int fd, int folder, const char* name) {
#ifdef AT_EMPTY_PATH
    if (!g_emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) {
            return 0;
        }
        if (errno != ENOENT && errno != EPERM && errno != EACCES && errno != EINVAL) {
            return errno;
        }
        g_emptyPathRefused.store(true, std::memory_order_relaxed);
    }
#endif
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Whether this process can name unnamed files through /proc, asked once.
bool procNamesDescriptors() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

} // namespace

int WriterSystem::createUnnamed() {
#ifdef O_TMPFILE
    if (!procNamesDescriptors() && g_emptyPathRefused.load(std::memory_order_relaxed)) {
        return ENOTSUP;
    }
    const int fd =
        ::openat(static_cast<int>(m_folder), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    m_file = fd;
    m_withoutName = true;
    return 0;
#else
    return ENOTSUP;
#endif
}

bool WriterSystem::nameTaken(int code) {
    return code == EEXIST;
}

int WriterSystem::stoppingCode() {
    return EINTR;
}

namespace {

// One write through `call`, tried again when a signal cut it short before it began.
template <typename Call> int writeOnce(Call&& call, std::size_t& put) {
    for (;;) {
        const ssize_t n = call();
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        put = static_cast<std::size_t>(n);
        return n == 0 ? ENOSPC : 0;
    }
}

} // namespace

int WriterSystem::write(const char* data, std::size_t size, std::size_t& put) {
    return writeOnce([&] { return ::write(static_cast<int>(m_file), data, size); }, put);
}

int WriterSystem::writeAt(std::uint64_t offset, const char* data, std::size_t size,
                          std::size_t& put) {
    return writeOnce(
        [&] { return ::pwrite(static_cast<int>(m_file), data, size, static_cast<off_t>(offset)); },
        put);
}

int WriterSystem::flush() {
    return ::fsync(static_cast<int>(m_file)) == 0 ? 0 : errno;
}

int WriterSystem::identify(WrittenFile& file) {
    if (m_keptPermissions) {
        // A mode the user set stays; failing to keep it is no reason to lose the content.
        (void)::fchmod(static_cast<int>(m_file), *m_keptPermissions);
    }
    struct stat st {};
    if (::fstat(static_cast<int>(m_file), &st) != 0) {
        return errno;
    }
    file.volume = static_cast<std::uint64_t>(st.st_dev);
    file.fileNumber = static_cast<std::uint64_t>(st.st_ino);
    file.modified = modifiedTime(st);
    return 0;
}

int WriterSystem::close() {
    if (m_file < 0) {
        return 0;
    }
    const int fd = static_cast<int>(m_file);
    m_file = -1;
    if (m_withoutName && m_unnamed < 0) {
        // A file without a name is only reached through its descriptor: a copy of it stays open
        // until the file is named, while closing this one still tells of a late write failure.
        m_unnamed = ::dup(fd);
        if (m_unnamed < 0) {
            const int code = errno;
            ::close(fd);
            return code;
        }
    }
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

int WriterSystem::moveIntoPlace(bool replace, bool) {
    const int folder = static_cast<int>(m_folder);
    if (m_unnamed >= 0) {
        const int file = static_cast<int>(m_unnamed);
        int code = linkUnnamed(file, folder, m_name.c_str());
        if (code == EEXIST && replace) {
            // Something came to the name after all: the file is named as a temporary one, which
            // then replaces it as every other write does.
            const std::string temporary = temporaryName();
            code = linkUnnamed(file, folder, temporary.c_str());
            if (code == 0 && ::renameat(folder, temporary.c_str(), folder, m_name.c_str()) != 0) {
                code = errno;
                ::unlinkat(folder, temporary.c_str(), 0);
            }
        }
        ::close(file);
        m_unnamed = -1;
        m_withoutName = false;
        return code;
    }
    const bool moved = replace
                           ? ::renameat(folder, m_temporary.c_str(), folder, m_name.c_str()) == 0
                           : renameWithoutReplacing(folder, m_temporary.c_str(), m_name.c_str());
    if (!moved) {
        return errno;
    }
    m_temporary.clear();
    return 0;
}

void WriterSystem::settle(WrittenFile&, bool flushed) noexcept {
    // The rename itself reaches the disk with the folder; some file systems cannot flush a
    // folder, and the file is in place either way.
    if (flushed) {
        (void)::fsync(static_cast<int>(m_folder));
    }
}

void WriterSystem::removeTemporary() noexcept {
    // A file without a name is gone with its last descriptor.
    if (m_unnamed >= 0) {
        ::close(static_cast<int>(m_unnamed));
        m_unnamed = -1;
    }
    m_withoutName = false;
    if (!m_temporary.empty() && m_folder >= 0) {
        ::unlinkat(static_cast<int>(m_folder), m_temporary.c_str(), 0);
    }
    m_temporary.clear();
}

} // namespace detail

ReadableFile::ReadableFile(const fs::path& path) {
    struct stat st {};
    const int fd = openRegularFile(path, st);
    m_handle = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

ReadableFile::~ReadableFile() {
    if (m_handle >= 0) {
        ::close(static_cast<int>(m_handle));
    }
}

bool ReadableFile::readAt(std::uint64_t offset, void* destination, std::size_t length) const {
    if (offset > m_size || length > m_size - offset) {
        return false;
    }
    auto* out = static_cast<char*>(destination);
    while (length > 0) {
        const ssize_t n =
            ::pread(static_cast<int>(m_handle), out, length, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false; // the file shrank under us
        }
        out += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace kormalt::platform
