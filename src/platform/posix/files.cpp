// Program folder, files and folders on POSIX systems.

#include "platform/platform.hpp"

#include <cerrno>
#include <cstring>
#include <locale.h>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::platform {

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

bool isLink(const fs::path& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool folderExists(const fs::path& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readFileBytes(const fs::path& path) {
    return readFileBytes(path, UINT64_MAX);
}

void writeFileBytes(const fs::path& path, std::string_view bytes) {
    writeFileWhole(path, bytes);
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
    // The C locale's words, whatever locale the program runs in: the messages around this text
    // are the program's own, in one language.
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return plain != locale_t{} ? ::strerror_l(code, plain) : std::strerror(code);
}

} // namespace kormalt::platform
