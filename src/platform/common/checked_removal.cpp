// The checked removals, the same on every system over the system's own removal
// (detail::removeChecked): the hash is compared in lower case, whatever case it was given in.

#include "platform/detail/file_work.hpp"
#include "platform/safe_files.hpp"
#include "text/ascii.hpp"

namespace fs = std::filesystem;

namespace kormalt::platform {

RemoveOutcome removeWrittenFile(const WrittenFile& file) {
    return detail::removeChecked(file.path, &file, text::lowerAscii(file.sha256), nullptr);
}

RemoveOutcome removeFileWithHash(const fs::path& path, std::string_view sha256) {
    return detail::removeChecked(path, nullptr, text::lowerAscii(std::string(sha256)), nullptr);
}

RemoveOutcome removeFileWithHash(const fs::path& path, std::string_view sha256,
                                 std::optional<FileError>& failure) {
    failure.reset();
    return detail::removeChecked(path, nullptr, text::lowerAscii(std::string(sha256)), &failure);
}

} // namespace kormalt::platform
