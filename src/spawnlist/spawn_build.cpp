#include "spawnlist/spawn_build.hpp"

#include "payload/output_folder.hpp"
#include "platform/platform.hpp"
#include "scan/collector.hpp"
#include "spawnlist/catalogues.hpp"
#include "spawnlist/messages.hpp"

#include <algorithm>
#include <array>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::spawnlist {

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

constexpr std::string_view kSpawnList = "scripts/spawn_list.ltx";

// Only the spawn list, into an output folder that may be a mod's: written whole or not at all,
// replacing a link there instead of writing through it. The record names the new list before it
// is written, so that at any moment it proves the list under the name.
void saveListOnly(const fs::path& base, const fs::path& file, std::string_view bytes,
                  payload::BuildRecord& record) {
    const std::string sha256 = platform::sha256Hex(bytes);
    record.add(std::string(kSpawnList), sha256);
    record.save(base);
    platform::createFolders(file.parent_path());
    platform::writeFileWhole(file, bytes);
    record.forget(kSpawnList);
    record.add(std::string(kSpawnList), sha256);
    record.save(base);
}

// The carried main-menu script with the chosen key; nullopt for F1, where the installer writes
// the carried bytes as they are.
std::optional<std::string> carriedBytes(Edition edition, const BuildOptions& options) {
    if (options.menuKey == menuhook::MenuKey::F1) {
        return std::nullopt;
    }
    const std::string_view resource = mainMenuPayload(edition).resource;
    const payload::CarriedLookup lookup =
        options.carried ? options.carried : payload::CarriedLookup(payload::findCarried);
    const payload::CarriedFile* file = lookup("DATA", resource);
    if (!file) {
        throw platform::Error("Resource " + std::string(resource) + " not found");
    }
    auto changed = menuhook::carriedMenuWithKey(
        std::string_view(reinterpret_cast<const char*>(file->data), file->size), edition,
        options.menuKey);
    if (!changed) {
        throw platform::Error(carriedMenuKeyFixedText(options.menuKey));
    }
    return changed;
}

} // namespace

MainMenuChoice chooseMainMenu(Edition edition, const fs::path& chosenFolder,
                              const BuildOptions& options, scan::ScanCache& cache) {
    MainMenuChoice choice;
    fs::path own = cache.resolve(chosenFolder, kMainMenuScriptPath);
    if (platform::fileExists(own)) {
        choice.playersScript = std::move(own);
    }
    if (choice.playersScript && !options.carriedMenu) {
        const std::string script =
            platform::readFileBytes(*choice.playersScript, platform::kConfigFileSizeLimit);
        menuhook::HookResult hooked = menuhook::hookMainMenu(script, edition, options.menuKey);
        choice.hook = hooked.outcome;
        if (hooked.outcome != menuhook::HookOutcome::CannotPlace) {
            choice.bytes = std::move(hooked.script);
            choice.note = std::move(hooked.message);
            return choice;
        }
        choice.bytes = carriedBytes(edition, options);
        choice.note = hooked.message + " " + menuKeySentence(options.menuKey);
        return choice;
    }
    choice.bytes = carriedBytes(edition, options);
    if (choice.playersScript) {
        choice.note = carriedMenuAsAskedNote(options.menuKey);
    } else if (options.menuKey != menuhook::kDefaultMenuKey) {
        choice.note = carriedMenuWithoutOwnNote(options.menuKey);
    }
    return choice;
}

std::string encodeSpawnList(const StringList& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += platform::encodeAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

StringList collectSpawnList(Edition edition, const fs::path& chosenFolder,
                            const FilterProfile& profile, UserPort& user, scan::ScanCache& cache) {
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
        const scan::ParsedFile* file = cache.load(game);
        for (const std::string& note : cache.takeNotes()) {
            user.showNote(note);
        }
        if (file) {
            const MaskLists masks =
                profile.masks(step.masks.empty() ? info.uniqueMasks : step.masks);
            StringList names =
                scan::collectSections(game, masks.include, masks.exclude, false, user, cache);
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

BuildResult runBuild(const BuildInput& input, UserPort& user) {
    const Edition edition = input.edition;
    const BuildOptions& options = input.options;
    const EditionInfo& info = editionInfo(edition);
    BuildResult result;
    const fs::path chosenFolder = platform::pathFromUtf8(
        platform::withoutTrailingSeparator(platform::pathToUtf8(input.gamedata)));

    user.showSpawnList({});
    std::optional<WholeConfigurationList> whole;
    std::string classicBecause;
    if (options.source == ListSource::WholeConfiguration) {
        whole = collectWholeConfiguration(edition, chosenFolder, classicBecause);
    }
    // Include lines may not lead the build out of the folder the person chose.
    scan::ScanCache cache(chosenFolder);
    if (whole) {
        result.source = ListSource::WholeConfiguration;
        result.spawnList = std::move(whole->lines);
        user.showSpawnList(result.spawnList);
        for (const std::string& note : whole->notes) {
            user.showNote(note);
        }
    } else {
        const fs::path profileFile = options.profile.empty()
                                         ? platform::programFolder() / std::string(info.profile)
                                         : options.profile;
        const FilterProfile profile = options.profileRequired
                                          ? readRequiredFilterProfile(profileFile)
                                          : readFilterProfile(profileFile);
        result.spawnList = collectSpawnList(edition, chosenFolder, profile, user, cache);
        user.showSpawnList(result.spawnList);
        if (!classicBecause.empty()) {
            user.showNote(classicBecause);
        }
    }
    if (!options.listOnly) {
        // Before anything is written: an unreadable script of the game's stops the build here.
        result.mainMenu = chooseMainMenu(edition, chosenFolder, options, cache);
    }

    const fs::path base =
        options.outputBase.empty() ? platform::programFolder() : options.outputBase;
    const fs::path output = base / "gamedata";
    result.spawnListFile = output / "scripts" / "spawn_list.ltx";
    const std::string spawnList = encodeSpawnList(result.spawnList);

    // One build per output folder at a time: a second one would swap folders under the first.
    payload::createOutputBase(base);
    const platform::FolderLock lock = platform::FolderLock::tryLock(base);
    if (lock.outcome() == platform::FolderLock::Outcome::Busy) {
        throw platform::Error(outputBusyText(base));
    }
    if (!lock.held()) {
        throw *lock.error();
    }
    payload::BuildRecord record = payload::BuildRecord::load(base);
    if (options.listOnly) {
        saveListOnly(base, result.spawnListFile, spawnList, record);
        return result;
    }

    const payload::CarriedLookup lookup =
        options.carried ? options.carried : payload::CarriedLookup(payload::findCarried);
    // The program's folder may be a game folder whose gamedata holds a player's own files: only
    // a folder made of what builds provably wrote is ever replaced.
    const payload::OwnedFiles owned(lookup, record);
    if (auto foreign = payload::foreignEntry(output, owned)) {
        throw platform::Error(foreignOutputText(output, *foreign));
    }
    // The new output is written beside the old one, which stays as it is until the new one is
    // complete.
    payload::StagedOutput staged(base);
    payload::installPayload(edition, staged, lookup, result.mainMenu.bytes);
    staged.write(kSpawnList, spawnList);
    if (const auto kept = staged.commit(owned, record)) {
        user.showMessage(outputMovedText(*kept));
    }
    if (!result.mainMenu.note.empty()) {
        user.showNote(result.mainMenu.note);
    }
    return result;
}

} // namespace kormalt::spawnlist
