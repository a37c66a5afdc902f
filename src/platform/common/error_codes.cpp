// The causes of std::filesystem's error codes, which come as the system's own codes or as the
// portable ones depending on the call and the C++ library.

#include "platform/errors.hpp"

namespace kormalt::platform {

FileFault faultOfErrorCode(const std::error_code& code) {
    if (code.category() == std::system_category()) {
        return faultOfSystemError(code.value());
    }
    const std::error_condition condition = code.default_error_condition();
    if (condition == std::errc::no_such_file_or_directory) {
        return FileFault::NotFound;
    }
    if (condition == std::errc::permission_denied ||
        condition == std::errc::operation_not_permitted) {
        return FileFault::NoPermission;
    }
    if (condition == std::errc::read_only_file_system) {
        return FileFault::ReadOnlyFileSystem;
    }
    if (condition == std::errc::not_a_directory) {
        return FileFault::NotAFolder;
    }
    if (condition == std::errc::is_a_directory) {
        return FileFault::IsAFolder;
    }
    if (condition == std::errc::filename_too_long) {
        return FileFault::NameTooLong;
    }
    if (condition == std::errc::no_space_on_device) {
        return FileFault::NoSpace;
    }
    if (condition == std::errc::device_or_resource_busy || condition == std::errc::text_file_busy) {
        return FileFault::InUse;
    }
    if (condition == std::errc::file_exists) {
        return FileFault::AlreadyExists;
    }
    return FileFault::Other;
}

} // namespace kormalt::platform
