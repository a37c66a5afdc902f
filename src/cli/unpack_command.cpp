// kormalt-cli unpack: the unpack run of the window's unpack page, from a terminal.

#include "cli/commands.hpp"
#include "cli/terminal_port.hpp"
#include "edition/edition.hpp"
#include "gamefind/defaults.hpp"
#include "gamefind/messages.hpp"
#include "i18n/catalogue.hpp"
#include "i18n/command_line_texts.hpp"
#include "platform/platform.hpp"
#include "unpack/messages.hpp"
#include "unpack/unpack_run.hpp"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <optional>

namespace kormalt::cli {

namespace {

std::atomic<unpack::UnpackRun*> gRunning{nullptr};

// Called from a signal handler or the console's handler thread: only atomic stores.
void stopRunning() noexcept {
    if (unpack::UnpackRun* run = gRunning.load()) {
        run->cancel();
    }
}

// The folder the run unpacks: the one given or else the one the window's dialog would offer,
// and where the game was found then; nullopt, after saying why, when there is none to use.
std::optional<std::filesystem::path> gameFolder(Edition edition,
                                                const std::optional<std::filesystem::path>& given) {
    // The folder given is the answer the window's dialog would take: the installer's key and the
    // game search only make the offer, and a broken key has nothing to spoil then.
    std::filesystem::path folder;
    if (given) {
        folder = *given;
    } else {
        const gamefind::SearchPlaces places = gamefind::systemSearchPlaces();
        const gamefind::OfferedFolder offered = gamefind::offeredUnpackFolder(
            edition, gamefind::readInstallPath(edition, places.readRegistry), places);
        if (offered.from == gamefind::OfferedFrom::FoundGame) {
            std::cout << i18n::translateMessage(gamefind::foundNote(*offered.game)) << std::endl;
        }
        folder = offered.folder;
    }
    if (folder.empty()) {
        std::cerr << i18n::tr("Папка с игрой не найдена; укажите её: --game-dir ПАПКА") << '\n';
        return std::nullopt;
    }
    if (const auto problem = folderProblem(folder)) {
        std::cerr << i18n::trf(given ? "Папка не открывается: %1 (%2)"
                                     : "Папка с игрой не открывается: %1 (%2); укажите её: "
                                       "--game-dir ПАПКА",
                               {platform::pathToUtf8(folder), *problem})
                  << '\n';
        return std::nullopt;
    }
    std::cout << i18n::trf("Папка с игрой: %1", {platform::pathToUtf8(folder)}) << std::endl;
    return folder;
}

class TerminalObserver : public unpack::UnpackObserver {
public:
    void workList(const std::vector<std::string>& names) override {
        m_total = names.size();
        if (names.empty()) {
            return;
        }
        std::cout << i18n::trf("Архивы (%1):", {std::to_string(names.size())});
        for (const auto& name : names) {
            std::cout << ' ' << name;
        }
        std::cout << std::endl;
    }
    void archiveStarted(std::size_t index, const std::string& name) override {
        std::cout << "[" << index + 1 << "/" << m_total << "] "
                  << i18n::trf("Распаковка %1...", {name}) << std::endl;
    }
    void archiveFinished(std::size_t index, const std::string& name,
                         const unpack::ConverterOutcome& outcome) override {
        if (outcome.stopped) {
            return;
        }
        std::cout << "[" << index + 1 << "/" << m_total << "] " << name;
        if (outcome.succeeded()) {
            std::cout << ": " << i18n::tr("готово") << std::endl;
        } else if (!outcome.started) {
            std::cout << ": " << i18n::tr("конвертер не запустился") << std::endl;
        } else {
            std::cout << ": "
                      << i18n::trf("ошибка, код завершения %1", {std::to_string(outcome.exitCode)})
                      << std::endl;
        }
    }
    void archiveProgress(const std::string& name,
                         const unpack::ConverterProgress& progress) override {
        std::cout << "  " << name << ": "
                  << i18n::trf("%1 из %2 файлов",
                               {std::to_string(progress.done), std::to_string(progress.total)})
                  << std::endl;
    }
    void converterLine(const std::string& name, const std::string& line, bool isError) override {
        (isError ? std::cerr : std::cout) << "  " << name << ": " << line << std::endl;
    }

private:
    std::size_t m_total = 0;
};

} // namespace

int unpackCommand(const Args& args) {
    int status = 1;
    std::optional<ParsedOptions> parsed = readCommandLine(
        args, {{"--edition", true}, {"--game-dir", true}, {"--ww"}, {"--configs-only"}},
        i18n::kUnpackUsage, true, status);
    if (!parsed) {
        return status;
    }
    const std::optional<Edition> edition = parsed->edition();
    const std::optional<std::filesystem::path> gameDir = parsed->path("--game-dir");
    const bool worldWide = parsed->has("--ww");
    const bool configsOnly = parsed->has("--configs-only");
    const EditionInfo& info = editionInfo(*edition);
    if (worldWide && info.worldwideFormatFlag.empty()) {
        std::cerr << i18n::tr("--ww действует только для ТЧ (soc)") << '\n';
    }

    TerminalPort port(std::cout, nullptr);
    TerminalObserver observer;
    std::optional<unpack::UnpackRun> run;
    try {
        const std::optional<std::filesystem::path> folder = gameFolder(*edition, gameDir);
        if (!folder) {
            std::cout << i18n::translateMessage(unpack::kNoFolderText) << std::endl;
            return 1;
        }
        run.emplace(unpack::UnpackSettings{*edition, !worldWide, *folder, configsOnly}, port,
                    &observer);
        gRunning.store(&*run);
        // Ctrl+C, SIGTERM, a closed terminal or console window: the run stops its converter and
        // removes it, and the program then ends as the request asked.
        platform::installStopHandlers(stopRunning);
        const unpack::UnpackOutcome outcome = run->run();
        std::cout << i18n::translateMessage(unpack::outcomeText(outcome)) << std::endl;
        status = outcome.succeeded() ? 0 : 1;
        if (outcome.end == unpack::RunEnd::Finished && outcome.workList.empty()) {
            // "Все!!!" alone would read as success; a wrong --game-dir is the usual cause.
            std::cerr << i18n::translateMessage(unpack::noArchivesText(*edition)) << '\n';
        }
    } catch (const std::exception& error) {
        tellError(error);
    }
    gRunning.store(nullptr);
    if (platform::stopRequest() != 0) {
        std::cout.flush();
        std::cerr.flush();
        platform::endAsStopRequested();
    }
    return status;
}

} // namespace kormalt::cli
