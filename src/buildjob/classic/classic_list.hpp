#pragma once

// The classic spawn list: the filter profile and the nine category steps over the chosen folder,
// with the default catalogues where a game file is missing. Writes nothing.

#include "buildjob/classic/collector.hpp"
#include "buildjob/classic/scan_cache.hpp"
#include "edition/edition.hpp"
#include "platform/platform.hpp"
#include "userport/user_port.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace kormalt::classic {

// The two mask lists of one filter-profile section: a name is kept when it contains every
// `include` mask and none of the `exclude` masks.
struct MaskLists {
    const StringList& include;
    const StringList& exclude;
};

// The fourteen mask lists of a filter profile, named after its sections: seven sections ("item",
// "ammo", "wpn", "grenade", "addon", "art", "outfit") and the "no" twin of each ("itemno", ...).
struct FilterProfile {
    StringList item, itemno, ammo, ammono, wpn, wpnno, grenade, grenadeno, addon, addonno, art,
        artno, outfit, outfitno;

    // The lists of one of the seven sections and of its twin, by the section's name.
    MaskLists masks(std::string_view section) const;
};
FilterProfile readFilterProfile(const std::filesystem::path& file);

// A profile the person named is missing, is no file, or cannot be read; the text names it.
class ProfileError : public platform::Error {
public:
    using platform::Error::Error;
};

// Reads a profile that must be there: raises ProfileError where readFilterProfile would read a
// missing or odd file as empty.
FilterProfile readRequiredFilterProfile(const std::filesystem::path& file);

// The nine category steps over the chosen folder: the spawn list's lines. Missing game files
// bring in their default catalogues and a message each, in step order.
StringList collectSpawnList(Edition edition, const std::filesystem::path& chosenFolder,
                            const FilterProfile& profile, UserPort& user,
                            classic::ScanCache& cache);

} // namespace kormalt::classic
