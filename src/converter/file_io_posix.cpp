/*
 * Gives the converter its POSIX file access. Input files are opened only if they are regular
 * files, and they are read by offset. Output goes first to a uniquely named temporary file beside
 * the target, and commit closes it and renames it over the target. Each temporary name is recorded
 * in a global list before the file is created, so the stop handler set up by
 * installInterruptCleanup can delete every file still in flight and then print the note given to
 * setInterruptNote. Every write-side step first asks writeFaultAt whether a fault should be
 * simulated there.
 */
#include "converter/file_io.hpp"
#include "converter/temporary_files.hpp"
#include "converter/write_faults.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kormalt::converter {
namespace {

namespace fs = std::filesystem;

// Paths of temporary files that exist or are being created, shared by OutputFile and the stop
// handler.
detail::TemporaryFileList<char, 64, PATH_MAX> g_temporaryFiles;
// Text the stop handler writes to standard error after its sweep; filled by setInterruptNote.
detail::InterruptNote<4096> g_interruptNote;
// Gives each temporary name in this process its own number; atomic, so concurrent create calls
// never draw the same value.
std::atomic<unsigned> g_temporaryCounter{0};

// The cause of a failed system call in the program's own words.
std::string causeOf(int code) {
    // Codes with a phrase of their own are listed here; any other code, e.g. EBADF, falls back to
    // the C library's strerror text.
    switch (code) {
    case ENAMETOOLONG:
        return "the path is longer than the system allows";
    case EACCES:
    case EPERM:
        return "no permission";
    case EROFS:
        return "the file system is read-only";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case ENOENT:
        return "no such file or folder";
    case ENOSPC:
        return "no space left on the disk";
    case EDQUOT:
        return "the disk quota is used up";
    case EISDIR:
        return "a folder is in the way";
    case ELOOP:
        return "too many links in the path";
    case EIO:
        return "input/output error";
    case ENOMEM:
        return "not enough memory";
    default:
        return std::strerror(code);
    }
}

// Maps a simulated fault to the errno a real failure would set, so that causeOf words both the
// same; ioError, shortWrite and none all end as EIO.
int codeOf(WriteFault fault) {
    switch (fault) {
    case WriteFault::noSpace:
        return ENOSPC;
    case WriteFault::noPermission:
        return EACCES;
    case WriteFault::readOnlyFileSystem:
        return EROFS;
    case WriteFault::ioError:
    case WriteFault::shortWrite:
    case WriteFault::none:
        break;
    }
    return EIO;
}

// A short write is a write's matter; at the other steps it means nothing.
bool failsStep(WriteFault fault) {
    return fault != WriteFault::none && fault != WriteFault::shortWrite;
}

// What is in a name's place that a file must not replace, or nothing; `what` as in
// "a FIFO is in the way".
const char* kindOf(mode_t mode) {
    // Regular files and symbolic links fall through to nullptr: they are the kinds a file may
    // replace.
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO (named pipe)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return nullptr;
}

// Refuses a target that a rename would destroy although it is no file of ours to replace.
bool checkTarget(const fs::path& target, std::string& error) {
    // lstat, not stat, so a symbolic link is judged as itself rather than by what it points to.
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        // An absent target passes, since the rename will simply create it.
        if (errno == ENOENT) {
            return true;
        }
        error = causeOf(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        return true; // the link itself is replaced
    }
    if (const char* kind = kindOf(st.st_mode)) {
        error = std::string(kind) + " is in the way";
        return false;
    }
    // Only a file with no write bit for owner, group or others counts as read-only, whoever the
    // user is; e.g. mode 0444 is refused, while 0644 and 0200 pass.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = "a file marked read-only is in the way";
        return false;
    }
    return true;
}

// Places the temporary file in the target's folder so that the later rename stays within one file
// system. The name joins the process id and a counter, e.g. .kormalt-tmp-4321-0, then
// .kormalt-tmp-4321-1; a target with no folder part gets a bare name in the working directory.
fs::path temporaryBeside(const fs::path& target) {
    // Built once, on the first call, and reused for every later name.
    static const std::string stem = ".kormalt-tmp-" + std::to_string(::getpid()) + "-";
    const std::string name = stem + std::to_string(g_temporaryCounter.fetch_add(1));
    return target.has_parent_path() ? target.parent_path() / name : fs::path(name);
}

// A 10 ms sleep, handed to the sweep in the stop handler as its pause.
void pauseBriefly() {
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

// The signals that mean stop; each gets the clean-up handler, and each is blocked while that
// handler runs.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Set by the first handler to run and never cleared, since the process ends after it.
std::atomic<bool> g_stopTaken{false};

void onStopSignal(int signal) {
    // A stop often comes more than once (to the whole process group, and passed on by the
    // program that started this one), and each may be taken by another thread. Only the first
    // acts; the others return, and the program ends once the clean-up is done, never during it.
    if (g_stopTaken.exchange(true)) {
        return;
    }
    // errno is saved and restored around the clean-up so the interrupted thread still sees the
    // value it had; unlink and write can change it.
    const int savedErrno = errno;
    // The callbacks given to the sweep call only unlink and nanosleep.
    g_temporaryFiles.sweep([](const char* path) { ::unlink(path); }, pauseBriefly);
    // Writes the note with plain write calls, going on after partial writes and giving up on an
    // error or a zero return.
    g_interruptNote.writeWith([](const char* text, std::size_t length) {
        while (length > 0) {
            const ssize_t n = ::write(STDERR_FILENO, text, length);
            if (n <= 0) {
                break;
            }
            text += n;
            length -= std::size_t(n);
        }
    });
    errno = savedErrno;
    // The signal ends the program as it would have without us, and the parent sees which signal
    // it was.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so it is unblocked for this thread first;
    // otherwise raise would only leave it pending.
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(signal);
}

} // namespace

// On POSIX the UTF-8 bytes become the path's native bytes without any conversion.
std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::string(utf8));
}

// Returns the native bytes unchanged; they are UTF-8 only if the name on disk is.
std::string pathToUtf8(const std::filesystem::path& path) {
    return path.string();
}

// Counts bytes of the native form as given; the path is not made absolute first.
std::size_t systemPathLength(const std::filesystem::path& path) {
    return path.native().size();
}

std::size_t maxSystemPathLength() {
    // PATH_MAX includes the terminating null, so one less is left for the characters.
    return PATH_MAX - 1;
}

void installInterruptCleanup() {
    for (int signal : kStopSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue; // started with the signal ignored (nohup): keep it so
        }
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        // The other stop signals wait while a thread is in the handler; the calls other threads
        // are in when one reaches them go on.
        sigemptyset(&action.sa_mask);
        for (int other : kStopSignals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

// Stores the line in the global note that the stop handler writes out.
void setInterruptNote(std::string_view line) {
    g_interruptNote.set(line);
}

// m_handle is negative whenever no file is open.
InputFile::~InputFile() {
    if (m_handle >= 0) {
        ::close(int(m_handle));
    }
}

// Opens path for reading only if it is a regular file, and keeps the descriptor and the size at
// that moment; on failure, error gets the cause and the object's fields are left as they were.
bool InputFile::open(const std::filesystem::path& path, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = causeOf(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = causeOf(errno);
        ::close(fd);
        return false;
    }
    // Anything but a regular file is refused, e.g. a FIFO gives "a FIFO (named pipe), not a file";
    // a kind that kindOf does not name reads as "something".
    if (!S_ISREG(st.st_mode)) {
        const char* kind = kindOf(st.st_mode);
        error = std::string(kind != nullptr ? kind : "something") + ", not a file";
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // O_NONBLOCK has just been cleared, so reads from here on block as usual. The size is taken
    // once, at open, and bounds every readAt.
    m_handle = fd;
    m_size = std::uint64_t(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return true;
}

bool InputFile::readAt(std::uint64_t offset, void* destination, std::size_t length) const {
    // Reads exactly length bytes or fails. The range is tested as length > m_size - offset so no
    // sum can overflow; e.g. with m_size 100 and offset 90, at most 10 bytes are allowed.
    if (offset > m_size || length > m_size - offset) {
        return false;
    }
    auto* out = static_cast<char*>(destination);
    while (length > 0) {
        // pread leaves the shared file position alone, so this const method's reads at different
        // offsets do not disturb each other.
        const ssize_t n = ::pread(int(m_handle), out, length, off_t(offset));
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
        offset += std::uint64_t(n);
        length -= std::size_t(n);
    }
    return true;
}

// Leaves no temporary file behind when commit was never reached.
OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::create(const std::filesystem::path& target, std::string& error, bool folderIsNew) {
    // A file still open from an earlier create is dropped and its temporary file removed before
    // anything new is made.
    abandon();
    if (!folderIsNew && !checkTarget(target, error)) {
        return false;
    }
    // A simulated fault at the create step fails here as the real error would, before any file is
    // made.
    if (const WriteFault fault = writeFaultAt(WriteStep::create, target, 0); failsStep(fault)) {
        error = causeOf(codeOf(fault));
        return false;
    }
    // A name left by another process (one that was killed outright) is skipped, not reused.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = temporaryBeside(target);
        // The name is recorded before the file exists, so a stop arriving between the open and the
        // return still finds it.
        const int slot = g_temporaryFiles.add(temporary.native());
        if (slot < 0) {
            error = causeOf(ENAMETOOLONG);
            return false;
        }
        // beginCreate fails once a stop has begun; the slot is then given back and nothing is
        // created.
        if (!g_temporaryFiles.beginCreate()) {
            g_temporaryFiles.release(slot);
            error = "the program is being stopped";
            return false;
        }
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // errno is taken at once, before endCreate can change it.
        const int code = errno;
        g_temporaryFiles.endCreate();
        if (fd >= 0) {
            m_handle = fd;
            m_target = target;
            m_temporary = temporary;
            m_slot = slot;
            m_written = 0;
            return true;
        }
        // The slot is freed on every failed open. Only EEXIST leads to another try with the next
        // counter value, up to 16 names in all.
        g_temporaryFiles.release(slot);
        if (code != EEXIST) {
            error = causeOf(code);
            return false;
        }
    }
    error = "no free temporary name beside it";
    return false;
}

// Writes all of length at the file position, looping over partial writes; m_written counts the
// bytes written so far and is the offset shown to writeFaultAt.
bool OutputFile::write(const void* data, std::size_t length, std::string& error) {
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        std::size_t chunk = length;
        const WriteFault fault = writeFaultAt(WriteStep::write, m_target, m_written);
        if (fault == WriteFault::shortWrite) {
            // A simulated short write halves the chunk, never below one byte; e.g. 1000 bytes go
            // out as 500, then the remaining 500 are offered again.
            chunk = std::max<std::size_t>(1, length / 2);
        } else if (fault != WriteFault::none) {
            error = causeOf(codeOf(fault));
            return false;
        }
        const ssize_t n = ::write(int(m_handle), p, chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = causeOf(errno);
            return false;
        }
        // A write that returns 0 for a nonzero length is reported as a full disk, so the loop
        // cannot spin forever.
        if (n == 0) {
            error = causeOf(ENOSPC);
            return false;
        }
        p += n;
        length -= std::size_t(n);
        m_written += std::uint64_t(n);
    }
    return true;
}

// Like write, but placed at an explicit offset with pwrite, which leaves both the file position
// and m_written unchanged.
bool OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t length,
                         std::string& error) {
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        std::size_t chunk = length;
        const WriteFault fault = writeFaultAt(WriteStep::write, m_target, offset);
        if (fault == WriteFault::shortWrite) {
            chunk = std::max<std::size_t>(1, length / 2);
        } else if (fault != WriteFault::none) {
            error = causeOf(codeOf(fault));
            return false;
        }
        const ssize_t n = ::pwrite(int(m_handle), p, chunk, off_t(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = causeOf(errno);
            return false;
        }
        if (n == 0) {
            error = causeOf(ENOSPC);
            return false;
        }
        p += n;
        offset += std::uint64_t(n);
        length -= std::size_t(n);
    }
    return true;
}

bool OutputFile::commit(std::string& error, bool durable) {
    if (m_handle < 0) {
        error = "nothing to put in place";
        return false;
    }
    // With durable, fsync pushes the data to the disk before the rename; on failure the temporary
    // file is dropped.
    if (durable && ::fsync(int(m_handle)) != 0) {
        error = causeOf(errno);
        abandon();
        return false;
    }
    // Some file systems report a full disk only when the file is closed.
    const int closed = ::close(int(m_handle));
    // The handle is marked closed whatever close returned, so abandon does not close it a second
    // time.
    m_handle = -1;
    if (closed != 0) {
        error = causeOf(errno);
        abandon();
        return false;
    }
    if (const WriteFault fault = writeFaultAt(WriteStep::rename, m_target, m_written);
        failsStep(fault)) {
        error = "cannot put it in place: " + causeOf(codeOf(fault));
        abandon();
        return false;
    }
    // rename replaces an existing target in one step, so the target name refers either to the old
    // file or to the complete new one.
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = "cannot put it in place: " + causeOf(errno);
        abandon();
        return false;
    }
    // After the rename the file is the target, so its slot is freed without deleting anything.
    g_temporaryFiles.release(m_slot);
    m_slot = -1;
    m_temporary.clear();
    return true;
}

// Closes and deletes the temporary file, if there is one; a second call does nothing, because the
// handle and the slot are reset.
void OutputFile::abandon() {
    if (m_handle >= 0) {
        ::close(int(m_handle));
        m_handle = -1;
    }
    if (m_slot >= 0) {
        // Removed before the slot is given up, so that a stop in between removes it again at
        // worst, and never leaves it.
        ::unlink(m_temporary.c_str());
        g_temporaryFiles.release(m_slot);
        m_slot = -1;
    }
    m_temporary.clear();
}

// Makes a single folder; made reports whether this call created it, as against finding a folder
// already there.
bool makeFolder(const std::filesystem::path& path, std::string& error, bool* made) {
    if (made != nullptr) {
        *made = false;
    }
    if (const WriteFault fault = writeFaultAt(WriteStep::makeFolder, path, 0); failsStep(fault)) {
        error = causeOf(codeOf(fault));
        return false;
    }
    if (::mkdir(path.c_str(), 0777) == 0) {
        if (made != nullptr) {
            *made = true;
        }
        return true;
    }
    const int code = errno;
    struct stat st {};
    // lstat, so a symbolic link at the name is refused even when it points to a folder.
    if (code == EEXIST && ::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return true;
        }
        error = S_ISLNK(st.st_mode) ? "a link is in the way" : "a file of that name is in the way";
        return false;
    }
    error = causeOf(code);
    return false;
}

// Makes the folder and each absent folder above it, top first; stat follows links, so here a link
// to a folder counts as a folder.
bool makeFolders(const std::filesystem::path& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return true;
        }
        error = "a file of that name is in the way";
        return false;
    }
    if (errno != ENOENT) {
        error = causeOf(errno);
        return false;
    }
    const fs::path parent = path.parent_path();
    // Recursion stops at an empty parent (a relative path) or at the root, whose parent is itself;
    // e.g. /a/b recurses to /a and then to /.
    if (!parent.empty() && parent != path && !makeFolders(parent, error)) {
        return false;
    }
    if (const WriteFault fault = writeFaultAt(WriteStep::makeFolder, path, 0); failsStep(fault)) {
        error = causeOf(codeOf(fault));
        return false;
    }
    // EEXIST counts as success, e.g. when the folder appeared after the stat above.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        error = causeOf(errno);
        return false;
    }
    return true;
}

} // namespace kormalt::converter
