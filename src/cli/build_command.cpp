// kormalt-cli build: the build of the window's build page, from the folder given on the command
// line or else the one the window's dialog would offer.

#include "buildjob/messages.hpp"
#include "buildjob/spawn_build.hpp"
#include "cli/commands.hpp"
#include "cli/terminal_port.hpp"
#include "edition/edition.hpp"
#include "gamefind/defaults.hpp"
#include "i18n/catalogue.hpp"
#include "i18n/command_line_texts.hpp"
#include "menuhook/menu_key.hpp"
#include "platform/platform.hpp"

#include <exception>
#include <iostream>
#include <optional>

namespace kormalt::cli {

namespace {

// The options besides --edition and --gamedata; a mistake in one of their values or in how they
// go together.
std::optional<UsageMistake> readBuildOptions(const ParsedOptions& parsed,
                                             buildjob::BuildOptions& options) {
    // --classic alone picks the classic build. Without it the list comes from the whole
    // configuration, and runBuild still falls back to the classic build when the folder holds no
    // system.ltx.
    options.source = parsed.has("--classic") ? buildjob::ListSource::Classic
                                             : buildjob::ListSource::WholeConfiguration;
    // A filter profile only applies to the classic build, so --profile without --classic is a
    // usage mistake and not silently ignored.
    if (parsed.has("--profile") && options.source != buildjob::ListSource::Classic) {
        return UsageMistake{UsageMistakeKind::ProfileNeedsClassic, {}};
    }
    options.listOnly = parsed.has("--list-only");
    options.carriedMenu = parsed.has("--carried-menu");
    // An unparsable key is returned inside the mistake so its text can quote the value; without
    // --menu-key the default key set in BuildOptions stays.
    if (const auto key = parsed.value("--menu-key")) {
        const auto menuKey = menuhook::parseMenuKey(*key);
        if (!menuKey) {
            return UsageMistake{UsageMistakeKind::UnknownMenuKey, *key};
        }
        options.menuKey = *menuKey;
    }
    // A profile named on the command line is required: runBuild then reads it strictly, so a
    // missing or unreadable file stops the build with ProfileError (status 2 below) instead of
    // filtering nothing.
    if (const auto profile = parsed.path("--profile")) {
        options.profile = *profile;
        options.profileRequired = true;
    }
    // An absent --output leaves an empty path, which runBuild reads as the program's own folder.
    options.outputBase = parsed.path("--output").value_or(std::filesystem::path());
    return std::nullopt;
}

// The folder given, or else the one the window's dialog would offer; then the build.
int runBuildFrom(buildjob::BuildInput input, const std::optional<std::filesystem::path>& gamedata) {
    // The port is given standard error only, so standard output carries nothing but the saved
    // list's path.
    TerminalPort port(std::cerr, &std::cerr);
    try {
        // The installer's key and the game search only make the offer of a folder not given.
        if (gamedata) {
            input.gamedata = *gamedata;
        } else {
            // No folder given: the installer's key read through the registry reader and the search
            // places make the same offer the window's dialog would.
            const gamefind::SearchPlaces places = gamefind::systemSearchPlaces();
            input.gamedata =
                gamefind::offeredBuildFolder(
                    input.edition, gamefind::readInstallPath(input.edition, places.readRegistry),
                    places)
                    .folder;
        }
        // Empty when nothing was given and nothing was found to offer.
        if (input.gamedata.empty()) {
            std::cerr << i18n::translateMessage(buildjob::noFolderChosenText()) << '\n';
            return 1;
        }
        const buildjob::BuildResult result = buildjob::runBuild(input, port);
        // The path of the saved list is the command's one line of output on success.
        std::cout << platform::pathToUtf8(result.spawnListFile) << '\n';
        return 0;
    } catch (const classic::ProfileError& error) {
        std::cerr << i18n::translateMessage(error.what()) << '\n';
        return 2;
    } catch (const std::exception& error) {
        tellError(error);
        return 1;
    }
}

} // namespace

int buildCommand(const Args& args) {
    // readCommandLine sets this only when it returns nullopt, and that value is what the command
    // then returns.
    int status = 1;
    std::optional<ParsedOptions> parsed = readCommandLine(args,
                                                          {{"--edition", true},
                                                           {"--gamedata", true},
                                                           {"--game-dir", true},
                                                           {"--profile", true},
                                                           {"--output", true},
                                                           {"--menu-key", true},
                                                           {"--list-only"},
                                                           {"--classic"},
                                                           {"--carried-menu"}},
                                                          i18n::kBuildUsage, false, status);
    if (!parsed) {
        return status;
    }
    // readCommandLine has already ended the command when --edition is missing, so the edition is
    // present here.
    const std::optional<Edition> edition = parsed->edition();
    buildjob::BuildInput input{*edition, {}, {}};
    std::optional<std::filesystem::path> gamedata = parsed->path("--gamedata");
    if (const auto mistake = readBuildOptions(*parsed, input.options)) {
        return usageError(*mistake, i18n::kBuildUsage);
    }
    // The game folder: the build reads it as the game mounts it (buildjob::openGameFolder).
    if (const auto game = parsed->path("--game-dir")) {
        // --gamedata and --game-dir name the same input in two ways, so giving both is refused
        // with status 2.
        if (gamedata) {
            std::cerr << i18n::tr("Укажите что-то одно: --gamedata или --game-dir.") << '\n'
                      << i18n::tr(i18n::kBuildUsage);
            return 2;
        }
        // The fsgame.ltx check is skipped for a folder that cannot be opened, so that folder gets
        // the more exact folderProblem message below. The file name is matched without regard to
        // case.
        if (!folderProblem(*game) &&
            !platform::fileExists(platform::CaseBlindFinder().resolve(*game, "fsgame.ltx"))) {
            std::cerr << i18n::trf("В папке \"%1\" нет fsgame.ltx: это не папка игры. "
                                   "Распакованную папку укажите в --gamedata.",
                                   {platform::pathToUtf8(*game)})
                      << '\n';
            return 1;
        }
        // From here the game folder travels as gamedata; runBuild's openGameFolder tells it apart
        // by its fsgame.ltx.
        gamedata = game;
    }
    if (gamedata) {
        if (const auto problem = folderProblem(*gamedata)) {
            std::cerr << i18n::trf("Папка \"%1\" не открывается: %2.",
                                   {platform::pathToUtf8(*gamedata), *problem})
                      << '\n';
            return 1;
        }
    }
    // This is only a warning. It checks the same default path runBuild uses when no profile is
    // named, and with that file missing the classic build goes on unfiltered.
    if (!input.options.profileRequired && input.options.source == buildjob::ListSource::Classic) {
        const std::filesystem::path profile =
            platform::programFolder() / std::string(editionInfo(*edition).profile);
        if (!platform::fileExists(profile)) {
            std::cerr << i18n::trf("Профиль фильтров \"%1\" не найден: списки спавна не "
                                   "фильтруются.",
                                   {platform::pathToUtf8(profile)})
                      << '\n';
        }
    }
    return runBuildFrom(std::move(input), gamedata);
}

} // namespace kormalt::cli
