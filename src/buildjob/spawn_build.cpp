#include "buildjob/spawn_build.hpp"

#include "buildjob/messages.hpp"
#include "gamefiles/mounted_view.hpp"
#include "payload/output_folder.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <array>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::buildjob {

namespace {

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
                              const BuildOptions& options, classic::ScanCache& cache) {
    std::optional<fs::path> own = cache.resolve(chosenFolder, kMainMenuScriptPath);
    if (!platform::fileExists(*own)) {
        own.reset();
    }
    std::optional<std::string> script;
    if (own && !options.carriedMenu) {
        script = platform::readFileBytes(*own, platform::kConfigFileSizeLimit);
    }
    return chooseMainMenuFor(edition, std::move(own), script, options);
}

MainMenuChoice chooseMainMenuFor(Edition edition, std::optional<fs::path> playersScript,
                                 const std::optional<std::string>& script,
                                 const BuildOptions& options) {
    MainMenuChoice choice;
    choice.playersScript = std::move(playersScript);
    if (choice.playersScript && script && !options.carriedMenu) {
        menuhook::HookResult hooked = menuhook::hookMainMenu(*script, edition, options.menuKey);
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
    // A game folder is read as the game mounts it: no unpack needed.
    const std::unique_ptr<gamefiles::MountedView> view = openGameFolder(chosenFolder);
    if (view) {
        user.showNote(view->summary());
        whole = readGameFolder(edition, *view, options, chosenFolder);
    } else if (options.source == ListSource::WholeConfiguration) {
        whole = collectWholeConfiguration(edition, chosenFolder, classicBecause);
    }
    // Include lines may not lead the build out of the folder the person chose.
    classic::ScanCache cache(chosenFolder);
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
        const classic::FilterProfile profile = options.profileRequired
                                                   ? classic::readRequiredFilterProfile(profileFile)
                                                   : classic::readFilterProfile(profileFile);
        result.spawnList = classic::collectSpawnList(edition, chosenFolder, profile, user, cache);
        user.showSpawnList(result.spawnList);
        if (!classicBecause.empty()) {
            user.showNote(classicBecause);
        }
    }
    if (!options.listOnly) {
        // Before anything is written: an unreadable script of the game's stops the build here.
        result.mainMenu = view ? chooseMainMenu(edition, *view, options)
                               : chooseMainMenu(edition, chosenFolder, options, cache);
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

} // namespace kormalt::buildjob
