// kormalt-cli install and uninstall: the build page's "Установить в игру" and "Удалить из игры"
// from a terminal. The command itself is the person's answer to the window's question.

#include "cli/commands.hpp"
#include "edition/edition.hpp"
#include "i18n/catalogue.hpp"
#include "i18n/command_line_texts.hpp"
#include "install/game_install.hpp"
#include "install/messages.hpp"
#include "platform/platform.hpp"
#include "userport/user_port.hpp"

#include <exception>
#include <iostream>
#include <optional>

namespace kormalt::cli {

namespace {

// One body serves both commands. Install also takes --from and --allow-enhanced-edition, while
// uninstall takes only the edition and the game folder. Both name the found games in their help.
int installOrUninstall(const Args& args, bool install) {
    const char* usage = install ? i18n::kInstallUsage : i18n::kUninstallUsage;
    // Set by readCommandLine only when it ends the command, and returned as it is.
    int status = 1;
    std::optional<ParsedOptions> parsed =
        install ? readCommandLine(args,
                                  {{"--edition", true},
                                   {"--game-dir", true},
                                   {"--from", true},
                                   {"--allow-enhanced-edition", false}},
                                  usage, true, status)
                : readCommandLine(args, {{"--edition", true}, {"--game-dir", true}}, usage, true,
                                  status);
    if (!parsed) {
        return status;
    }
    const std::optional<Edition> edition = parsed->edition();
    const std::optional<std::filesystem::path> gameDir = parsed->path("--game-dir");
    // An absent --from is passed on as an empty path.
    const std::filesystem::path from = parsed->path("--from").value_or(std::filesystem::path());
    const bool allowEnhanced = parsed->has("--allow-enhanced-edition");

    try {
        // The command is the person's answer to the window's question; the folder is the one
        // given, or else the game found.
        std::optional<std::filesystem::path> folder = gameDir;
        // Stays empty for a folder given on the command line; a found game fills it from
        // found->where.
        std::string where;
        // Install and uninstall search differently, each through its own offer.
        if (!folder) {
            const auto found =
                install
                    ? install::offeredGame(*edition, gamefind::systemSearchPlaces())
                    : install::offeredGameForUninstall(*edition, gamefind::systemSearchPlaces());
            if (!found) {
                std::cerr << i18n::translateMessage(install::noGameFoundText()) << '\n';
                return 1;
            }
            // std::endl flushes, so the found folder is shown before the install or uninstall
            // starts its work.
            std::cout << i18n::translateMessage(install::foundNote(*found)) << std::endl;
            folder = found->folder;
            where = found->where;
        }
        const install::Report report =
            install
                ? install::installIntoGame(*edition, {*folder, from, true, where, allowEnhanced})
                : install::uninstallFromGame({*folder, true, where});
        (report.succeeded() ? std::cout : std::cerr)
            << i18n::translateMessage(install::messageOf(report)) << '\n';
        return report.succeeded() ? 0 : 1;
    } catch (const std::exception& error) {
        // Any error raised on the way ends the command with status 1, told by tellError.
        tellError(error);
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
