#pragma once

// Putting a build's output into the player's game, and taking it out again. Before a file of the
// game is replaced it is copied into kormalt-backup\<date and time>\ in the game folder, under
// the same path it has in the game folder, beside a record of the install (install_record.hpp).
// Every file is written whole under a temporary name and renamed into place; an install that
// fails part-way puts back what it changed. Uninstall follows the records, newest first, back
// to the game as it was before the first install, and leaves every file the player changed
// since. Nothing outside the game's gamedata and the backup folder is written. No Qt.

#include "core/edition.hpp"
#include "core/user_port.hpp"
#include "gamefind/game_finder.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::install {

inline constexpr std::string_view kBackupFolderName = "kormalt-backup";
inline constexpr std::string_view kRecordFileName = "manifest.txt";

enum class Outcome {
    Done,
    NothingToUndo, // uninstall found no record of an install
    Cancelled,     // no folder chosen, or the question answered no: nothing changed
    Refused,       // a check before the first write failed: nothing changed
    Failed,        // an error part-way; the report says what was put back and what was not
};

struct Report {
    Outcome outcome = Outcome::Cancelled;
    // For the player: what was done, or what is missing, or what was left and why.
    std::string message;
    std::filesystem::path gameFolder;
    std::filesystem::path backupFolder; // install: this install's folder under kormalt-backup
    // Paths relative to the game folder, '/' between their parts.
    std::vector<std::string> written;     // install: every file written
    std::vector<std::string> backedUp;    // install: the game's files copied first
    std::vector<std::string> restored;    // uninstall: the game's files put back
    std::vector<std::string> removed;     // uninstall: files the installs had added
    std::vector<std::string> leftChanged; // uninstall: changed since, left as they are

    bool succeeded() const { return outcome == Outcome::Done || outcome == Outcome::NothingToUndo; }
};

struct InstallOptions {
    // The game folder; unset: asked through QuestionPort::chooseFolder with the game found
    // preselected.
    std::optional<std::filesystem::path> gameFolder;
    // The build's output: the folder the build wrote its gamedata into (the build's --output),
    // or that gamedata folder itself; empty: the program's folder.
    std::filesystem::path from;
    // Where the game is looked for; unset: this machine's places.
    std::optional<gamefind::SearchPlaces> searchPlaces;
};

// Copies the spawn list and the edition's in-game menu from the build's output into the game
// folder's gamedata. The game folder must look like the edition's (gamefind::whyNotGame); the
// person is asked (QuestionPort::confirm) with the folder named.
Report installIntoGame(Edition edition, QuestionPort& user, const InstallOptions& options);

struct UninstallOptions {
    std::optional<std::filesystem::path> gameFolder;
    std::optional<gamefind::SearchPlaces> searchPlaces;
};

// Takes out what the installs recorded in the game folder. `edition` names the game whose folder
// the dialog offers; unset: the first game found that holds a record.
Report uninstallFromGame(std::optional<Edition> edition, QuestionPort& user,
                         const UninstallOptions& options);

// The build's output folder (its gamedata) that `from` names, as InstallOptions::from reads it.
std::filesystem::path outputFolderOf(const std::filesystem::path& from);

// The edition whose in-game menu a build's output folder holds; nullopt for one without (a
// spawn list alone, or no build yet).
std::optional<Edition> builtEdition(const std::filesystem::path& outputFolder);

// Whether the game folder holds the record of an install.
bool hasInstallRecord(const std::filesystem::path& gameFolder);

} // namespace kormalt::install
