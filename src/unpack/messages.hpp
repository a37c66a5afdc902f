#pragma once

// Every text the unpack run gives the person, made in one place from what happened.

#include "unpack/unpack_run.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace kormalt::unpack {

inline constexpr std::string_view kChooseFolderTitle = "Выбор папки с игрой.";
inline constexpr std::string_view kNoFolderText = "Не выбрана папка";
inline constexpr std::string_view kDoneText = "Все!!!";
inline constexpr std::string_view kCancelledText =
    "Распаковка отменена. Уже распакованные файлы остались на месте.";

// The closing message of a run, whichever way it ended.
std::string outcomeText(const UnpackOutcome& outcome);

// A finished run found no archive of the edition in the folder: which names it looks for.
std::string noArchivesText(Edition edition);

// The closing message of a finished run.
std::string finishedText(const UnpackOutcome& outcome);
// The closing message of a cancelled run: kCancelledText, and the archive it cut short.
std::string cancelledText(const UnpackOutcome& outcome);
// What the run says when another run holds the game folder.
std::string folderBusyText(const std::filesystem::path& folder);
// The converter written was not there afterwards.
std::string converterMissingText(const std::filesystem::path& converter);
// Every name from `first` to `last` is taken in the folder.
std::string converterNamesTakenText(const std::filesystem::path& folder, const std::string& first,
                                    const std::string& last);

// Why an archive failed, when it is not the converter's own error line or the system's text.
std::string cutShortReason(int exitCode);
std::string exitStatusReason(int exitCode);

} // namespace kormalt::unpack
