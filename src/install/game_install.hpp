#pragma once

// Putting a build's output into the player's game, and taking it out again. Before a file of the
// game is replaced it is copied into kormalt-backup\<date and time>\ in the game folder, under
// the same path it has in the game folder, beside a record of the install (install_record.hpp).
// Every file is written whole under a temporary name and renamed into place; an install that
// fails part-way puts back what it changed. Uninstall follows the records, newest first, back
// to the game as it was before the first install, and leaves every file the player changed
// since. Nothing outside the game's gamedata and the backup folder is written. No Qt.
//
// A run asks nobody anything: the front-end works out the folder (offeredGame) and asks the
// person before it, and the run says how it ended in a Report whose text messageOf
// (install/messages.hpp) makes.

#include "edition/edition.hpp"
#include "gamefind/game_finder.hpp"
#include "platform/platform.hpp"
#include "userport/user_port.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kormalt::install {

inline constexpr std::string_view kBackupFolderName = "kormalt-backup";
inline constexpr std::string_view kRecordFileName = "manifest.txt";

enum class Job { Install, Uninstall };

enum class Outcome {
    Done,
    NothingToUndo,      // uninstall found no record of an install
    AwaitsConfirmation, // the checks before the question passed; nothing changed
    Cancelled,          // no folder chosen, or the question answered no: nothing changed
    Refused,            // a check before the first write failed: nothing changed
    Failed,             // an error part-way; the report says what was put back and what was not
};

// Why a run was refused or failed; the Report's other fields carry the details each names.
enum class Problem {
    None,
    NoFolderChosen,      // Cancelled: the dialog was closed
    AnsweredNo,          // Cancelled: the question was answered no
    BuildOfOtherEdition, // source, builtFor
    NoSpawnList,         // source
    BuildEntryNotAFile,  // path: what stands in the build where a file belongs (obstacle)
    BuildFileUnreadable, // error
    NotAGame,            // gameFolder, detail: why not
    BuildInGame,         // source
    BackupRootNotFolder, // path
    BackupRootNotMade,   // path, error
    Busy,                // another run holds the game folder
    LockFailed,          // path, error
    RecordUnreadable,    // recordFile, error
    RecordDamaged,       // recordFile, detail: the reader's reason
    BackupsUnlisted,     // path: the backup folder could not be listed
    TargetBlocked,       // path: the file to write, obstacle
    GameFileUnreadable,  // error
    BackupFolderNotMade, // path: the backup root
    SequenceExhausted,   // recordFile: its install number cannot be counted past
    RecordLeadsAstray,   // recordFile, path, obstacle
    WriteFailed,         // install: error, notUndone
    CopyNotTheSaved,     // uninstall: path of the copy
    FileNotRemoved,      // uninstall: path, error (the cause, when the system told it)
    RecordNotRemoved,    // uninstall: path of the record, error
    UninstallStopped,    // uninstall: error
    EnhancedEdition,     // gameFolder: an Enhanced Edition's, not named as allowed
};

// What stands on the way to a path and why nothing is written or removed through it.
struct Obstacle {
    enum class Kind { Link, NotAFolder, NotAFile };
    std::filesystem::path at;
    Kind kind = Kind::Link;
};

struct Report {
    Job job = Job::Install;
    Outcome outcome = Outcome::Cancelled;
    Problem problem = Problem::None;
    Edition edition = Edition::SoC; // install: the edition installed
    std::filesystem::path gameFolder;
    std::string gameFoundWhere; // where the game was found, when it is the folder chosen
    // install: the game folder is this edition's Enhanced Edition, installed into by the
    // player's explicit choice (the done message says the risk again).
    bool intoEnhancedEdition = false;
    std::filesystem::path backupFolder; // install: this install's folder under kormalt-backup
    std::filesystem::path source;       // install: the build's output folder
    // The details of a problem (see Problem).
    std::optional<Edition> builtFor;
    std::filesystem::path path;
    std::filesystem::path recordFile;
    std::optional<Obstacle> obstacle;
    std::optional<platform::FileError> error;
    std::string detail;
    std::vector<std::filesystem::path> notUndone; // install Failed: not put back
    // Paths relative to the game folder, '/' between their parts.
    std::vector<std::string> written;     // install: every file written
    std::vector<std::string> backedUp;    // install: the game's files copied first
    std::vector<std::string> restored;    // uninstall: the game's files put back
    std::vector<std::string> removed;     // uninstall: files the installs had added
    std::vector<std::string> leftChanged; // uninstall: changed since, left as they are
    // uninstall: left as they are because the copy of the game's file is gone
    std::vector<std::string> leftWithoutCopy;
    // uninstall: for a file left as changed, where the game's own file before it is kept
    std::vector<std::pair<std::string, std::filesystem::path>> keptCopies;
    // The program's own leftovers of a run that was ended early, removed on the way.
    std::size_t leftoversRemoved = 0;

    bool succeeded() const { return outcome == Outcome::Done || outcome == Outcome::NothingToUndo; }
};

struct InstallInputs {
    std::filesystem::path gameFolder;
    // The build's output: the folder the build wrote its gamedata into (the build's --output),
    // or that gamedata folder itself; empty: the program's folder.
    std::filesystem::path from;
    // The person said yes to the question (installQuestion); false: the run stops after the
    // checks that come before the question, with AwaitsConfirmation.
    bool confirmed = false;
    // Where the game was found, when gameFolder is the game found: named in the question.
    std::string foundWhere;
    // An Enhanced Edition's folder is refused unless the player named it explicitly.
    bool allowEnhancedEdition = false;
};

// Copies the spawn list and the edition's in-game menu from the build's output into the game
// folder's gamedata. The game folder must look like the edition's (gamefind::whyNotGame).
Report installIntoGame(Edition edition, const InstallInputs& inputs);

struct UninstallInputs {
    std::filesystem::path gameFolder;
    bool confirmed = false; // as InstallInputs::confirmed, for uninstallQuestion
    std::string foundWhere;
};

// Takes out what the installs recorded in the game folder. Without a record the run has nothing
// to ask: it removes what a run ended early left of the program's own (temporary files, empty
// backup folders, the lock file) and says there is nothing to remove.
Report uninstallFromGame(const UninstallInputs& inputs);

// The game folder the front-end offers: the edition's game found in `places`; for an uninstall
// without an edition, the first game found that holds a record.
std::optional<gamefind::Candidate> offeredGame(Edition edition,
                                               const gamefind::SearchPlaces& places);
std::optional<gamefind::Candidate> offeredGameForUninstall(std::optional<Edition> edition,
                                                           const gamefind::SearchPlaces& places);
// Where `chosen` was found, when it is the game offered; empty otherwise.
std::string foundWhere(const std::filesystem::path& chosen,
                       const std::optional<gamefind::Candidate>& offered);

// The report of a run the front-end did not start: no folder chosen, or the question answered
// no (Problem::NoFolderChosen or AnsweredNo).
Report cancelled(Job job, Problem why, const std::filesystem::path& gameFolder = {});

// The build's output folder (its gamedata) that `from` names, as InstallInputs::from reads it.
std::filesystem::path outputFolderOf(const std::filesystem::path& from);

// The edition whose in-game menu a build's output folder holds; nullopt for one without (a
// spawn list alone, or no build yet).
std::optional<Edition> builtEdition(const std::filesystem::path& outputFolder);

// Whether the game folder holds the record of an install.
bool hasInstallRecord(const std::filesystem::path& gameFolder);

} // namespace kormalt::install
