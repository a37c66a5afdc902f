#pragma once

// The payload installer: writes the carried in-game files of one edition into the output
// folder, and removes an earlier output folder.

#include "edition/edition.hpp"
#include "payload/carried_file.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kormalt::payload {

// Finds a carried file by resource type and name; nullptr when there is none. The program's own
// table is findCarried; tests hand in tables of their own.
using CarriedLookup =
    std::function<const CarriedFile*(std::string_view type, std::string_view name)>;

// Writes the carried file `name` of type `type` (both looked up without regard to case) to
// `target`. Raises "Resource %s not found" or "Cannot create file "%s". %s".
bool writeCarriedFile(std::string_view type, std::string_view name,
                      const std::filesystem::path& target);
bool writeCarriedFile(std::string_view type, std::string_view name,
                      const std::filesystem::path& target, const CarriedLookup& lookup);

// The bytes of a carried file, or nullptr when the program does not carry it.
const CarriedFile* findCarried(std::string_view type, std::string_view name);

// Where the installer puts the in-game menu: paths below the output folder, '/' between parts.
class PayloadTarget {
public:
    virtual ~PayloadTarget() = default;
    virtual void makeFolder(std::string_view relative) = 0;
    // Whole or not at all, replacing what is there.
    virtual void write(std::string_view relative, std::string_view bytes) = 0;
};

// Writes the edition's in-game menu into `target`, each file through `lookup`; where `mainMenu`
// is given, its bytes are written as the main-menu script in place of the carried one. Raises
// "Resource %s not found" for a file the lookup lacks, after the files before it.
void installPayload(Edition edition, PayloadTarget& target, const CarriedLookup& lookup,
                    const std::optional<std::string>& mainMenu = std::nullopt);
// The same, straight into `base`/gamedata.
void installPayload(Edition edition, const std::filesystem::path& base, const CarriedLookup& lookup,
                    const std::optional<std::string>& mainMenu = std::nullopt);

} // namespace kormalt::payload
