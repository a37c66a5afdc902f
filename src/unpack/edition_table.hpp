#pragma once

// What the three unpack runs differ in.

#include "build/edition.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::unpack {

struct UnpackEdition {
    Edition edition;
    std::string_view button;       // object name of the start button
    std::string_view caption;      // its text
    std::string_view handler;      // its click handler
    std::string_view registryKey;  // under HKEY_LOCAL_MACHINE
    std::string_view presetSuffix; // appended to the install path as it is, no separator inserted
    std::vector<std::string_view> nameFilters; // an archive's name contains at least one of them
};

inline constexpr std::string_view kInstallPathValue = "InstallPath";

const UnpackEdition& unpackEdition(Edition edition);

// The folder the dialog offers: the install path as read, followed by the edition's suffix.
std::filesystem::path presetFolder(const UnpackEdition& edition, const std::string& installPath);

// True when the run unpacks a file of this name; the test is case-sensitive.
bool isArchiveName(const UnpackEdition& edition, std::string_view name);

// The converter's format flag without its hyphen. `releaseSwitchOn`: the game-version switch
// shows "RU"; only the SoC run reads it.
std::string formatFlag(Edition edition, bool releaseSwitchOn);

} // namespace kormalt::unpack
