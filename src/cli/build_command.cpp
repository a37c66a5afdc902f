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
#include <set>

namespace kormalt::cli {

namespace {

constexpr const char* kBuildUsage =
    "Использование: kormalt-cli build --edition soc|cs|cop [--gamedata ПАПКА] [--profile ФАЙЛ]\n"
    "                                 [--output ПАПКА] [--list-only]\n"
    "                                 [--menu-key F1..F12] [--carried-menu]\n"
    "  --edition       игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --gamedata      распакованная папка gamedata игры; без неё берётся папка по умолчанию\n"
    "                  (из пути установки игры), если она есть, иначе папка gamedataUnpack\n"
    "                  найденной игры\n"
    "  --profile       профиль фильтров; без него config_shoc.ini, config_cs.ini или\n"
    "                  config_cop.ini рядом с программой\n"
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

int usageError(const std::string& text) {
    std::cerr << text << '\n' << i18n::tr(kBuildUsage);
    return 2;
}

} // namespace

int buildCommand(const Args& args) {
    std::optional<Edition> edition;
    spawnlist::BuildOptions options;
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << i18n::tr(kBuildUsage);
            return 0;
        }
        if (arg != "--list-only" && arg != "--carried-menu" && arg != "--edition" &&
            arg != "--gamedata" && arg != "--profile" && arg != "--output" && arg != "--menu-key") {
            return usageError(i18n::trf("Неизвестный параметр \"%1\".", {arg}));
        }
        if (!given.insert(arg).second) {
            return usageError(i18n::trf("Параметр %1 указан больше одного раза.", {arg}));
        }
        if (arg == "--list-only") {
            options.listOnly = true;
            continue;
        }
        if (arg == "--carried-menu") {
            options.carriedMenu = true;
            continue;
        }
        // What looks like the next option is never taken for this one's value.
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            return usageError(i18n::trf("У параметра %1 нет значения.", {arg}));
        }
        const std::string& v = args[++i];
        if (arg == "--edition") {
            edition = editionFromId(v);
            if (!edition) {
                return usageError(
                    i18n::trf("Неизвестная игра \"%1\": нужна soc, cs или cop.", {v}));
            }
        } else if (arg == "--gamedata") {
            options.gamedata = platform::pathFromUtf8(v);
        } else if (arg == "--menu-key") {
            const auto key = menuhook::parseMenuKey(v);
            if (!key) {
                return usageError(
                    i18n::trf("Неизвестная клавиша \"%1\": нужна одна от F1 до F12.", {v}));
            }
            options.menuKey = *key;
        } else if (arg == "--profile") {
            options.profile = platform::pathFromUtf8(v);
            options.profileRequired = true;
        } else {
            options.outputBase = platform::pathFromUtf8(v);
        }
    }
    if (!edition) {
        return usageError(i18n::tr("Не указана игра (--edition soc|cs|cop)."));
    }
    if (options.gamedata) {
        if (const auto problem = folderProblem(*options.gamedata)) {
            std::cerr << i18n::trf("Папка \"%1\" не открывается: %2.",
                                   {platform::pathToUtf8(*options.gamedata), *problem})
                      << '\n';
            return 1;
        }
    }
    if (!options.profileRequired) {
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
