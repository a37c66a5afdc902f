// kormalt-cli install and uninstall: the build page's "Установить в игру" and "Удалить из игры"
// from a terminal. The command itself is the person's answer to the window's question.

#include "cli/commands.hpp"
#include "core/edition.hpp"
#include "core/user_port.hpp"
#include "i18n/catalogue.hpp"
#include "install/game_install.hpp"
#include "platform/platform.hpp"

#include <exception>
#include <iostream>
#include <new>
#include <optional>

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

class TerminalPort : public QuestionPort {
public:
    explicit TerminalPort(bool folderGiven) : m_folderGiven(folderGiven) {}

    std::optional<std::filesystem::path>
    chooseFolder(const std::string& /*title*/, const std::filesystem::path& preselect) override {
        if (preselect.empty()) {
            std::cerr << i18n::tr("Папка с игрой не найдена; укажите её: --game-dir ПАПКА") << '\n';
            m_toldNoFolder = true;
            return std::nullopt;
        }
        return preselect;
    }
    // No game folder to use, and the person has been told what to do.
    bool toldNoFolder() const { return m_toldNoFolder; }
    void showMessage(const std::string& text) override {
        std::cerr << i18n::translateMessage(text) << '\n';
    }
    void showNote(const std::string& text) override {
        if (!m_folderGiven) {
            std::cout << i18n::translateMessage(text) << std::endl;
        }
    }
    bool confirm(const std::string& /*question*/) override { return true; }

private:
    bool m_folderGiven;
    bool m_toldNoFolder = false;
};

int installOrUninstall(const Args& args, bool install) {
    const char* usage = install ? kInstallUsage : kUninstallUsage;
    int status = 1;
    std::optional<ParsedOptions> parsed =
        install
            ? readCommandLine(args, {{"--edition", true}, {"--game-dir", true}, {"--from", true}},
                              usage, true, status)
            : readCommandLine(args, {{"--edition", true}, {"--game-dir", true}}, usage, true,
                              status);
    if (!parsed) {
        return status;
    }
    const std::optional<Edition> edition = parsed->edition();
    const std::optional<std::filesystem::path> gameDir = parsed->path("--game-dir");
    const std::filesystem::path from = parsed->path("--from").value_or(std::filesystem::path());

    TerminalPort port(gameDir.has_value());
    try {
        const install::Report report =
            install ? install::installIntoGame(*edition, port, {gameDir, from, std::nullopt})
                    : install::uninstallFromGame(*edition, port, {gameDir, std::nullopt});
        if (report.outcome == install::Outcome::Cancelled && port.toldNoFolder()) {
            return 1;
        }
        (report.succeeded() ? std::cout : std::cerr)
            << i18n::translateMessage(report.message) << '\n';
        return report.succeeded() ? 0 : 1;
    } catch (const std::bad_alloc&) {
        std::cerr << i18n::tr(kOutOfMemoryText) << '\n';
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
