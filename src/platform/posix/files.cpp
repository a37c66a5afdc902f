// Program folder, files and folders on POSIX systems.

#include "platform/files.hpp"

#include "platform/detail/file_work.hpp"
#include "platform/errors.hpp"
#include "platform/paths.hpp"
#include "platform/program.hpp"
#include "platform/safe_files.hpp"
#include "platform/write_faults.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <locale.h>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::platform {

fs::path programFolder() {
    std::error_code ec;
    // /proc/self/exe links to the running program's file, so its parent is the program's folder;
    // if current_path also fails, ec is set and the result is an empty path.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        // Without /proc the current folder is the only honest guess left.
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

std::string pathToUtf8(const fs::path& path) {
    // POSIX paths are byte strings; the system's files are expected to be named in UTF-8.
    return path.native();
}

fs::path pathFromUtf8(std::string_view utf8) {
    return fs::path(std::string(utf8));
}

// stat follows links, so a link to a regular file counts as one; an empty path gives false without
// asking the system.
bool fileExists(const fs::path& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const fs::path& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readFileBytes(const fs::path& path) {
    // UINT64_MAX as the limit means the size check of the two-argument form never refuses a file.
    return readFileBytes(path, UINT64_MAX);
}

void writeFileBytes(const fs::path& path, std::string_view bytes) {
    writeFileWhole(path, bytes);
}

bool createFolders(const fs::path& path) {
    std::error_code ec;
    // The error is ignored on purpose: the check afterwards decides, so a folder that already
    // existed gives true and a file in its place gives false.
    fs::create_directories(path, ec);
    return folderExists(path);
}

bool removeFolder(const fs::path& path) {
    struct stat st {};
    // lstat does not follow links, so a link, even one to a folder, returns false and nothing is
    // removed.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

std::string systemErrorText(int code) {
    // The C locale's words, whatever locale the program runs in: the messages around this text
    // are the program's own, in one language.
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return plain != locale_t{} ? ::strerror_l(code, plain) : std::strerror(code);
}

namespace {

void failIfFaulted(const fs::path& path) {
    // Any fault the write-fault hook sets for this step is raised as the system code it stands
    // for, except shortWrite.
    const WriteFault fault = writeFaultAt(WriteStep::makeFolder, path, 0).fault;
    if (fault != WriteFault::none && fault != WriteFault::shortWrite) {
        throw fileError(FileOperation::Write, path, detail::systemCodeOfWriteFault(fault));
    }
}

} // namespace

bool makeFolder(const fs::path& path) {
    failIfFaulted(path);
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    const int code = errno;
    struct stat st {};
    // lstat tells a link from a folder: an existing link is refused as IsALink even when it leads
    // to a folder; if lstat fails here, the EEXIST error below is raised.
    if (code == EEXIST && ::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return false;
        }
        throw detail::makeFileError(
            FileOperation::Write, path,
            S_ISLNK(st.st_mode) ? FileFault::IsALink : FileFault::AlreadyExists, 0);
    }
    throw fileError(FileOperation::Write, path, code);
}

void makeFolders(const fs::path& path) {
    struct stat st {};
    // stat follows links, so an existing link to a folder counts as done; for "a/b/c" with nothing
    // there, the recursion makes a, then a/b, then a/b/c.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return;
        }
        throw detail::makeFileError(FileOperation::Write, path, FileFault::AlreadyExists, 0);
    }
    if (errno != ENOENT) {
        throw fileError(FileOperation::Write, path, errno);
    }
    const fs::path parent = path.parent_path();
    // At a root the parent is the path itself, which ends the recursion.
    if (!parent.empty() && parent != path) {
        makeFolders(parent);
    }
    failIfFaulted(path);
    // EEXIST is accepted because the folder may have appeared since the stat above.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        throw fileError(FileOperation::Write, path, errno);
    }
}

std::size_t systemPathLength(const fs::path& path) {
    return path.native().size();
}

std::size_t maxSystemPathLength() {
    // PATH_MAX counts the terminating NUL byte.
    return PATH_MAX - 1;
}

std::string faultTextEnglish(FileFault fault, int systemCode) {
    // A zero systemCode means the fault is mapped to a code first; codes not listed fall back to
    // the system's C-locale text.
    const int code = systemCode != 0 ? systemCode : detail::systemCodeOfFault(fault);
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
        return systemErrorText(code);
    }
}

namespace detail {

const char* pipeKindText() {
    return "a FIFO (named pipe)";
}

} // namespace detail

} // namespace kormalt::platform
