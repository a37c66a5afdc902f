#include "unpack/messages.hpp"

#include "platform/platform.hpp"

namespace kormalt::unpack {

std::string outcomeText(const UnpackOutcome& outcome) {
    switch (outcome.end) {
    case RunEnd::FolderBusy:
        return folderBusyText(outcome.folder);
    case RunEnd::NoConverter:
        return converterMissingText(outcome.converter);
    case RunEnd::Cancelled:
        return cancelledText(outcome);
    case RunEnd::Finished:
        break;
    }
    return finishedText(outcome);
}

std::string noArchivesText(Edition edition) {
    const EditionInfo& info = editionInfo(edition);
    std::string names;
    for (const std::string_view filter : info.archiveNameFilters) {
        names += (names.empty() ? "\"" : " или \"") + std::string(filter) + "\"";
    }
    return "В папке нет архивов этой игры: ни в одном имени файла нет " + names + "." +
           (info.unpackFolderSuffix.empty()
                ? ""
                : " Архивы ЧН и ЗП лежат в папке resources папки игры.");
}

std::string finishedText(const UnpackOutcome& outcome) {
    std::string text(kDoneText);
    if (!outcome.failed.empty()) {
        text += "\n\nНе удалось распаковать архивы (" + std::to_string(outcome.failed.size()) +
                " из " + std::to_string(outcome.workList.size()) + "):";
        for (std::size_t i = 0; i < outcome.failed.size(); ++i) {
            text += "\n" + outcome.failed[i];
            if (i < outcome.failureReasons.size() && !outcome.failureReasons[i].empty()) {
                text += ": " + outcome.failureReasons[i];
            }
        }
    }
    return text;
}

std::string cancelledText(const UnpackOutcome& outcome) {
    std::string text(kCancelledText);
    if (!outcome.cutShort.empty()) {
        text += "\n\nАрхив " + outcome.cutShort +
                " распакован не до конца: записанные из него файлы целы, остальные не "
                "распакованы.";
    }
    return text;
}

std::string folderBusyText(const std::filesystem::path& folder) {
    return "Папкой \"" + platform::pathToUtf8(folder) +
           "\" сейчас пользуется другой запуск Kormalt. Дождитесь, пока он закончит, и начните "
           "снова. Ничего не изменено.";
}

std::string converterMissingText(const std::filesystem::path& converter) {
    return "Не удалось записать конвертер \"" + platform::pathToUtf8(converter) +
           "\". Распаковка не начата.";
}

std::string converterNamesTakenText(const std::filesystem::path& folder, const std::string& first,
                                    const std::string& last) {
    return "В папке \"" + platform::pathToUtf8(folder) + "\" заняты все имена " +
           "для конвертера, от " + first + " до " + last + ". Распаковка не начата.";
}

std::string cutShortReason(int exitCode) {
    return "конвертер прерван (код " + std::to_string(exitCode) + "), архив распакован не до конца";
}

std::string exitStatusReason(int exitCode) {
    return "конвертер завершился с кодом " + std::to_string(exitCode);
}

} // namespace kormalt::unpack
