#include "platform/platform.hpp"
#include "spawnlist/messages.hpp"
#include "spawnlist/spawn_build.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace kormalt::spawnlist {

namespace {

// The value asked for as the default of every key: a key that reads as it ends the list just as
// an absent key does.
constexpr std::string_view kSentinel = "ghnasdy";

struct MaskSection {
    std::string_view name;
    StringList FilterProfile::*include;
    StringList FilterProfile::*exclude; // the section's "no" twin
};

// Read in this order, so that a profile that cannot be read fails at the same place always.
constexpr std::array<MaskSection, 7> kSections{{
    {"item", &FilterProfile::item, &FilterProfile::itemno},
    {"ammo", &FilterProfile::ammo, &FilterProfile::ammono},
    {"wpn", &FilterProfile::wpn, &FilterProfile::wpnno},
    {"grenade", &FilterProfile::grenade, &FilterProfile::grenadeno},
    {"addon", &FilterProfile::addon, &FilterProfile::addonno},
    {"art", &FilterProfile::art, &FilterProfile::artno},
    {"outfit", &FilterProfile::outfit, &FilterProfile::outfitno},
}};

StringList readMasks(const platform::ProfileFile& file, std::string_view section) {
    StringList masks;
    for (int i = 1;; ++i) {
        std::string value = file.read(section, std::to_string(i), kSentinel);
        if (value == kSentinel) {
            return masks;
        }
        masks.push_back(std::move(value));
    }
}

} // namespace

MaskLists FilterProfile::masks(std::string_view section) const {
    for (const MaskSection& s : kSections) {
        if (s.name == section) {
            return {this->*s.include, this->*s.exclude};
        }
    }
    throw std::logic_error("no filter-profile section \"" + std::string(section) + "\"");
}

FilterProfile readFilterProfile(const std::filesystem::path& path) {
    const platform::ProfileFile file(path);
    FilterProfile profile;
    for (const MaskSection& s : kSections) {
        profile.*s.include = readMasks(file, s.name);
        profile.*s.exclude = readMasks(file, std::string(s.name) + "no");
    }
    return profile;
}

FilterProfile readRequiredFilterProfile(const std::filesystem::path& file) {
    if (!platform::fileExists(file)) {
        std::error_code ec;
        const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
        throw ProfileError(profileMissingText(file, present));
    }
    try {
        return readFilterProfile(file);
    } catch (const platform::FileError& error) {
        throw ProfileError(profileUnreadableText(error.russianText()));
    }
}

} // namespace kormalt::spawnlist
