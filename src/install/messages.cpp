#include "install/messages.hpp"

#include "install/install_steps.hpp"
#include "platform/platform.hpp"

#include <algorithm>

namespace fs = std::filesystem;

namespace kormalt::install {

namespace {

std::string shown(const fs::path& path) {
    return platform::pathToUtf8(fs::path(path).make_preferred());
}

std::string quoted(const fs::path& path) {
    return "«" + shown(path) + "»";
}

std::string errorText(const Report& report) {
    return report.error ? report.error->russianText() : report.detail;
}

std::string label(Edition edition) {
    return std::string(editionInfo(edition).label);
}

std::string obstacleText(const Obstacle& obstacle) {
    switch (obstacle.kind) {
    case Obstacle::Kind::Link:
        return quoted(obstacle.at) + " — ссылка, а программа не пишет и не удаляет через ссылки";
    case Obstacle::Kind::NotAFolder:
        return quoted(obstacle.at) + " — не папка";
    case Obstacle::Kind::NotAFile:
        break;
    }
    return quoted(obstacle.at) + " — не файл";
}

std::string folderLine(const Report& report) {
    return shown(report.gameFolder) +
           (report.gameFoundWhere.empty() ? "" : "\n(игра найдена: " + report.gameFoundWhere + ")");
}

std::string nothingChanged(const Report& report) {
    return report.job == Job::Install ? " Ничего не записано." : " Ничего не изменено.";
}

// The part of a refusal before "Ничего не записано." or "Ничего не изменено.", for the checks
// both runs make.
std::optional<std::string> sharedRefusal(const Report& report) {
    switch (report.problem) {
    case Problem::Busy:
        return "В этой папке игры уже идёт установка или удаление меню спавна.";
    case Problem::LockFailed:
        return "Папка " + quoted(report.path) +
               " не запирается: " + (report.error ? report.error->russianText() : std::string()) +
               ".";
    case Problem::RecordUnreadable:
        return "В папке игры запись об установке " + quoted(report.recordFile) +
               " не читается: " + errorText(report) + ".";
    case Problem::RecordDamaged:
        return "В папке игры запись об установке " + quoted(report.recordFile) + " повреждена (" +
               report.detail + ").";
    case Problem::BackupsUnlisted:
        return "В папке игры папка " + quoted(report.path) + " не читается.";
    default:
        return std::nullopt;
    }
}

std::string installRefusal(const Report& report) {
    switch (report.problem) {
    case Problem::BuildOfOtherEdition:
        return "В папке сборки " + quoted(report.source) + " меню спавна для " +
               label(*report.builtFor) + ", а не для " + label(report.edition) +
               ": соберите его для этой игры.";
    case Problem::NoSpawnList:
        return "В папке " + quoted(report.source) +
               " нет списка спавна scripts/spawn_list.ltx: сначала соберите меню спавна.";
    case Problem::BuildEntryNotAFile:
        return quoted(report.obstacle->at) + " в папке сборки — " +
               (report.obstacle->kind == Obstacle::Kind::Link ? "ссылка" : "не файл") +
               ": сборка пишет только обычные файлы, такое в игру не ставится.";
    case Problem::BuildFileUnreadable:
        return "Файл сборки не читается: " + errorText(report) + ".";
    case Problem::EnhancedEdition:
        return "Папка " + quoted(report.gameFolder) + " — это " +
               std::string(editionInfo(report.edition).enhanced.label) +
               ": у этого издания свой движок и свои скрипты, меню спавна "
               "написано для оригинальной игры и может не работать или помешать запуску. "
               "Установить всё же: kormalt-cli install ... --allow-enhanced-edition.";
    case Problem::NotAGame:
        return "Папка " + quoted(report.gameFolder) + " не похожа на папку игры " +
               label(report.edition) + ": " + report.detail + ".";
    case Problem::BackupRootNotFolder:
        return quoted(report.path) + " — не папка (или ссылка): копиям файлов игры некуда лечь.";
    case Problem::BackupRootNotMade:
        return "Не удалось создать папку " + quoted(report.path) + " (" + errorText(report) + ").";
    case Problem::TargetBlocked:
        return "Файл " + quoted(report.path) +
               " нельзя записать: " + obstacleText(*report.obstacle) + ".";
    case Problem::GameFileUnreadable:
        return "Файл игры не читается: " + errorText(report) + ".";
    case Problem::BackupFolderNotMade:
        return "Не удалось создать папку для копий в " + quoted(report.path) + ".";
    case Problem::SequenceExhausted:
        return "В папке игры запись об установке " + quoted(report.recordFile) +
               " носит самый большой номер установки, какой можно записать: следующую установку "
               "нечем отличить от прежних. Удалите меню спавна из игры («Удалить из игры», "
               "kormalt-cli uninstall) и установите его заново.";
    default:
        return sharedRefusal(report).value_or(report.detail);
    }
}

std::string installFailure(const Report& report) {
    std::string message = "Установка в папку игры " + quoted(report.gameFolder) +
                          " не удалась: " + errorText(report) + ".";
    if (report.notUndone.empty()) {
        return message + " Всё, что она успела записать, убрано: папка игры такая же, как до неё.";
    }
    message += " Не удалось вернуть прежними: ";
    for (std::size_t i = 0; i < report.notUndone.size(); ++i) {
        message += (i ? ", " : "") + shown(report.notUndone[i]);
    }
    return message + ". Запись об установке оставлена в " + quoted(report.backupFolder) +
           ": «Удалить из игры» (kormalt-cli uninstall) вернёт остальное.";
}

std::string installDone(const Report& report) {
    std::string message = "Меню спавна " + label(report.edition) + " установлено в папку игры " +
                          quoted(report.gameFolder) +
                          ": записано файлов: " + std::to_string(report.written.size()) + ".";
    message += report.backedUp.empty()
                   ? " Файлов игры оно не заменило."
                   : " Заменённые файлы игры (" + std::to_string(report.backedUp.size()) +
                         ") сохранены в " + quoted(report.backupFolder) + ".";
    if (report.intoEnhancedEdition) {
        message += " Установлено в " + std::string(editionInfo(report.edition).enhanced.label) +
                   " по вашему выбору: меню спавна написано для оригинальной "
                   "игры, у этого издания другой движок и другие скрипты; игра может не "
                   "запуститься, пока меню не удалено (kormalt-cli uninstall).";
    }
    return message;
}

// What the person can do about a file that would not go.
std::string removalAdvice(const Report& report) {
    const platform::FileFault fault =
        report.error ? report.error->fault() : platform::FileFault::Other;
    switch (fault) {
    case platform::FileFault::NoPermission:
        return " У программы нет прав менять папку игры (например, игра в Program Files или "
               "скопирована с правами другого пользователя): запустите удаление от имени "
               "администратора или дайте себе права на запись в папку игры.";
    case platform::FileFault::ReadOnlyFileSystem:
        return " Диск с игрой доступен только для чтения: сделайте его доступным для записи.";
    case platform::FileFault::InUse:
        return " Закройте игру и программы, которые держат этот файл.";
    default:
        return "";
    }
}

std::string uninstallStopped(const Report& report) {
    std::string why;
    switch (report.problem) {
    case Problem::CopyNotTheSaved:
        why = "копия " + quoted(report.path) + " не та, что сохранила установка";
        break;
    case Problem::FileNotRemoved:
        why = "файл " + quoted(report.path) + " не удаляется";
        break;
    case Problem::RecordNotRemoved:
        why = "запись " + quoted(report.path) + " не удаляется";
        break;
    default:
        why = errorText(report);
        break;
    }
    if (report.error && report.problem != Problem::UninstallStopped) {
        why += " (" +
               platform::faultTextRussian(report.error->fault(), report.error->systemCode()) + ")";
    }
    return "Удаление из папки игры " + quoted(report.gameFolder) + " остановлено: " + why + "." +
           removalAdvice(report) + " Запись об установке осталась: запустите удаление ещё раз.";
}

std::string keptCopyOf(const Report& report, const std::string& path) {
    const auto kept = std::find_if(report.keptCopies.begin(), report.keptCopies.end(),
                                   [&](const auto& k) { return k.first == path; });
    if (kept == report.keptCopies.end()) {
        return "";
    }
    return " (прежний файл игры сохранён: " + shown(kept->second) + ")";
}

std::string uninstallDone(const Report& report) {
    std::string message =
        "Меню спавна удалено из папки игры " + quoted(report.gameFolder) +
        ": возвращено прежних файлов игры: " + std::to_string(report.restored.size()) +
        ", удалено файлов: " + std::to_string(report.removed.size()) + ".";
    if (!report.leftChanged.empty()) {
        message += " Оставлены как есть файлы, изменённые после установки: ";
        for (std::size_t i = 0; i < report.leftChanged.size(); ++i) {
            const std::string& path = report.leftChanged[i];
            message += (i ? "; " : "") + shown(under(report.gameFolder, path));
            message += keptCopyOf(report, path);
        }
        message += ".";
    }
    if (!report.leftWithoutCopy.empty()) {
        message += " Оставлены как есть файлы, копий прежних файлов игры которых больше нет в "
                   "папке " +
                   std::string(kBackupFolderName) + ": ";
        for (std::size_t i = 0; i < report.leftWithoutCopy.size(); ++i) {
            const std::string& path = report.leftWithoutCopy[i];
            message += (i ? "; " : "") + shown(under(report.gameFolder, path));
            message += keptCopyOf(report, path);
        }
        message += ". Их можно взять из дистрибутива игры или мода.";
    }
    return message;
}

std::string uninstallMessage(const Report& report) {
    switch (report.outcome) {
    case Outcome::Done:
        return uninstallDone(report);
    case Outcome::NothingToUndo:
        return "Удалять нечего: в папке игры " + quoted(report.gameFolder) +
               " нет записи об установке меню спавна.";
    case Outcome::Refused:
        if (report.problem == Problem::RecordLeadsAstray) {
            return "Запись об установке " + quoted(report.recordFile) + " ведёт к " +
                   quoted(report.path) + ", а " + obstacleText(*report.obstacle) +
                   ". Ничего не изменено.";
        }
        return sharedRefusal(report).value_or(report.detail) + nothingChanged(report);
    case Outcome::Failed:
        return uninstallStopped(report);
    case Outcome::AwaitsConfirmation:
        return uninstallQuestion(report);
    case Outcome::Cancelled:
        return report.problem == Problem::NoFolderChosen ? "Папка не выбрана."
                                                         : "Удаление отменено, ничего не изменено.";
    }
    return "";
}

std::string installMessage(const Report& report) {
    switch (report.outcome) {
    case Outcome::Done:
        return installDone(report);
    case Outcome::Refused:
        if (report.problem == Problem::BuildInGame) {
            return "Сборка и так лежит в папке gamedata этой игры (" + quoted(report.source) +
                   "): устанавливать нечего.";
        }
        return installRefusal(report) + nothingChanged(report);
    case Outcome::Failed:
        return installFailure(report);
    case Outcome::AwaitsConfirmation:
        return installQuestion(report);
    case Outcome::Cancelled:
        return report.problem == Problem::NoFolderChosen
                   ? "Папка не выбрана."
                   : "Установка отменена, ничего не записано.";
    case Outcome::NothingToUndo:
        break;
    }
    return "";
}

} // namespace

std::string messageOf(const Report& report) {
    return report.job == Job::Install ? installMessage(report) : uninstallMessage(report);
}

std::string installFolderTitle(Edition edition) {
    return "Выбор папки с игрой " + label(edition) + " для установки меню спавна";
}

std::string uninstallFolderTitle(std::optional<Edition> edition) {
    return edition ? "Выбор папки с игрой " + label(*edition) + " для удаления меню спавна"
                   : std::string("Выбор папки с игрой для удаления меню спавна");
}

std::string foundNote(const gamefind::Candidate& found) {
    return "Игра найдена: " + gamefind::foundText(found);
}

std::string noGameFoundText() {
    return "Папка с игрой не найдена; укажите её: --game-dir ПАПКА";
}

std::string installQuestion(const Report& report) {
    return "Установить меню спавна " + label(report.edition) + " в папку игры\n" +
           folderLine(report) +
           "?\n\nФайлы игры, которые при этом заменятся, будут сохранены в папке " +
           std::string(kBackupFolderName) + " в папке игры; «Удалить из игры» вернёт их на место.";
}

std::string uninstallQuestion(const Report& report) {
    return "Удалить меню спавна из папки игры\n" + folderLine(report) +
           "?\n\nФайлы игры, заменённые при установке, вернутся на место из папки " +
           std::string(kBackupFolderName) + ".";
}

} // namespace kormalt::install
