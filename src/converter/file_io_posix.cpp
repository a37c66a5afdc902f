#include "converter/file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kormalt::converter {

std::string lastSystemError() {
    return std::strerror(errno);
}

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::string(utf8));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    return path.string();
}

InputFile::~InputFile() {
    if (m_handle >= 0) {
        ::close(int(m_handle));
    }
}

bool InputFile::open(const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = lastSystemError();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = lastSystemError();
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    m_handle = fd;
    m_size = std::uint64_t(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return true;
}

bool InputFile::readAt(std::uint64_t offset, void* destination, std::size_t length) const {
    if (offset > m_size || length > m_size - offset) {
        return false;
    }
    auto* out = static_cast<char*>(destination);
    while (length > 0) {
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

OutputFile::~OutputFile() {
    if (m_handle >= 0) {
        ::close(int(m_handle));
    }
}

bool OutputFile::create(const std::filesystem::path& path, std::string& error) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        error = errno == ELOOP ? "a symbolic link is in the way" : lastSystemError();
        return false;
    }
    m_handle = fd;
    return true;
}

bool OutputFile::write(const void* data, std::size_t length, std::string& error) {
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(int(m_handle), p, length);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = lastSystemError();
            return false;
        }
        p += n;
        length -= std::size_t(n);
    }
    return true;
}

bool OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t length,
                         std::string& error) {
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::pwrite(int(m_handle), p, length, off_t(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = lastSystemError();
            return false;
        }
        p += n;
        offset += std::uint64_t(n);
        length -= std::size_t(n);
    }
    return true;
}

bool OutputFile::close(std::string& error) {
    if (m_handle < 0) {
        return true;
    }
    const int rc = ::close(int(m_handle));
    m_handle = -1;
    if (rc != 0) {
        error = lastSystemError();
        return false;
    }
    return true;
}

} // namespace kormalt::converter
