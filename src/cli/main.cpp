// kormalt-cli: the program's two jobs from a terminal.

#include "cli/commands.hpp"
#include "gamefind/game_finder.hpp"
#include "i18n/catalogue.hpp"
#include "i18n/command_line_texts.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#ifndef KORMALT_VERSION
#define KORMALT_VERSION "unknown"
#endif

namespace kormalt::cli {

void printUsage() {
    std::cout << "kormalt-cli " KORMALT_VERSION << i18n::tr(i18n::kCliUsage);
    printFoundGames();
}

void printFoundGames() {
    std::cout << '\n'
              << i18n::tr("Папки игр на этом компьютере (реестр установщика игры, библиотеки "
                          "Steam, реестр GOG):")
              << '\n';
    for (const std::string& line : gamefind::foundGameLines(gamefind::systemSearchPlaces())) {
        std::cout << "  " << i18n::translateMessage(line) << '\n';
    }
}

int usageError(const UsageMistake& mistake, const char* usage) {
    std::cerr << i18n::translateMessage(usageMistakeText(mistake)) << '\n' << i18n::tr(usage);
    return 2;
}

std::optional<ParsedOptions> readCommandLine(const Args& args,
                                             std::initializer_list<OptionRule> rules,
                                             const char* usage, bool helpNamesGames,
                                             int& exitStatus) {
    ParsedOptions parsed = parseOptions(args, rules);
    if (parsed.help) {
        std::cout << i18n::tr(usage);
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

void tellError(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        std::cerr << i18n::tr(kOutOfMemoryText) << '\n';
    } else if (const auto* fileError = dynamic_cast<const platform::FileError*>(&error)) {
        std::cerr << i18n::translateMessage(fileError->russianText()) << '\n';
    } else {
        std::cerr << i18n::translateMessage(error.what()) << '\n';
    }
}

std::optional<std::string> folderProblem(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return i18n::translateMessage(
            platform::faultTextRussian(platform::faultOfErrorCode(ec), ec.value()));
    }
    if (!std::filesystem::exists(status)) {
        return i18n::translateMessage(platform::faultTextRussian(platform::FileFault::NotFound, 0));
    }
    if (!std::filesystem::is_directory(status)) {
        return i18n::tr("это файл, а не папка");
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
    std::cerr << i18n::trf("Неизвестная команда \"%1\". Справка: kormalt-cli --help", {command})
              << '\n';
    return 2;
}

// The language of the messages without --lang: KORMALT_LANG, else the system's (the locale
// variables; on Windows the interface language).
void chooseDefaultLanguage() {
    i18n::setLanguage(i18n::languageOfLocale(platform::systemUiLanguage()));
    if (const auto code = platform::environmentVariable("KORMALT_LANG")) {
        if (const auto language = i18n::languageFromCode(*code)) {
            i18n::setLanguage(*language);
        }
    }
}

// Takes --lang and its value out of the arguments, wherever they stand, and speaks that
// language; a value it does not know is a usage error (exit status 2).
std::optional<int> chooseLanguage(Args& args) {
    const auto at = std::find(args.begin(), args.end(), "--lang");
    if (at == args.end()) {
        return std::nullopt;
    }
    const std::optional<i18n::Language> language =
        at + 1 != args.end() ? i18n::languageFromCode(*(at + 1)) : std::nullopt;
    if (!language) {
        std::cerr << i18n::tr("У параметра --lang нужно значение ru или en.") << '\n';
        return 2;
    }
    i18n::setLanguage(*language);
    args.erase(at, at + 2);
    return std::nullopt;
}

} // namespace

} // namespace kormalt::cli

int main(int argc, char** argv) {
    using namespace kormalt;
    // One run and the program ends: an unpack's threads take the memory its earlier steps freed.
    platform::shareMemoryAmongThreads();
    // Out of memory anywhere, also where no command catches it: the program's own words, not
    // the runtime's abort.
    // The out-of-memory text is made before any memory can run out.
    cli::chooseDefaultLanguage();
    const std::string outOfMemory = i18n::tr(cli::kOutOfMemoryText);
    return platform::runEndingOnOutOfMemory(outOfMemory, 1, [&] {
        cli::Args args = platform::programArguments(argc, argv);
        if (const auto status = cli::chooseLanguage(args)) {
            return *status;
        }
        return cli::runCommand(args);
    });
}
