#pragma once

// The payload installer: writes the carried in-game files of one edition into the output
// folder, and removes an earlier output folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "build/edition.hpp"

namespace kormalt::payload {

// Removes the folder with all its content; false when that fails (nothing raised).
bool DelDir(const std::filesystem::path& dir);

// Writes the carried file `resName` of type `resType` (both looked up without regard to case)
// to `resNewName`. Raises "Resource %s not found" or "Cannot create file "%s". %s".
bool ExtractRes(std::string_view resType, std::string_view resName,
                const std::filesystem::path& resNewName);

// The bytes of a carried file, or nullptr when the program does not carry it.
const struct CarriedFile* findCarried(std::string_view resType, std::string_view resName);

// The installers write under `base`/gamedata (base: the program's folder by default).
void unpackCheatsoc(const std::filesystem::path& base);
void unpackCheatcs(const std::filesystem::path& base);
void unpackCheatCop(const std::filesystem::path& base);
void installPayload(Edition edition, const std::filesystem::path& base);

} // namespace kormalt::payload
