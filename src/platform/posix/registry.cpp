// Registry reads on systems without a registry: no key is ever present, so every build starts
// without a preselected install path.

#include "platform/platform.hpp"

namespace kormalt::platform {

std::optional<std::string> readMachineRegistryString(std::string_view /*key*/,
                                                     std::string_view /*value*/) {
    return std::nullopt;
}

} // namespace kormalt::platform
