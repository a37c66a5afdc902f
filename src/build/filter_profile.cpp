#include "build/spawn_build.hpp"
#include "platform/platform.hpp"

#include <string>

namespace kormalt::build {

namespace {

// The value asked for as the default of every key: a key that reads as it ends the list just as
// an absent key does.
constexpr std::string_view kSentinel = "ghnasdy";

StringList readMasks(const std::filesystem::path& file, std::string_view section) {
    StringList masks;
    for (int i = 1;; ++i) {
        std::string value =
            platform::readProfileString(file, section, std::to_string(i), kSentinel);
        if (value == kSentinel) {
            return masks;
        }
        masks.push_back(std::move(value));
    }
}

} // namespace

FilterProfile readFilterProfile(const std::filesystem::path& file) {
    FilterProfile p;
    // Read in this order, so that a profile that cannot be read fails at the same place always.
    p.item = readMasks(file, "item");
    p.itemno = readMasks(file, "itemno");
    p.ammo = readMasks(file, "ammo");
    p.ammono = readMasks(file, "ammono");
    p.wpn = readMasks(file, "wpn");
    p.wpnno = readMasks(file, "wpnno");
    p.grenade = readMasks(file, "grenade");
    p.grenadeno = readMasks(file, "grenadeno");
    p.addon = readMasks(file, "addon");
    p.addonno = readMasks(file, "addonno");
    p.art = readMasks(file, "art");
    p.artno = readMasks(file, "artno");
    p.outfit = readMasks(file, "outfit");
    p.outfitno = readMasks(file, "outfitno");
    return p;
}

} // namespace kormalt::build
