// Path handling that is the same on every system: trailing separators.

#include "platform/paths.hpp"

namespace fs = std::filesystem;

namespace kormalt::platform {

std::string withoutTrailingSeparator(std::string_view folder) {
    // Only a drive's root ("C:\") or the root ("/", "\") keeps its separator.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') &&
           !(folder.size() == 3 && folder[1] == ':')) {
        folder.remove_suffix(1);
    }
    return std::string(folder);
}

} // namespace kormalt::platform
