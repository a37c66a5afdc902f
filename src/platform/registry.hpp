#pragma once

// The Windows registry (on other systems, a Wine prefix's copy of it).

#include <optional>
#include <string>
#include <string_view>

namespace kormalt::platform {

// Absent key or value, or no right to read it: nullopt. Present but not a string: raises
// Error "Invalid data type for '%s'" with the value's name.
std::optional<std::string> readMachineRegistryString(std::string_view key, std::string_view value);

} // namespace kormalt::platform
