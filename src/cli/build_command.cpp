// kormalt-cli build: the build of the window's build page, the folder given on the command line
// standing in for the folder dialog.

#include "cli/commands.hpp"
#include "core/edition.hpp"
#include "i18n/catalogue.hpp"
#include "menuhook/menu_key.hpp"
#include "platform/platform.hpp"
#include "spawnlist/spawn_build.hpp"

#include <exception>
#include <iostream>
#include <new>
#include <optional>

namespace kormalt::cli {

namespace {

constexpr const char* kBuildUsage =
    "Использование: kormalt-cli build --edition soc|cs|cop [--gamedata ПАПКА] [--classic]\n"
    "                                 [--profile ФАЙЛ] [--output ПАПКА] [--list-only]\n"
    "                                 [--menu-key F1..F12] [--carried-menu]\n"
    "  --edition       игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --gamedata      распакованная папка gamedata игры; без неё берётся папка по умолчанию\n"
    "                  (из пути установки игры), если она есть, иначе папка gamedataUnpack\n"
    "                  найденной игры\n"
    "                  Список спавна собирается из всей конфигурации игры (system.ltx и всё,\n"
    "                  что он подключает), как её читает игра\n"
    "  --classic       классическая сборка: профиль фильтров и шесть файлов игры\n"
    "  --profile       профиль фильтров классической сборки (только с --classic); без него\n"
    "                  config_shoc.ini, config_cs.ini или config_cop.ini рядом с программой\n"
    "  --output        папка, в которой создаётся gamedata; без неё — папка программы\n"
    "  --list-only     записать только gamedata/scripts/spawn_list.ltx, ничего больше не трогая\n"
    "  --menu-key      клавиша, которой меню спавна открывается в главном меню игры; без неё F1\n"
    "  --carried-menu  записать ui_main_menu.script, встроенный в программу, даже если в папке\n"
    "                  gamedata есть свой scripts/ui_main_menu.script игры (без этого ключа в\n"
    "                  свой скрипт добавляется открытие меню спавна)\n";

// Messages go to standard error, one per line; the folder dialog is the one given on the
// command line, or the preselected default folder.
class TerminalPort : public UserPort {
public:
    std::optional<std::filesystem::path>
    chooseFolder(const std::string& /*title*/, const std::filesystem::path& preselect) override {
        if (preselect.empty()) {
            return std::nullopt;
        }
        return preselect;
    }
    void showMessage(const std::string& text) override {
        std::cerr << i18n::translateMessage(text) << '\n' << std::flush;
    }
    void showNote(const std::string& text) override { showMessage(text); }
};

} // namespace

int buildCommand(const Args& args) {
    ParsedOptions parsed = parseOptions(args, {{"--edition", true},
                                               {"--gamedata", true},
                                               {"--profile", true},
                                               {"--output", true},
                                               {"--menu-key", true},
                                               {"--list-only"},
                                               {"--classic"},
                                               {"--carried-menu"}});
    if (parsed.help) {
        std::cout << i18n::tr(kBuildUsage);
        return 0;
    }
    const std::optional<Edition> edition = parsed.mistake ? std::nullopt : parsed.edition();
    if (parsed.mistake) {
        return usageError(*parsed.mistake, kBuildUsage);
    }
    spawnlist::BuildOptions options;
    options.source = parsed.has("--classic") ? spawnlist::ListSource::Classic
                                             : spawnlist::ListSource::WholeConfiguration;
    if (parsed.has("--profile") && options.source != spawnlist::ListSource::Classic) {
        return usageError({UsageMistakeKind::ProfileNeedsClassic, {}}, kBuildUsage);
    }
    options.listOnly = parsed.has("--list-only");
    options.carriedMenu = parsed.has("--carried-menu");
    if (const auto key = parsed.value("--menu-key")) {
        const auto menuKey = menuhook::parseMenuKey(*key);
        if (!menuKey) {
            return usageError({UsageMistakeKind::UnknownMenuKey, *key}, kBuildUsage);
        }
        options.menuKey = *menuKey;
    }
    if (const auto gamedata = parsed.value("--gamedata")) {
        options.gamedata = platform::pathFromUtf8(*gamedata);
    }
    if (const auto profile = parsed.value("--profile")) {
        options.profile = platform::pathFromUtf8(*profile);
        options.profileRequired = true;
    }
    if (const auto output = parsed.value("--output")) {
        options.outputBase = platform::pathFromUtf8(*output);
    }
    if (options.gamedata) {
        if (const auto problem = folderProblem(*options.gamedata)) {
            std::cerr << i18n::trf("Папка \"%1\" не открывается: %2.",
                                   {platform::pathToUtf8(*options.gamedata), *problem})
                      << '\n';
            return 1;
        }
    }
    if (!options.profileRequired && options.source == spawnlist::ListSource::Classic) {
        const std::filesystem::path profile =
            platform::programFolder() / std::string(editionInfo(*edition).profile);
        if (!platform::fileExists(profile)) {
            std::cerr << i18n::trf("Профиль фильтров \"%1\" не найден: списки спавна не "
                                   "фильтруются.",
                                   {platform::pathToUtf8(profile)})
                      << '\n';
        }
    }

    TerminalPort port;
    try {
        spawnlist::BuildResult result = spawnlist::runBuild(*edition, port, options);
        if (result.status != spawnlist::BuildStatus::Saved) {
            return 1;
        }
        std::cout << platform::pathToUtf8(result.spawnListFile) << '\n';
        return 0;
    } catch (const spawnlist::ProfileError& error) {
        std::cerr << i18n::translateMessage(error.what()) << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << i18n::tr(kOutOfMemoryText) << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << errorText(error) << '\n';
        return 1;
    }
}

} // namespace kormalt::cli
