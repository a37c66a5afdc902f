/*
 * Copies a built spawn menu into a game folder and takes it out again, keeping a record and copies
 * of the game files it replaced under the game's backup folder. installIntoGame reads every build
 * file first, asks for the folder and for consent, and locks the backup root. It then plans every
 * target and writes the record before any game file, undoing everything through undoInstall if a
 * write throws. uninstallFromGame checks every recorded path before changing anything, then works
 * through the records newest first, restoring or deleting only files whose hash still matches the
 * record and leaving changed ones. Each record is deleted only after its files, so a stopped
 * uninstall can be run again.
 */
#include "install/game_install.hpp"

#include "install/install_record.hpp"
#include "platform/platform.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::install {

namespace {

// Always the first name planned and, after the rotate, the last file written; if the build lacks
// it, the install is refused.
constexpr std::string_view kSpawnListPath = "scripts/spawn_list.ltx";
constexpr std::string_view kGamedata = "gamedata";
// Far above any file a build writes or an install replaces; a larger one is no file of ours.
constexpr std::uint64_t kFileLimit = std::uint64_t{64} << 20;
// Size cap passed to readFileBytes for a record file, apart from the kFileLimit used for build and
// game files.
constexpr std::uint64_t kRecordLimit = std::uint64_t{1} << 20;

// Splits on '/' only and keeps empty parts: "a/b" gives {"a","b"}, "a//b" gives {"a","","b"}, and
// an empty string gives one empty part, so the result is never empty.
std::vector<std::string> splitPath(std::string_view relative) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t slash = relative.find('/');
        parts.emplace_back(relative.substr(0, slash));
        if (slash == std::string_view::npos) {
            return parts;
        }
        relative.remove_prefix(slash + 1);
    }
}

// Joins each '/'-separated part as its own component through pathFromUtf8, so record and payload
// spellings become native paths.
fs::path under(const fs::path& root, std::string_view relative) {
    fs::path path = root;
    for (const auto& part : splitPath(relative)) {
        path /= platform::pathFromUtf8(part);
    }
    return path;
}

// Copies first because make_preferred changes its object and the argument is const; the result is
// used only in messages.
std::string shown(const fs::path& path) {
    return platform::pathToUtf8(fs::path(path).make_preferred());
}

// A FileError supplies its own Russian text; any other exception falls back to what().
std::string errorText(const std::exception& error) {
    if (const auto* file = dynamic_cast<const platform::FileError*>(&error)) {
        return file->russianText();
    }
    return error.what();
}

// symlink_status reports a link as itself rather than its target. With the error_code overload, an
// entry whose status cannot be read has type none, which fs::exists treats as absent.
fs::file_status entryStatus(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec);
}

// A link to a folder does not count as a real folder here, so the tree walks below never pass
// through one.
bool isRealFolder(const fs::path& path) {
    const fs::file_status status = entryStatus(path);
    return fs::is_directory(status) && !fs::is_symlink(status);
}

// Any error, including a path that does not exist, reads as not the same folder.
bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Why `relative` under `root` cannot be written or removed without leaving `root`: a link, or a
// file where a folder belongs, on the way to it; or the wrong kind of thing at its end. Parts
// that do not exist yet are no hindrance.
std::optional<std::string> obstacleOnTheWay(const fs::path& root, std::string_view relative,
                                            bool folder = false) {
    // Example: with root G and relative "gamedata/scripts/a.ltx", a link at G/gamedata gives the
    // link message on the first step, and the later parts are never looked at.
    const std::vector<std::string> parts = splitPath(relative);
    fs::path at = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        at /= platform::pathFromUtf8(parts[i]);
        const fs::file_status status = entryStatus(at);
        // The first missing part ends the walk, since everything beyond it will be created by the
        // program itself.
        if (!fs::exists(status)) {
            return std::nullopt;
        }
        if (fs::is_symlink(status)) {
            return "«" + shown(at) + "» — ссылка, а программа не пишет и не удаляет через ссылки";
        }
        const bool last = i + 1 == parts.size();
        if (!last && !fs::is_directory(status)) {
            return "«" + shown(at) + "» — не папка";
        }
        // At the end, a file must be a regular file and a folder must be a folder; a link there
        // was already caught above.
        if (last && !folder && !fs::is_regular_file(status)) {
            return "«" + shown(at) + "» — не файл";
        }
        if (last && folder && !fs::is_directory(status)) {
            return "«" + shown(at) + "» — не папка";
        }
    }
    return std::nullopt;
}

// The folders of `relative`'s parents under `root` that do not exist yet, each after its parent.
void missingFolders(const fs::path& root, std::string_view relative,
                    std::vector<std::string>& folders) {
    const std::vector<std::string> parts = splitPath(relative);
    std::string path;
    // Only the parents are walked, so the file itself is never listed. Example: for
    // "gamedata/scripts/a.ltx", with gamedata present and scripts absent, this adds
    // "gamedata/scripts".
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        path += (path.empty() ? "" : "/") + parts[i];
        // The duplicate test lets all planned files share one list, and the parent-before-child
        // order lets undo go in reverse, children first.
        if (!fs::exists(entryStatus(under(root, path))) &&
            std::find(folders.begin(), folders.end(), path) == folders.end()) {
            folders.push_back(path);
        }
    }
}

// Removes the folder when it is a real, empty folder; never follows a link.
bool removeIfEmpty(const fs::path& folder) {
    if (!isRealFolder(folder)) {
        return false;
    }
    std::error_code ec;
    // Every step checks ec, so a folder that cannot be listed or removed stays and the call
    // reports false.
    return fs::is_empty(folder, ec) && !ec && fs::remove(folder, ec) && !ec;
}

// Removes the empty folders inside `folder`, deepest first, and then `folder` itself if empty.
void removeEmptyTree(const fs::path& folder) {
    // A link is never entered, so nothing outside the tree is removed.
    if (!isRealFolder(folder)) {
        return;
    }
    std::vector<fs::path> inside;
    std::error_code ec;
    // Subfolders are gathered first and recursed into only after the listing ends, so no removal
    // happens while the iterator is open; a listing error just stops the gathering.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (isRealFolder(it->path())) {
            inside.push_back(it->path());
        }
    }
    for (const auto& sub : inside) {
        removeEmptyTree(sub);
    }
    // Comes last so that a folder emptied by the recursion counts as empty.
    removeIfEmpty(folder);
}

// "2024-05-01_18-30-05", the local time: the backup folders sort as they were made.
std::string stampNow() {
    // std::localtime returns a shared static buffer, so the call and the copy out of it happen
    // under one lock.
    static std::mutex clock;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    {
        std::lock_guard lock(clock);
        if (const std::tm* t = std::localtime(&now)) {
            local = *t;
        }
    }
    char text[32] = {};
    // The 32-byte buffer holds the 19-character stamp with room to spare.
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// One readable record found under the backup root, with the folder that also holds its copies.
struct FoundRecord {
    fs::path folder; // the record's folder under kormalt-backup
    fs::path file;
    InstallRecord record;
};

struct RecordsRead {
    std::vector<FoundRecord> records; // newest first
    std::optional<std::string> error; // a record that cannot be read: nothing may go on
};

// A missing or linked backup root gives no records and no error. Every folder in the root either
// has no record file, and is skipped, or must hold a record that reads and parses.
RecordsRead readRecords(const fs::path& backupRoot) {
    RecordsRead read;
    if (!isRealFolder(backupRoot)) {
        return read;
    }
    std::error_code ec;
    for (fs::directory_iterator it(backupRoot, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isRealFolder(it->path())) {
            continue;
        }
        const fs::path file = it->path() / platform::pathFromUtf8(kRecordFileName);
        const fs::file_status status = entryStatus(file);
        if (!fs::exists(status)) {
            continue; // copies an uninstall kept of files the player had changed
        }
        std::string bytes;
        try {
            // A linked record is reported as unreadable rather than followed.
            if (fs::is_symlink(status)) {
                throw platform::Error("это ссылка");
            }
            bytes = platform::readFileBytes(file, kRecordLimit);
        } catch (const std::exception& error) {
            read.error =
                "запись об установке «" + shown(file) + "» не читается: " + errorText(error);
            // The first bad record ends the scan, and callers refuse to act rather than work on a
            // partial list.
            return read;
        }
        RecordRead parsed = parseRecord(bytes);
        if (!parsed.record) {
            read.error =
                "запись об установке «" + shown(file) + "» повреждена (" + parsed.error + ")";
            return read;
        }
        read.records.push_back({it->path(), file, std::move(*parsed.record)});
    }
    // ec set by increment means the listing broke off partway.
    if (ec) {
        read.error = "папка «" + shown(backupRoot) + "» не читается";
        return read;
    }
    // Sorted newest first by sequence, so uninstall undoes later installs before earlier ones, and
    // writtenBefore finds the older records at the higher indices.
    std::sort(read.records.begin(), read.records.end(),
              [](const FoundRecord& a, const FoundRecord& b) {
                  return a.record.sequence > b.record.sequence;
              });
    return read;
}

// Takes the report by value, so a caller can pass its partly filled report and return the result
// in one expression.
Report finish(Report report, Outcome outcome, std::string message) {
    report.outcome = outcome;
    report.message = std::move(message);
    return report;
}

struct ChosenGame {
    fs::path folder;
    std::string where; // where it was found, when the game found is the folder chosen
};

// A folder given in the options is used without asking and without showing the found game;
// otherwise the found folder is offered as the starting choice. where is filled only when the
// folder used is the found one, as fs::equivalent judges it.
std::optional<ChosenGame> chooseGameFolder(QuestionPort& user, const std::optional<fs::path>& given,
                                           const std::optional<gamefind::Candidate>& found,
                                           const std::string& title) {
    if (given) {
        ChosenGame game{*given, {}};
        if (found && sameFolder(*given, found->folder)) {
            game.where = found->where;
        }
        return game;
    }
    if (found) {
        user.showNote("Игра найдена: " + gamefind::foundText(*found));
    }
    const auto chosen = user.chooseFolder(title, found ? found->folder : fs::path());
    // A cancelled choice gives nullopt, which both callers report as Cancelled.
    if (!chosen) {
        return std::nullopt;
    }
    ChosenGame game{*chosen, {}};
    if (found && sameFolder(*chosen, found->folder)) {
        game.where = found->where;
    }
    return game;
}

std::string folderLine(const ChosenGame& game) {
    return shown(game.folder) + (game.where.empty() ? "" : "\n(игра найдена: " + game.where + ")");
}

// Options may carry their own places; otherwise the system's search places are used.
gamefind::SearchPlaces placesOf(const std::optional<gamefind::SearchPlaces>& places) {
    return places ? *places : gamefind::systemSearchPlaces();
}

// One file of an install, planned before anything is written.
struct PlannedFile {
    std::string relative; // under the game folder, as spelt on disk
    // Set only after the game folder is chosen, from relative as respelt by the CaseBlindFinder.
    fs::path target;
    // Read up front, so that no file is written if any build file cannot be read.
    std::string bytes;
    std::string sha256;
    // Empty when nothing is at the target; otherwise undo writes these bytes back, and the install
    // copies them into the backup folder.
    std::optional<std::string> replaced; // the game's file there now
    std::string replacedSha256;
};

// What an install has done so far, so that a failure can put the game folder back.
struct InstallProgress {
    fs::path backupRoot;
    // True only when this install created the backup root, so a refusal or a full undo may remove
    // it again when it is empty.
    bool madeBackupRoot = false;
    fs::path backupFolder;
    // Set once the record is written; undo removes it only when every game file was put back.
    std::optional<platform::WrittenFile> record;
    std::vector<platform::WrittenFile> copies;
    // The pointers point into installIntoGame's files vector, and each pair is added only after
    // its write has returned.
    std::vector<std::pair<const PlannedFile*, platform::WrittenFile>> written;
};

// Puts back what the install changed; the paths it could not put back, for the message.
std::vector<std::string> undoInstall(InstallProgress& done, const fs::path& game,
                                     const std::vector<std::string>& folders) {
    std::vector<std::string> notUndone;
    // Reverse order undoes the spawn list, written last, first. A replaced file gets its old bytes
    // back, and a new file is removed through the WrittenFile its write returned.
    for (auto it = done.written.rbegin(); it != done.written.rend(); ++it) {
        const PlannedFile& file = *it->first;
        try {
            if (file.replaced) {
                platform::writeFileWhole(file.target, *file.replaced);
            } else if (platform::removeWrittenFile(it->second) == platform::RemoveOutcome::Failed) {
                notUndone.push_back(shown(file.target));
            }
        } catch (const std::exception&) {
            notUndone.push_back(shown(file.target));
        }
    }
    // The reverse of missingFolders' order, so a child folder is tried before its parent.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        removeIfEmpty(under(game, *it));
    }
    if (!notUndone.empty()) {
        // The record and the copies stay, so that an uninstall can finish the job.
        return notUndone;
    }
    // Only a complete undo removes the copies and the record, then the dated folder if it is left
    // empty.
    for (const auto& copy : done.copies) {
        platform::removeWrittenFile(copy);
    }
    if (done.record) {
        platform::removeWrittenFile(*done.record);
    }
    removeEmptyTree(done.backupFolder);
    return notUndone;
}

} // namespace

// Example: from "/b/gamedata" with no gamedata folder inside gives "/b/gamedata". From "/b/out"
// gives "/b/out/gamedata" whether or not that exists. An empty from starts at the program's
// folder, and the name test ignores ASCII case.
fs::path outputFolderOf(const fs::path& from) {
    const fs::path base = from.empty() ? platform::programFolder() : from;
    const fs::path inside = base / platform::pathFromUtf8(kGamedata);
    if (isRealFolder(inside) ||
        text::lowerAscii(platform::pathToUtf8(base.filename())) != kGamedata) {
        return inside;
    }
    return base;
}

// Gives nullopt both when no telling file exists and when telling files of two editions are
// present.
std::optional<Edition> builtEdition(const fs::path& outputFolder) {
    std::optional<Edition> built;
    for (const EditionInfo& info : kEditions) {
        for (const PayloadFile& file : info.payloadFiles) {
            // Only a file no other edition carries tells the edition.
            const bool shared =
                std::any_of(kEditions.begin(), kEditions.end(), [&](const auto& other) {
                    return other.edition != info.edition &&
                           std::any_of(other.payloadFiles.begin(), other.payloadFiles.end(),
                                       [&](const PayloadFile& f) {
                                           return f.relativePath == file.relativePath;
                                       });
                });
            if (!shared && platform::fileExists(under(outputFolder, file.relativePath))) {
                // Telling files of two different editions together make the build ambiguous.
                if (built && *built != info.edition) {
                    return std::nullopt;
                }
                built = info.edition;
            }
        }
    }
    return built;
}

// A record that cannot be read also counts, so the uninstall goes on to report it instead of
// saying there is nothing to remove.
bool hasInstallRecord(const fs::path& gameFolder) {
    const RecordsRead read = readRecords(gameFolder / platform::pathFromUtf8(kBackupFolderName));
    return !read.records.empty() || read.error.has_value();
}

Report installIntoGame(Edition edition, QuestionPort& user, const InstallOptions& options) {
    const EditionInfo& info = editionInfo(edition);
    const std::string label(info.label);
    Report report;

    // The build's files, read before anything else happens.
    const fs::path source = outputFolderOf(options.from);
    // Only a folder clearly built for another edition is refused; an ambiguous or empty result
    // leaves the decision to the per-file checks below.
    if (const auto built = builtEdition(source); built && *built != edition) {
        return finish(report, Outcome::Refused,
                      "В папке сборки «" + shown(source) + "» меню спавна для " +
                          std::string(editionInfo(*built).label) + ", а не для " + label +
                          ": соберите его для этой игры. Ничего не записано.");
    }
    // The spawn list is first, and its absence returns before any other file is planned, so
    // files[0] is always it when the rotate runs.
    std::vector<std::string> names{std::string(kSpawnListPath)};
    for (const PayloadFile& file : info.payloadFiles) {
        names.emplace_back(file.relativePath);
    }
    std::vector<PlannedFile> files;
    for (const auto& name : names) {
        const fs::path file = under(source, name);
        if (!platform::fileExists(file)) {
            if (name == kSpawnListPath) {
                return finish(report, Outcome::Refused,
                              "В папке «" + shown(source) +
                                  "» нет списка спавна scripts/spawn_list.ltx: сначала соберите "
                                  "меню спавна. Ничего не записано.");
            }
            // Other payload files may be missing from the build; those are simply not installed.
            continue;
        }
        PlannedFile planned;
        // Each target sits under gamedata in the game folder, mirroring the file's place under the
        // build's gamedata.
        planned.relative = std::string(kGamedata) + "/" + name;
        try {
            planned.bytes = platform::readFileBytes(file, kFileLimit);
        } catch (const std::exception& error) {
            return finish(report, Outcome::Refused,
                          "Файл сборки не читается: " + errorText(error) + ". Ничего не записано.");
        }
        planned.sha256 = platform::sha256Hex(planned.bytes);
        files.push_back(std::move(planned));
    }
    // The spawn list goes last: a game that has it has the whole menu.
    std::rotate(files.begin(), files.begin() + 1, files.end());

    // The search for the game runs only once the build has been read, so a bad build never asks
    // for a folder.
    const auto found = gamefind::findGame(edition, placesOf(options.searchPlaces));
    const auto game =
        chooseGameFolder(user, options.gameFolder, found,
                         "Выбор папки с игрой " + label + " для установки меню спавна");
    if (!game) {
        return finish(report, Outcome::Cancelled, "Папка не выбрана.");
    }
    report.gameFolder = game->folder;
    // whyNotGame gives a reason text when the folder does not look like this edition's game.
    if (const auto why = gamefind::whyNotGame(edition, game->folder)) {
        return finish(report, Outcome::Refused,
                      "Папка «" + shown(game->folder) + "» не похожа на папку игры " + label +
                          ": " + *why + ". Ничего не записано.");
    }
    // Installing the build onto its own folder would read and overwrite the same files.
    if (sameFolder(source, game->folder / platform::pathFromUtf8(kGamedata))) {
        return finish(report, Outcome::Refused,
                      "Сборка и так лежит в папке gamedata этой игры («" + shown(source) +
                          "»): устанавливать нечего.");
    }
    if (!user.confirm("Установить меню спавна " + label + " в папку игры\n" + folderLine(*game) +
                      "?\n\nФайлы игры, которые при этом заменятся, будут сохранены в папке " +
                      std::string(kBackupFolderName) +
                      " в папке игры; «Удалить из игры» вернёт их на место.")) {
        return finish(report, Outcome::Cancelled, "Установка отменена, ничего не записано.");
    }

    InstallProgress done;
    done.backupRoot = game->folder / platform::pathFromUtf8(kBackupFolderName);
    // The root must be absent or a real folder; a link or a file there is refused before anything
    // is created.
    if (fs::is_symlink(entryStatus(done.backupRoot)) ||
        (fs::exists(entryStatus(done.backupRoot)) && !isRealFolder(done.backupRoot))) {
        return finish(report, Outcome::Refused,
                      "«" + shown(done.backupRoot) +
                          "» — не папка (или ссылка): копиям файлов игры некуда лечь. Ничего не "
                          "записано.");
    }
    std::error_code ec;
    // create_directory returns false without an error when the folder already exists, so
    // madeBackupRoot is true only for a folder made by this call.
    done.madeBackupRoot = fs::create_directory(done.backupRoot, ec);
    if (ec) {
        return finish(
            report, Outcome::Refused,
            "Не удалось создать папку «" + shown(done.backupRoot) + "» (" +
                platform::faultTextRussian(platform::faultOfSystemError(ec.value()), ec.value()) +
                "). Ничего не записано.");
    }
    // The lock on the backup root keeps two installs or uninstalls from working in one game folder
    // at once; every return from here on releases it.
    platform::FolderLock lock = platform::FolderLock::tryLock(done.backupRoot);
    // Used for every refusal after the lock: it releases the lock and removes a backup root this
    // call made, leaving the game folder as it was found.
    const auto refused = [&](std::string message) {
        lock.release();
        if (done.madeBackupRoot) {
            removeIfEmpty(done.backupRoot);
        }
        return finish(report, Outcome::Refused, std::move(message) + " Ничего не записано.");
    };
    if (!lock.held()) {
        return refused(lock.outcome() == platform::FolderLock::Outcome::Busy
                           ? "В этой папке игры уже идёт установка или удаление меню спавна."
                           : "Папка «" + shown(done.backupRoot) + "» не запирается: " +
                                 (lock.error() ? lock.error()->russianText() : std::string()) +
                                 ".");
    }
    // Records are read under the lock, so the sequence below cannot match another install's.
    const RecordsRead earlier = readRecords(done.backupRoot);
    if (earlier.error) {
        return refused("В папке игры " + *earlier.error + ".");
    }

    // Where each file goes, and what is there now.
    InstallRecord record;
    record.edition = edition;
    // Example: records with sequences 3, 2 and 1 sort with 3 first, so this one gets 4; with no
    // records it gets 1.
    record.sequence = earlier.records.empty() ? 1 : earlier.records.front().record.sequence + 1;
    std::error_code absoluteError;
    // On failure fs::absolute returns an empty path, which is then stored as the source.
    record.source = platform::pathToUtf8(fs::absolute(source, absoluteError));
    platform::CaseBlindFinder finder;
    for (PlannedFile& file : files) {
        // Respelling the relative path to the spelling on disk makes the record, the obstacle
        // check and the backup copy all use one spelling.
        file.relative = finder.spelling(game->folder, file.relative);
        file.target = under(game->folder, file.relative);
        // Every planned file is checked before anything is written.
        if (const auto obstacle = obstacleOnTheWay(game->folder, file.relative)) {
            return refused("Файл «" + shown(file.target) + "» нельзя записать: " + *obstacle + ".");
        }
        missingFolders(game->folder, file.relative, record.folders);
        // The old bytes are kept in memory for the backup copy and for undo, and their hash goes
        // into the record so uninstall can recognise them.
        if (platform::fileExists(file.target)) {
            try {
                file.replaced = platform::readFileBytes(file.target, kFileLimit);
            } catch (const std::exception& error) {
                return refused("Файл игры не читается: " + errorText(error) + ".");
            }
            file.replacedSha256 = platform::sha256Hex(*file.replaced);
        }
        record.files.push_back({file.relative, file.sha256,
                                file.replaced ? std::optional(file.replacedSha256) : std::nullopt});
    }

    // One stamp serves for every try: "2024-05-01_18-30-05", then "…-2", "…-3" and so on while a
    // folder of that name exists.
    const std::string stamp = stampNow();
    for (int n = 1;; ++n) {
        done.backupFolder = done.backupRoot / platform::pathFromUtf8(
                                                  n == 1 ? stamp : stamp + "-" + std::to_string(n));
        if (fs::create_directory(done.backupFolder, ec)) {
            break;
        }
        // A real error, or the hundredth name already taken, ends the search.
        if (ec || n == 100) {
            return refused("Не удалось создать папку для копий в «" + shown(done.backupRoot) +
                           "».");
        }
    }
    report.backupFolder = done.backupFolder;

    try {
        // The record comes first: should the program be stopped half-way, an uninstall knows
        // every file this install may have touched.
        done.record = platform::writeNewFile(
            done.backupFolder / platform::pathFromUtf8(kRecordFileName), formatRecord(record));
        // For each file the backup copy is written before the target, so an interruption never
        // leaves a replaced file without its copy.
        for (const PlannedFile& file : files) {
            if (file.replaced) {
                const fs::path copy = under(done.backupFolder, file.relative);
                platform::createFolders(copy.parent_path());
                done.copies.push_back(platform::writeNewFile(copy, *file.replaced));
                report.backedUp.push_back(file.relative);
            }
            platform::createFolders(file.target.parent_path());
            // The file is listed only after its write returns, so undo touches only files this
            // install really wrote.
            done.written.emplace_back(&file, platform::writeFileWhole(file.target, file.bytes));
            report.written.push_back(file.relative);
        }
    } catch (const std::exception& error) {
        // Every exception from the record, copy or target writes lands here.
        const std::vector<std::string> notUndone = undoInstall(done, game->folder, record.folders);
        lock.release();
        // Cleared because a full undo leaves none of them; after a partial undo, the kept record
        // tells what remains.
        report.written.clear();
        report.backedUp.clear();
        std::string message = "Установка в папку игры «" + shown(game->folder) +
                              "» не удалась: " + errorText(error) + ".";
        // backupRoot is removed only when this call made it and it is empty again.
        if (notUndone.empty()) {
            if (done.madeBackupRoot) {
                removeIfEmpty(done.backupRoot);
            }
            report.backupFolder.clear();
            message += " Всё, что она успела записать, убрано: папка игры такая же, как до неё.";
        } else {
            message += " Не удалось вернуть прежними: ";
            for (std::size_t i = 0; i < notUndone.size(); ++i) {
                message += (i ? ", " : "") + notUndone[i];
            }
            message += ". Запись об установке оставлена в «" + shown(done.backupFolder) +
                       "»: «Удалить из игры» (kormalt-cli uninstall) вернёт остальное.";
        }
        return finish(report, Outcome::Failed, message);
    }
    lock.release();

    std::string message = "Меню спавна " + label + " установлено в папку игры «" +
                          shown(game->folder) +
                          "»: записано файлов: " + std::to_string(report.written.size()) + ".";
    message += report.backedUp.empty()
                   ? " Файлов игры оно не заменило."
                   : " Заменённые файлы игры (" + std::to_string(report.backedUp.size()) +
                         ") сохранены в «" + shown(done.backupFolder) + "».";
    return finish(report, Outcome::Done, message);
}

// With no edition and no folder given, the first edition whose found game already holds a record
// is the one offered.
Report uninstallFromGame(std::optional<Edition> edition, QuestionPort& user,
                         const UninstallOptions& options) {
    Report report;
    const gamefind::SearchPlaces places = placesOf(options.searchPlaces);
    std::optional<gamefind::Candidate> found;
    if (edition) {
        found = gamefind::findGame(*edition, places);
    } else if (!options.gameFolder) {
        for (const EditionInfo& info : kEditions) {
            auto game = gamefind::findGame(info.edition, places);
            if (game && hasInstallRecord(game->folder)) {
                found = std::move(game);
                break;
            }
        }
    }
    const std::string title = edition ? "Выбор папки с игрой " +
                                            std::string(editionInfo(*edition).label) +
                                            " для удаления меню спавна"
                                      : std::string("Выбор папки с игрой для удаления меню спавна");
    const auto game = chooseGameFolder(user, options.gameFolder, found, title);
    if (!game) {
        return finish(report, Outcome::Cancelled, "Папка не выбрана.");
    }
    report.gameFolder = game->folder;
    const fs::path backupRoot = game->folder / platform::pathFromUtf8(kBackupFolderName);
    const std::string nothing = "Удалять нечего: в папке игры «" + shown(game->folder) +
                                "» нет записи об установке меню спавна.";
    // Checked before asking and without the lock; the records are read again under the lock below,
    // since the folder may change in between.
    if (!hasInstallRecord(game->folder)) {
        return finish(report, Outcome::NothingToUndo, nothing);
    }
    if (!user.confirm("Удалить меню спавна из папки игры\n" + folderLine(*game) +
                      "?\n\nФайлы игры, заменённые при установке, вернутся на место из папки " +
                      std::string(kBackupFolderName) + ".")) {
        return finish(report, Outcome::Cancelled, "Удаление отменено, ничего не изменено.");
    }

    platform::FolderLock lock = platform::FolderLock::tryLock(backupRoot);
    if (!lock.held()) {
        return finish(report, Outcome::Refused,
                      lock.outcome() == platform::FolderLock::Outcome::Busy
                          ? "В этой папке игры уже идёт установка или удаление меню спавна. "
                            "Ничего не изменено."
                          : "Папка «" + shown(backupRoot) + "» не запирается: " +
                                (lock.error() ? lock.error()->russianText() : std::string()) +
                                ". Ничего не изменено.");
    }
    // An unreadable record refuses the whole uninstall, so no half-known state is acted on.
    const RecordsRead read = readRecords(backupRoot);
    if (read.error) {
        lock.release();
        return finish(report, Outcome::Refused,
                      "В папке игры " + *read.error + ". Ничего не изменено.");
    }
    if (read.records.empty()) {
        lock.release();
        return finish(report, Outcome::NothingToUndo, nothing);
    }
    // Every path is checked before the first change: a record that leads through a link or out
    // of the game folder stops the uninstall whole.
    for (const FoundRecord& found : read.records) {
        std::optional<std::string> obstacle;
        std::string path;
        // A file with a saved copy is checked both in the game folder and in the record's folder,
        // since both will be read or written.
        for (const RecordedFile& file : found.record.files) {
            path = file.path;
            obstacle = obstacleOnTheWay(game->folder, file.path);
            if (!obstacle && file.replacedSha256) {
                obstacle = obstacleOnTheWay(found.folder, file.path);
            }
            if (obstacle) {
                break;
            }
        }
        // Folders are checked as folders, by passing folder = true.
        for (std::size_t i = 0; !obstacle && i < found.record.folders.size(); ++i) {
            path = found.record.folders[i];
            obstacle = obstacleOnTheWay(game->folder, path, true);
        }
        if (obstacle) {
            lock.release();
            return finish(report, Outcome::Refused,
                          "Запись об установке «" + shown(found.file) + "» ведёт к «" +
                              shown(under(game->folder, path)) + "», а " + *obstacle +
                              ". Ничего не изменено.");
        }
    }

    // The copy of the game's own file, for each file left as the player changed it; the oldest
    // install's copy is the one from before any install.
    std::vector<std::pair<std::string, std::string>> keptCopies;
    // Whether an older install than record `index` wrote these bytes to the path: a copy of them
    // is the program's own file, not the player's.
    const auto writtenBefore = [&](std::size_t index, const std::string& path,
                                   const std::string& sha) {
        // Records are newest first, so the indices above index hold the older installs. Example:
        // records 2 and 1 both write a.ltx, and record 2 replaced the bytes record 1 wrote there;
        // then writtenBefore(0, "a.ltx", that hash) is true.
        for (std::size_t k = index + 1; k < read.records.size(); ++k) {
            for (const RecordedFile& file : read.records[k].record.files) {
                if (file.path == path && file.sha256 == sha) {
                    return true;
                }
            }
        }
        return false;
    };
    try {
        for (std::size_t index = 0; index < read.records.size(); ++index) {
            const FoundRecord& found = read.records[index];
            // Files go in reverse of their install order, so the spawn list, written last, is
            // removed first.
            for (auto it = found.record.files.rbegin(); it != found.record.files.rend(); ++it) {
                const RecordedFile& file = *it;
                const fs::path target = under(game->folder, file.path);
                const fs::file_status status = entryStatus(target);
                // A link or a folder at the target counts as not present, so its hash is never
                // taken.
                const bool present = fs::is_regular_file(status);
                const std::string now = present ? platform::fileSha256Hex(target) : std::string();
                const fs::path copy = under(found.folder, file.path);
                // Lists the path once for the message. A copy holding an older install's own bytes
                // is deleted; otherwise the copy's path is remembered. Later calls come from older
                // records, so the oldest record's copy is the one named in the end.
                const auto noteChanged = [&] {
                    if (std::find(report.leftChanged.begin(), report.leftChanged.end(),
                                  file.path) == report.leftChanged.end()) {
                        report.leftChanged.push_back(file.path);
                    }
                    if (!file.replacedSha256 || !platform::fileExists(copy)) {
                        return;
                    }
                    if (writtenBefore(index, file.path, *file.replacedSha256)) {
                        platform::removeFileWithHash(copy, *file.replacedSha256);
                        return;
                    }
                    auto kept = std::find_if(keptCopies.begin(), keptCopies.end(),
                                             [&](const auto& k) { return k.first == file.path; });
                    if (kept == keptCopies.end()) {
                        keptCopies.emplace_back(file.path, shown(copy));
                    } else {
                        kept->second = shown(copy);
                    }
                };
                // A file that replaced a game file is restored only while it still holds exactly
                // the installed bytes.
                if (file.replacedSha256) {
                    if (present && now == file.sha256) {
                        // The copy is checked against the recorded hash before it overwrites the
                        // game file; a changed copy throws, which stops the uninstall and keeps
                        // the record.
                        const std::string bytes = platform::readFileBytes(copy, kFileLimit);
                        if (platform::sha256Hex(bytes) != *file.replacedSha256) {
                            throw platform::Error("копия «" + shown(copy) +
                                                  "» не та, что сохранила установка");
                        }
                        platform::writeFileWhole(target, bytes);
                        platform::removeFileWithHash(copy, *file.replacedSha256);
                        // Back to what an older install wrote is a step on the way, not the
                        // game's own file.
                        if (!writtenBefore(index, file.path, *file.replacedSha256)) {
                            report.restored.push_back(file.path);
                        }
                    } else if (present && now == *file.replacedSha256) {
                        // Put back already (an uninstall that was stopped, an install that never
                        // got to this file): only the copy is left to go.
                        platform::removeFileWithHash(copy, *file.replacedSha256);
                    } else {
                        noteChanged();
                    }
                } else if (present && now == file.sha256) {
                    if (platform::removeFileWithHash(target, file.sha256) ==
                        platform::RemoveOutcome::Failed) {
                        throw platform::Error("файл «" + shown(target) + "» не удаляется");
                    }
                    report.removed.push_back(file.path);
                } else if (fs::exists(status)) {
                    noteChanged();
                }
            }
            // Folders the install made go deepest first, and only when empty.
            for (auto it = found.record.folders.rbegin(); it != found.record.folders.rend(); ++it) {
                removeIfEmpty(under(game->folder, *it));
            }
            // The record goes last: until then a stopped uninstall can be run again.
            if (platform::removeFileWithHash(found.file, platform::fileSha256Hex(found.file)) ==
                platform::RemoveOutcome::Failed) {
                throw platform::Error("запись «" + shown(found.file) + "» не удаляется");
            }
            // The dated folder stays while it still holds copies kept for changed files.
            removeEmptyTree(found.folder);
        }
    } catch (const std::exception& error) {
        lock.release();
        return finish(report, Outcome::Failed,
                      "Удаление из папки игры «" + shown(game->folder) +
                          "» остановлено: " + errorText(error) +
                          ". Запись об установке осталась: запустите удаление ещё раз.");
    }
    lock.release();
    // The backup root goes only if the last record folder left it empty.
    removeIfEmpty(backupRoot);

    std::string message =
        "Меню спавна удалено из папки игры «" + shown(game->folder) +
        "»: возвращено прежних файлов игры: " + std::to_string(report.restored.size()) +
        ", удалено файлов: " + std::to_string(report.removed.size()) + ".";
    // Each changed file is named by its full path and, when a copy was kept, by the copy that
    // holds the game's earlier file.
    if (!report.leftChanged.empty()) {
        message += " Оставлены как есть файлы, изменённые после установки: ";
        for (std::size_t i = 0; i < report.leftChanged.size(); ++i) {
            const std::string& path = report.leftChanged[i];
            message += (i ? "; " : "") + shown(under(game->folder, path));
            const auto kept = std::find_if(keptCopies.begin(), keptCopies.end(),
                                           [&](const auto& k) { return k.first == path; });
            if (kept != keptCopies.end()) {
                message += " (прежний файл игры сохранён: " + kept->second + ")";
            }
        }
        message += ".";
    }
    return finish(report, Outcome::Done, message);
}

} // namespace kormalt::install
