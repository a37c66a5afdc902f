// kormalt-cli: the program's two jobs from a terminal.

#include "cli/commands.hpp"
#include "gamefind/game_finder.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <iostream>
#include <string>

#ifndef KORMALT_VERSION
#define KORMALT_VERSION "unknown"
#endif

namespace kormalt::cli {

void printUsage() {
    std::cout
        << "kormalt-cli " KORMALT_VERSION " — меню спавна и распаковка архивов S.T.A.L.K.E.R.\n"
           "\n"
           "Использование:\n"
           "  kormalt-cli build --edition soc|cs|cop [--gamedata ПАПКА]\n"
           "                    [--classic [--profile ФАЙЛ]] [--output ПАПКА] [--list-only]\n"
           "                    [--menu-key F1..F12] [--carried-menu]\n"
           "      собирает список спавна из распакованных конфигов игры и кладёт меню спавна\n"
           "      в папку gamedata рядом с программой (или в ПАПКУ вывода); свой\n"
           "      scripts/ui_main_menu.script игры из папки --gamedata получает клавишу меню\n"
           "  kormalt-cli install --edition soc|cs|cop [--game-dir ПАПКА] [--from ПАПКА]\n"
           "      копирует собранное в папку gamedata игры, сохраняя заменяемые файлы игры\n"
           "      в папке kormalt-backup (kormalt-cli install --help)\n"
           "  kormalt-cli uninstall --edition soc|cs|cop [--game-dir ПАПКА]\n"
           "      убирает установленное из игры и возвращает её файлы на место\n"
           "  kormalt-cli unpack --edition soc|cs|cop [...]\n"
           "      распаковывает архивы игры в gamedataUnpack (kormalt-cli unpack --help)\n"
           "  kormalt-cli --help       эта справка\n"
           "  kormalt-cli --version    версия программы\n"
           "\n"
           "Сообщения выводятся в поток ошибок, путь записанного списка спавна — в стандартный\n"
           "вывод. Код выхода 0 — работа выполнена, иначе — нет.\n";
    printFoundGames();
}

void printFoundGames() {
    std::cout << "\nПапки игр на этом компьютере (реестр установщика игры, библиотеки Steam, "
                 "реестр GOG):\n";
    for (const std::string& line : gamefind::foundGameLines(gamefind::systemSearchPlaces())) {
        std::cout << "  " << line << '\n';
    }
}

int usageError(const UsageMistake& mistake, const char* usage) {
    std::cerr << usageMistakeText(mistake) << '\n' << usage;
    return 2;
}

std::optional<ParsedOptions> readCommandLine(const Args& args,
                                             std::initializer_list<OptionSpec> specs,
                                             const char* usage, bool helpNamesGames,
                                             int& exitStatus) {
    ParsedOptions parsed = parseOptions(args, specs);
    if (parsed.help) {
        std::cout << usage;
        if (helpNamesGames) {
            printFoundGames();
        }
        exitStatus = 0;
        return std::nullopt;
    }
    if (!parsed.mistake) {
        parsed.edition();
    }
    if (parsed.mistake) {
        exitStatus = usageError(*parsed.mistake, usage);
        return std::nullopt;
    }
    return parsed;
}

std::string errorText(const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const platform::FileError*>(&error)) {
        return fileError->russianText();
    }
    return error.what();
}

std::optional<std::string> folderProblem(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return platform::faultTextRussian(platform::faultOfErrorCode(ec), ec.value());
    }
    if (!std::filesystem::exists(status)) {
        return platform::faultTextRussian(platform::FileFault::NotFound, 0);
    }
    if (!std::filesystem::is_directory(status)) {
        return std::string("это файл, а не папка");
    }
    return std::nullopt;
}

namespace {

int runCommand(const Args& args) {
    if (args.empty()) {
        printUsage();
        return 2;
    }
    const std::string command = args.front();
    const Args rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage();
        return 0;
    }
    if (command == "--version") {
        std::cout << "kormalt-cli " KORMALT_VERSION "\n";
        return 0;
    }
    if (command == "build") {
        return buildCommand(rest);
    }
    if (command == "unpack") {
        return unpackCommand(rest);
    }
    if (command == "install") {
        return installCommand(rest);
    }
    if (command == "uninstall") {
        return uninstallCommand(rest);
    }
    std::cerr << "Неизвестная команда \"" << command << "\". Справка: kormalt-cli --help\n";
    return 2;
}

} // namespace

} // namespace kormalt::cli

int main(int argc, char** argv) {
    using namespace kormalt;
    // Out of memory anywhere, also where no command catches it: the program's own words, not
    // the runtime's abort.
    return platform::runEndingOnOutOfMemory(cli::kOutOfMemoryText, 1, [&] {
        return cli::runCommand(platform::programArguments(argc, argv));
    });
}
