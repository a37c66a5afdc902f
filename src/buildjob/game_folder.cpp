// A build straight from the game folder: its mounted view in place of an unpacked gamedata.

#include "buildjob/spawn_build.hpp"
#include "gamefiles/file_source.hpp"
#include "gamefiles/mounted_view.hpp"
#include "gamefind/game_finder.hpp"
#include "platform/platform.hpp"

namespace fs = std::filesystem;

namespace kormalt::buildjob {

std::unique_ptr<gamefiles::MountedView> openGameFolder(const fs::path& folder) {
    if (!platform::fileExists(platform::CaseBlindFinder().resolve(folder, "fsgame.ltx"))) {
        return nullptr;
    }
    if (const auto enhanced = gamefind::enhancedEditionAt(folder)) {
        throw platform::Error(gamefind::enhancedArchivesText(*enhanced, folder));
    }
    try {
        // The configuration and the main-menu script are all a build reads.
        gamefiles::MountLimits limits;
        limits.onlyFolders = {"config", "configs", "scripts"};
        return std::make_unique<gamefiles::MountedView>(gamefiles::planMount(folder), limits);
    } catch (const gamefiles::MountError& error) {
        throw platform::Error(error.what());
    }
}

WholeConfigurationList readGameFolder(Edition edition, const gamefiles::MountedView& view,
                                      const BuildOptions& options, const fs::path& folder) {
    const std::string shown = platform::pathToUtf8(folder);
    if (options.source == ListSource::Classic) {
        throw platform::Error("Классическая сборка читает распакованную папку gamedata, а \"" +
                              shown +
                              "\" — папка игры: её архивы читаются только для сборки из всей "
                              "конфигурации. Уберите --classic или выберите распакованную папку.");
    }
    std::string whyNot;
    std::optional<WholeConfigurationList> whole =
        collectWholeConfiguration(edition, view, shown, whyNot);
    if (!whole) {
        throw platform::Error(whyNot + " (в архивах игры и в её папке gamedata)");
    }
    if (!view.notes().empty()) {
        std::string text = "Прочитано не всё:";
        for (const std::string& note : view.notes()) {
            text += "\n  " + note;
        }
        whole->notes.push_back(std::move(text));
    }
    return std::move(*whole);
}

MainMenuChoice chooseMainMenu(Edition edition, const gamefiles::MountedView& view,
                              const BuildOptions& options) {
    const std::optional<gamefiles::Entry> entry = view.find(kMainMenuScriptPath);
    if (!entry || entry->kind != gamefiles::EntryKind::File) {
        return chooseMainMenuFor(edition, std::nullopt, std::nullopt, options);
    }
    const std::string shown = view.describe(entry->path);
    std::optional<std::string> script;
    if (!options.carriedMenu) {
        gamefiles::ReadOutcome read = view.read(entry->path, platform::kConfigFileSizeLimit);
        if (read.fault != gamefiles::ReadFault::None) {
            throw platform::Error("Не читается " + shown +
                                  (read.detail.empty() ? std::string() : ": " + read.detail));
        }
        script = std::move(read.bytes);
    }
    return chooseMainMenuFor(edition, platform::pathFromUtf8(shown), script, options);
}

} // namespace kormalt::buildjob
