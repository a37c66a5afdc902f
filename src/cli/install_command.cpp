// kormalt-cli install and uninstall: the build page's "Установить в игру" and "Удалить из игры"
// from a terminal. The command itself is the person's answer to the window's question.

#include "cli/commands.hpp"
#include "core/edition.hpp"
#include "install/game_install.hpp"
#include "install/messages.hpp"
#include "platform/platform.hpp"

#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <set>

namespace kormalt::cli {

namespace {

constexpr const char* kInstallUsage =
    "Использование: kormalt-cli install --edition soc|cs|cop [--game-dir ПАПКА] [--from ПАПКА]\n"
    "  --edition   игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --game-dir  папка игры (с fsgame.ltx); без неё берётся папка найденной игры\n"
    "              (реестр установщика игры, библиотеки Steam, реестр GOG)\n"
    "  --from      папка, в которую сборка записала gamedata (её --output), или сама эта\n"
    "              gamedata; без неё — папка программы\n"
    "Копирует список спавна и меню спавна в папку gamedata игры. Файлы игры, которые при этом\n"
    "заменяются, сначала сохраняются в папке kormalt-backup в папке игры.\n";

constexpr const char* kUninstallUsage =
    "Использование: kormalt-cli uninstall --edition soc|cs|cop [--game-dir ПАПКА]\n"
    "  --edition   игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --game-dir  папка игры; без неё берётся папка найденной игры\n"
    "Убирает из игры всё, что туда записали установки, и возвращает на место файлы игры из\n"
    "папки kormalt-backup. Файлы, изменённые после установки, остаются как есть.\n";

int usageError(const std::string& text, const char* usage) {
    std::cerr << text << '\n' << usage;
    return 2;
}

int installOrUninstall(const Args& args, bool install) {
    const char* usage = install ? kInstallUsage : kUninstallUsage;
    std::optional<Edition> edition;
    std::optional<std::filesystem::path> gameDir;
    std::filesystem::path from;
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            printFoundGames();
            return 0;
        }
        if (arg != "--edition" && arg != "--game-dir" && !(install && arg == "--from")) {
            return usageError("Неизвестный параметр \"" + arg + "\".", usage);
        }
        if (!given.insert(arg).second) {
            return usageError("Параметр " + arg + " указан больше одного раза.", usage);
        }
        // What looks like the next option is never taken for this one's value.
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            return usageError("У параметра " + arg + " нет значения.", usage);
        }
        const std::string& value = args[++i];
        if (arg == "--edition") {
            edition = editionFromId(value);
            if (!edition) {
                return usageError("Неизвестная игра \"" + value + "\": нужна soc, cs или cop.",
                                  usage);
            }
        } else if (arg == "--game-dir") {
            gameDir = platform::pathFromUtf8(value);
        } else {
            from = platform::pathFromUtf8(value);
        }
    }
    if (!edition) {
        return usageError("Не указана игра (--edition soc|cs|cop).", usage);
    }

    try {
        // The command is the person's answer to the window's question; the folder is the one
        // given, or else the game found.
        std::string where;
        if (!gameDir) {
            const auto found =
                install
                    ? install::offeredGame(*edition, gamefind::systemSearchPlaces())
                    : install::offeredGameForUninstall(*edition, gamefind::systemSearchPlaces());
            if (!found) {
                std::cerr << install::noGameFoundText() << '\n';
                return 1;
            }
            std::cout << install::foundNote(*found) << std::endl;
            gameDir = found->folder;
            where = found->where;
        }
        const install::Report report =
            install ? install::installIntoGame(*edition, {*gameDir, from, true, where})
                    : install::uninstallFromGame({*gameDir, true, where});
        (report.succeeded() ? std::cout : std::cerr) << install::messageOf(report) << '\n';
        return report.succeeded() ? 0 : 1;
    } catch (const std::bad_alloc&) {
        std::cerr << kOutOfMemoryText << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << errorText(error) << '\n';
        return 1;
    }
}

} // namespace

int installCommand(const Args& args) {
    return installOrUninstall(args, true);
}

int uninstallCommand(const Args& args) {
    return installOrUninstall(args, false);
}

} // namespace kormalt::cli
