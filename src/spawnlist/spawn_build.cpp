#include "spawnlist/spawn_build.hpp"

#include "gamefind/defaults.hpp"
#include "payload/output_folder.hpp"
#include "platform/platform.hpp"
#include "scan/collector.hpp"
#include "spawnlist/catalogues.hpp"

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

constexpr std::string_view kMissingTail = ". Восcтановлены значения по умолчанию для этого файла";

// Text that the system writes with '\' between folders, in the native form.
fs::path nativePath(std::string text) {
    if (fs::path::preferred_separator == '/') {
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    return platform::pathFromUtf8(text);
}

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

std::string keySentence(menuhook::MenuKey key) {
    return "Меню спавна открывается в главном меню игры клавишей " + menuhook::keyName(key) + ".";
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
        throw platform::Error(
            "Встроенный в программу ui_main_menu.script нельзя перевести на клавишу " +
            menuhook::keyName(options.menuKey) +
            ": в нём нет единственной проверки клавиши DIK_keys.DIK_F1. Сборка остановлена, "
            "ничего не удалено и не записано.");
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
        choice.note = hooked.message + " " + keySentence(options.menuKey);
        return choice;
    }
    choice.bytes = carriedBytes(edition, options);
    if (choice.playersScript) {
        choice.note = "Записан ui_main_menu.script, встроенный в программу, как задано "
                      "(--carried-menu): свой ui_main_menu.script игры из выбранной папки не "
                      "использован. " +
                      keySentence(options.menuKey);
    } else if (options.menuKey != menuhook::kDefaultMenuKey) {
        choice.note = "Записан ui_main_menu.script, встроенный в программу: в выбранной папке нет "
                      "своего ui_main_menu.script игры. " +
                      keySentence(options.menuKey);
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
            user.showMessage("Не найден файл " + chosenText + relative + std::string(kMissingTail));
        }
    }
    return list;
}

BuildResult runBuild(Edition edition, UserPort& user, const BuildOptions& options) {
    const EditionInfo& info = editionInfo(edition);
    BuildResult result;

    const std::optional<std::string> installPath =
        platform::readMachineRegistryString(info.registryKey, kInstallPathValue);

    std::optional<fs::path> chosen = options.gamedata;
    if (!chosen) {
        // The installer's default folder as it always was; where it is missing, the folders of a
        // game found elsewhere, so that unpacking and then building needs no folder chosen.
        std::optional<fs::path> offered =
            nativePath(installPath.value_or("") + std::string(info.buildFolderSuffix));
        if (!platform::folderExists(*offered)) {
            const gamefind::SearchPlaces places = gamefind::withInstallPath(
                options.searchPlaces ? *options.searchPlaces : gamefind::systemSearchPlaces(),
                edition, installPath);
            const auto game = gamefind::findGame(edition, places);
            offered = game ? gamefind::defaultBuildFolder(edition, game->folder) : std::nullopt;
        }
        chosen = user.chooseFolder("Выбор Gamedata", offered.value_or(fs::path()));
    }
    if (!chosen) {
        user.showMessage("Папка не выбрана.");
        return result;
    }
    const fs::path chosenFolder =
        platform::pathFromUtf8(platform::withoutTrailingSeparator(platform::pathToUtf8(*chosen)));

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
        throw platform::Error("Папкой \"" + platform::pathToUtf8(base) +
                              "\" сейчас пользуется другой запуск Kormalt. Дождитесь, пока он "
                              "закончит, и начните снова. Ничего не изменено.");
    }
    if (!lock.held()) {
        throw *lock.error();
    }
    payload::BuildRecord record = payload::BuildRecord::load(base);
    if (options.listOnly) {
        saveListOnly(base, result.spawnListFile, spawnList, record);
        result.status = BuildStatus::Saved;
        return result;
    }

    const payload::CarriedLookup lookup =
        options.carried ? options.carried : payload::CarriedLookup(payload::findCarried);
    // The program's folder may be a game folder whose gamedata holds a player's own files: only
    // a folder made of what builds provably wrote is ever replaced.
    const payload::OwnedFiles owned(lookup, record);
    if (auto foreign = payload::foreignEntry(output, owned)) {
        std::string what = platform::pathToUtf8(*foreign);
        throw platform::Error(
            "Папка вывода \"" + platform::pathToUtf8(output) +
            "\" содержит то, что сборка не создавала: \"" + what +
            "\". Чтобы не удалить чужие файлы, сборка остановлена, ничего не удалено и не "
            "записано. "
            "Уберите из этой папки чужие файлы или выберите для вывода другую папку.");
    }
    // The new output is written beside the old one, which stays as it is until the new one is
    // complete.
    payload::StagedOutput staged(base);
    payload::installPayload(edition, staged, lookup, result.mainMenu.bytes);
    staged.write(kSpawnList, spawnList);
    if (const auto kept = staged.commit(owned, record)) {
        user.showMessage("Прежняя папка вывода перенесена в \"" + platform::pathToUtf8(*kept) +
                         "\": в ней появились файлы, которые сборка не создавала.");
    }
    if (!result.mainMenu.note.empty()) {
        user.showNote(result.mainMenu.note);
    }
    result.status = BuildStatus::Saved;
    return result;
}

} // namespace kormalt::spawnlist
