// Program folder, files and folders on POSIX systems.

#include "platform/platform.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kormalt::platform {

namespace {

std::string quotedFailure(const char* what, const fs::path& path, int code) {
    return std::string(what) + " \"" + pathToUtf8(path) + "\". " + systemErrorText(code);
}

// Closes the descriptor whatever way the caller leaves.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

fs::path programFolder() {
    std::error_code ec;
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

bool fileExists(const fs::path& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const fs::path& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readFileBytes(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw Error(quotedFailure("Cannot open file", path, errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw Error(quotedFailure("Cannot open file", path, errno));
    }
    if (S_ISDIR(st.st_mode)) {
        throw Error(quotedFailure("Cannot open file", path, EISDIR));
    }
    std::string bytes;
    if (st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(quotedFailure("Cannot open file", path, errno));
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

void writeFileBytes(const fs::path& path, std::string_view bytes) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        throw Error(quotedFailure("Cannot create file", path, errno));
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t put = ::write(fd.get(), data, left);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A full disk is reported against the same file as a failed creation would be.
            throw Error(quotedFailure("Cannot create file", path, errno));
        }
        data += put;
        left -= static_cast<std::size_t>(put);
    }
    if (::close(fd.release()) != 0) {
        throw Error(quotedFailure("Cannot create file", path, errno));
    }
}

bool createFolders(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return folderExists(path);
}

bool removeFolder(const fs::path& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

std::string systemErrorText(int code) {
    return std::strerror(code);
}

} // namespace kormalt::platform
