// The user's language and the environment, on systems that name the language in the locale
// variables.

#include "platform/platform.hpp"

#include <cstdlib>

namespace kormalt::platform {

std::optional<std::string> environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string systemUiLanguage() {
    // The order in which the C library itself reads them for messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

} // namespace kormalt::platform
