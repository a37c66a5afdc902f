// The classic build's nine category steps over six game files of the chosen folder.

#include "buildjob/classic/classic_list.hpp"

#include "buildjob/classic/catalogues.hpp"
#include "buildjob/classic/collector.hpp"
#include "buildjob/classic/messages.hpp"

#include <array>
#include <iterator>

namespace fs = std::filesystem;

namespace kormalt::classic {

namespace {

struct Step {
    const char* header; // nullptr: the names continue the block before
    const char* folder; // under the edition's config folder
    const char* file;
    // The filter-profile section whose masks filter the step; empty: the edition's
    // (EditionInfo::uniqueMasks).
    std::string_view masks;
    Catalogue fallback;
};

constexpr std::array<Step, 9> kSteps{{
    {"[weapons]", "weapons", "weapons.ltx", "wpn", Catalogue::Weapons},
    {"[ammo]", "weapons", "weapons.ltx", "ammo", Catalogue::Ammo},
    {nullptr, "weapons", "weapons.ltx", "grenade", Catalogue::Grenades},
    {"[addons]", "weapons", "weapons.ltx", "addon", Catalogue::Addons},
    {"[outfits]", "misc", "outfit.ltx", "outfit", Catalogue::Outfits},
    {"[artefacts]", "misc", "artefacts.ltx", "art", Catalogue::Artefacts},
    {"[items]", "misc", "items.ltx", "item", Catalogue::Items},
    {"[quest_items]", "misc", "quest_items.ltx", "item", Catalogue::Items},
    {"[unique]", "misc", "unique_items.ltx", "", Catalogue::Unique},
}};

} // namespace

StringList collectSpawnList(Edition edition, const fs::path& chosenFolder,
                            const FilterProfile& profile, UserPort& user,
                            classic::ScanCache& cache) {
    const EditionInfo& info = editionInfo(edition);
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    const std::string chosenText = platform::pathToUtf8(chosenFolder);
    StringList list;
    for (const Step& step : kSteps) {
        if (step.header) {
            list.emplace_back(step.header);
        }
        const std::string relative =
            sep + std::string(info.configFolder) + sep + step.folder + sep + step.file;
        fs::path game = platform::pathFromUtf8(chosenText + relative);
        if (!platform::fileExists(game)) {
            // Unpacked trees on a case-telling file system are found as Windows finds them.
            game = cache.resolve(chosenFolder, std::string(info.configFolder) + "/" + step.folder +
                                                   "/" + step.file);
        }
        // A folder, FIFO or device in the file's place is no file: the step falls back, with a
        // note naming what stands there.
        const classic::ParsedFile* file = cache.load(game);
        for (const std::string& note : cache.takeNotes()) {
            user.showNote(note);
        }
        if (file) {
            const MaskLists masks =
                profile.masks(step.masks.empty() ? info.uniqueMasks : step.masks);
            StringList names =
                classic::collectSections(game, masks.include, masks.exclude, false, user, cache);
            list.insert(list.end(), std::make_move_iterator(names.begin()),
                        std::make_move_iterator(names.end()));
        } else {
            for (std::string_view row : catalogue(step.fallback)) {
                list.emplace_back(row);
            }
            user.showMessage(missingFileText(chosenText + relative));
        }
    }
    return list;
}

} // namespace kormalt::classic
