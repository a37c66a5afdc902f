#include "install/game_install.hpp"

#include "install/install_plan.hpp"
#include "install/install_record.hpp"
#include "install/install_steps.hpp"
#include "text/ascii.hpp"
#include "text/path_parts.hpp"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::install {

namespace {

constexpr std::string_view kSpawnListPath = "scripts/spawn_list.ltx";
constexpr std::string_view kGamedata = "gamedata";
// Far above any file a build writes or an install replaces; a larger one is no file of ours.
constexpr std::uint64_t kFileLimit = std::uint64_t{64} << 20;
constexpr std::uint64_t kRecordLimit = std::uint64_t{1} << 20;

// What stands at the path itself; a link (on Windows any reparse point) as a link.
fs::file_status entryStatus(const fs::path& path) {
    if (platform::isLink(path)) {
        return fs::file_status(fs::file_type::symlink);
    }
    std::error_code ec;
    return fs::symlink_status(path, ec);
}

bool isRealFolder(const fs::path& path) {
    const fs::file_status status = entryStatus(path);
    return fs::is_directory(status) && !fs::is_symlink(status);
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Why `relative` under `root` cannot be written or removed without leaving `root`: a link, or a
// file where a folder belongs, on the way to it; or, with `atTheEnd`, the wrong kind of thing
// at its end. Parts that do not exist yet are no hindrance.
enum class End { File, Folder, Any };
std::optional<Obstacle> obstacleOnTheWay(const fs::path& root, std::string_view relative,
                                         End end = End::File) {
    const std::vector<std::string_view> parts = text::pathParts(relative);
    fs::path at = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        at /= platform::pathFromUtf8(parts[i]);
        const fs::file_status status = entryStatus(at);
        const bool last = i + 1 == parts.size();
        if (!fs::exists(status) && !fs::is_symlink(status)) {
            return std::nullopt;
        }
        if (last && end == End::Any) {
            return std::nullopt;
        }
        if (fs::is_symlink(status)) {
            return Obstacle{at, Obstacle::Kind::Link};
        }
        if ((!last || end == End::Folder) && !fs::is_directory(status)) {
            return Obstacle{at, Obstacle::Kind::NotAFolder};
        }
        if (last && end == End::File && !fs::is_regular_file(status)) {
            return Obstacle{at, Obstacle::Kind::NotAFile};
        }
    }
    return std::nullopt;
}

// The folders of `relative`'s parents under `root` that do not exist yet, each after its parent.
std::vector<std::string> missingFolders(const fs::path& root, std::string_view relative) {
    const std::vector<std::string_view> parts = text::pathParts(relative);
    std::vector<std::string> folders;
    std::string path;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        path += (path.empty() ? "" : "/") + std::string(parts[i]);
        if (!fs::exists(entryStatus(under(root, path)))) {
            folders.push_back(path);
        }
    }
    return folders;
}

// What stands at the path, never following a link; a file's hash read now.
Entry look(const fs::path& path) {
    const fs::file_status status = entryStatus(path);
    if (!fs::exists(status) && !fs::is_symlink(status)) {
        return {};
    }
    if (!fs::is_regular_file(status) || fs::is_symlink(status)) {
        return {Entry::Kind::Other, {}};
    }
    return {Entry::Kind::File, platform::fileSha256Hex(path)};
}

// "2024-05-01_18-30-05", the local time: the backup folders sort as they were made.
std::string stampNow() {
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
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

struct Record {
    FoundRecord where;
    InstallRecord record;
};

struct RecordsRead {
    std::vector<Record> records; // newest first
    Problem problem = Problem::None;
    fs::path path;
    std::optional<platform::FileError> error;
    std::string detail;
};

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
        if (!fs::exists(status) && !fs::is_symlink(status)) {
            continue; // copies an uninstall kept of files the player had changed
        }
        read.path = file;
        std::string bytes;
        try {
            if (fs::is_symlink(status)) {
                read.problem = Problem::RecordUnreadable;
                read.detail = "это ссылка";
                return read;
            }
            bytes = platform::readFileBytes(file, kRecordLimit);
        } catch (const platform::FileError& error) {
            read.problem = Problem::RecordUnreadable;
            read.error = error;
            return read;
        }
        RecordRead parsed = parseRecord(bytes);
        if (!parsed.record) {
            read.problem = Problem::RecordDamaged;
            read.detail = parsed.error;
            return read;
        }
        read.records.push_back({{it->path(), file}, std::move(*parsed.record)});
    }
    if (ec) {
        read.problem = Problem::BackupsUnlisted;
        read.path = backupRoot;
        return read;
    }
    std::sort(read.records.begin(), read.records.end(), [](const Record& a, const Record& b) {
        return a.record.sequence > b.record.sequence;
    });
    return read;
}

Report refusedBy(Report report, const RecordsRead& read) {
    report.outcome = Outcome::Refused;
    report.problem = read.problem;
    report.recordFile = read.path;
    report.path = read.path;
    report.error = read.error;
    report.detail = read.detail;
    return report;
}

Report ending(Report report, Outcome outcome, Problem problem = Problem::None) {
    report.outcome = outcome;
    report.problem = problem;
    return report;
}

// The writer's temporary files in a folder; nothing but regular files under its own names.
void addTemporaries(const fs::path& folder, std::vector<fs::path>& found) {
    if (!isRealFolder(folder)) {
        return;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = entryStatus(it->path());
        if (fs::is_regular_file(status) && !fs::is_symlink(status) &&
            platform::isWriterTemporaryName(platform::pathToUtf8(it->path().filename())) &&
            std::find(found.begin(), found.end(), it->path()) == found.end()) {
            found.push_back(it->path());
        }
    }
}

// What a run ended early left of the program's own: the writer's temporary files in the backup
// folder's tree and in the game's folders that `paths` (relative to the game folder) lie in, and
// the backup folders without a record, which go where only folders are left in them.
Leftovers findLeftovers(const fs::path& game, const fs::path& backupRoot,
                        const std::vector<std::string>& paths) {
    Leftovers leftovers;
    std::set<std::string> folders;
    for (const std::string& path : paths) {
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            folders.insert(path.substr(0, slash));
        }
    }
    for (const std::string& folder : folders) {
        if (!obstacleOnTheWay(game, folder, End::Folder)) {
            addTemporaries(under(game, folder), leftovers.temporaryFiles);
        }
    }
    if (!isRealFolder(backupRoot)) {
        return leftovers;
    }
    addTemporaries(backupRoot, leftovers.temporaryFiles);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(backupRoot, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (isRealFolder(it->path())) {
            addTemporaries(it->path(), leftovers.temporaryFiles);
            if (it.depth() == 0 &&
                !fs::exists(entryStatus(it->path() / platform::pathFromUtf8(kRecordFileName)))) {
                leftovers.emptyTrees.push_back(it->path());
            }
        } else {
            it.disable_recursion_pending(); // never into a link's folder
        }
    }
    return leftovers;
}

std::vector<std::string> recordedPaths(const std::vector<Record>& records) {
    std::vector<std::string> paths;
    for (const Record& found : records) {
        for (const RecordedFile& file : found.record.files) {
            paths.push_back(file.path);
        }
    }
    return paths;
}

// The lock on the backup folder, or the report that says why there is none.
std::optional<Report> lockBackups(Report& report, const fs::path& backupRoot,
                                  platform::FolderLock& lock) {
    lock = platform::FolderLock::tryLock(backupRoot);
    if (lock.held()) {
        return std::nullopt;
    }
    report.path = backupRoot;
    if (lock.outcome() == platform::FolderLock::Outcome::Busy) {
        return ending(report, Outcome::Refused, Problem::Busy);
    }
    report.error = lock.error();
    return ending(report, Outcome::Refused, Problem::LockFailed);
}

// --- Install -----------------------------------------------------------------------------------

struct BuildRead {
    std::vector<BuildFile> files; // the spawn list last: a game that has it has the whole menu
    std::optional<Report> refusal;
};

BuildRead readBuild(Edition edition, Report report) {
    BuildRead read;
    const auto refuse = [&](Problem problem) {
        read.refusal = ending(report, Outcome::Refused, problem);
        return read;
    };
    if (const auto built = builtEdition(report.source); built && *built != edition) {
        report.builtFor = built;
        return refuse(Problem::BuildOfOtherEdition);
    }
    std::vector<std::string> names;
    for (const PayloadFile& file : editionInfo(edition).payloadFiles) {
        names.emplace_back(file.relativePath);
    }
    names.emplace_back(kSpawnListPath);
    for (const auto& name : names) {
        // A build writes regular files only: a link or a pipe in its place is none of its own.
        if (auto obstacle = obstacleOnTheWay(report.source, name)) {
            report.obstacle = std::move(obstacle);
            return refuse(Problem::BuildEntryNotAFile);
        }
        const fs::path file = under(report.source, name);
        if (!fs::is_regular_file(entryStatus(file))) {
            if (name == kSpawnListPath) {
                return refuse(Problem::NoSpawnList);
            }
            continue;
        }
        BuildFile planned;
        planned.relative = std::string(kGamedata) + "/" + name;
        try {
            planned.bytes = platform::readFileBytes(file, kFileLimit);
        } catch (const platform::FileError& error) {
            report.error = error;
            return refuse(Problem::BuildFileUnreadable);
        }
        planned.sha256 = platform::sha256Hex(planned.bytes);
        read.files.push_back(std::move(planned));
    }
    return read;
}

// The checks before the question: the build, the game folder.
std::optional<Report> checkBeforeAsking(Edition edition, bool allowEnhancedEdition, Report& report,
                                        std::vector<BuildFile>& files) {
    BuildRead build = readBuild(edition, report);
    if (build.refusal) {
        return build.refusal;
    }
    files = std::move(build.files);
    if (gamefind::enhancedEditionAt(report.gameFolder)) {
        if (!allowEnhancedEdition) {
            return ending(report, Outcome::Refused, Problem::EnhancedEdition);
        }
        // Its folder holds other files than the original game's: the usual look is no guide.
        report.intoEnhancedEdition = true;
    } else if (const auto why = gamefind::whyNotGame(edition, report.gameFolder)) {
        report.detail = *why;
        return ending(report, Outcome::Refused, Problem::NotAGame);
    }
    if (sameFolder(report.source, report.gameFolder / platform::pathFromUtf8(kGamedata))) {
        return ending(report, Outcome::Refused, Problem::BuildInGame);
    }
    return std::nullopt;
}

// The backup folder, made when there is none; false with the refusal in `report`.
bool makeBackupRoot(Report& report, const fs::path& backupRoot, bool& made) {
    const fs::file_status status = entryStatus(backupRoot);
    if (fs::is_symlink(status) || (fs::exists(status) && !isRealFolder(backupRoot))) {
        report.path = backupRoot;
        report = ending(report, Outcome::Refused, Problem::BackupRootNotFolder);
        return false;
    }
    std::error_code ec;
    made = fs::create_directory(backupRoot, ec);
    if (ec) {
        report.path = backupRoot;
        report.detail =
            platform::faultTextRussian(platform::faultOfSystemError(ec.value()), ec.value());
        report = ending(report, Outcome::Refused, Problem::BackupRootNotMade);
        return false;
    }
    return true;
}

// Where each file goes and what is there now; a refusal in the report when one cannot be read.
std::optional<std::vector<TargetLook>> lookAtTargets(Report& report,
                                                     std::vector<BuildFile>& files) {
    std::vector<TargetLook> targets;
    // Each part that exists in another case spelt as it is on disk, as the game finds it.
    platform::CaseBlindFinder finder;
    for (BuildFile& file : files) {
        file.relative = finder.spelling(report.gameFolder, file.relative);
        TargetLook target;
        target.obstacle = obstacleOnTheWay(report.gameFolder, file.relative);
        target.newFolders = missingFolders(report.gameFolder, file.relative);
        const fs::path path = under(report.gameFolder, file.relative);
        if (!target.obstacle && platform::fileExists(path)) {
            try {
                target.present = platform::readFileBytes(path, kFileLimit);
            } catch (const platform::FileError& error) {
                report.error = error;
                report = ending(report, Outcome::Refused, Problem::GameFileUnreadable);
                return std::nullopt;
            }
        }
        targets.push_back(std::move(target));
    }
    return targets;
}

std::optional<fs::path> makeBackupFolder(const fs::path& backupRoot) {
    const std::string stamp = stampNow();
    for (int n = 1; n <= 100; ++n) {
        const fs::path folder =
            backupRoot / platform::pathFromUtf8(n == 1 ? stamp : stamp + "-" + std::to_string(n));
        std::error_code ec;
        if (fs::create_directory(folder, ec)) {
            return folder;
        }
        if (ec) {
            break;
        }
    }
    return std::nullopt;
}

// The install once the person has said yes, under the lock on the backup folder.
Report installLocked(Edition edition, Report report, std::vector<BuildFile> files,
                     const fs::path& backupRoot) {
    const RecordsRead earlier = readRecords(backupRoot);
    if (earlier.problem != Problem::None) {
        return refusedBy(report, earlier);
    }
    auto targets = lookAtTargets(report, files);
    if (!targets) {
        return report;
    }
    std::vector<std::string> paths = recordedPaths(earlier.records);
    for (const BuildFile& file : files) {
        paths.push_back(file.relative);
    }
    report.leftoversRemoved = removeLeftovers(findLeftovers(report.gameFolder, backupRoot, paths));

    std::error_code absoluteError;
    const InstallPlanned planned = planInstall(
        edition, platform::pathToUtf8(fs::absolute(report.source, absoluteError)), files, *targets,
        earlier.records.empty() ? std::nullopt
                                : std::optional(earlier.records.front().record.sequence));
    if (planned.problem == Problem::TargetBlocked) {
        report.path = under(report.gameFolder, files[planned.file].relative);
        report.obstacle = (*targets)[planned.file].obstacle;
        return ending(report, Outcome::Refused, planned.problem);
    }
    if (planned.problem == Problem::SequenceExhausted) {
        report.recordFile = earlier.records.front().where.file;
        return ending(report, Outcome::Refused, planned.problem);
    }
    const auto backupFolder = makeBackupFolder(backupRoot);
    if (!backupFolder) {
        report.path = backupRoot;
        return ending(report, Outcome::Refused, Problem::BackupFolderNotMade);
    }
    report.backupFolder = *backupFolder;

    InstallDone done = executeInstall(*planned.plan, report.gameFolder, *backupFolder);
    if (done.error || !done.errorText.empty()) {
        report.error = std::move(done.error);
        report.detail = std::move(done.errorText);
        report.notUndone = std::move(done.notUndone);
        return ending(report, Outcome::Failed, Problem::WriteFailed);
    }
    report.written = std::move(done.written);
    report.backedUp = std::move(done.backedUp);
    return ending(report, Outcome::Done);
}

} // namespace

Report installIntoGame(Edition edition, const InstallInputs& inputs) {
    Report report;
    report.job = Job::Install;
    report.edition = edition;
    report.gameFolder = inputs.gameFolder;
    report.gameFoundWhere = inputs.foundWhere;
    report.source = outputFolderOf(inputs.from);

    std::vector<BuildFile> files;
    if (auto refusal = checkBeforeAsking(edition, inputs.allowEnhancedEdition, report, files)) {
        return *refusal;
    }
    if (!inputs.confirmed) {
        return ending(report, Outcome::AwaitsConfirmation);
    }

    const fs::path backupRoot = report.gameFolder / platform::pathFromUtf8(kBackupFolderName);
    bool madeBackupRoot = false;
    if (!makeBackupRoot(report, backupRoot, madeBackupRoot)) {
        return report;
    }
    Report result;
    {
        platform::FolderLock lock;
        if (auto refusal = lockBackups(report, backupRoot, lock)) {
            result = std::move(*refusal);
        } else {
            result = installLocked(edition, report, std::move(files), backupRoot);
        }
    }
    if (result.outcome != Outcome::Done && result.notUndone.empty()) {
        if (madeBackupRoot) {
            removeIfEmpty(backupRoot);
        }
        if (result.outcome == Outcome::Failed) {
            result.backupFolder.clear();
        }
    }
    return result;
}

// --- Uninstall ---------------------------------------------------------------------------------

namespace {

// Every path of the records, checked before the first change: a record that leads through a
// link or out of the game folder stops the uninstall whole. A link or anything else where a
// file of the install lay counts as a file changed since.
std::optional<Report> checkRecordPaths(Report& report, const std::vector<Record>& records) {
    for (const Record& found : records) {
        std::optional<Obstacle> obstacle;
        std::string path;
        const fs::path* root = &report.gameFolder;
        for (const RecordedFile& file : found.record.files) {
            path = file.path;
            root = &report.gameFolder;
            obstacle = obstacleOnTheWay(report.gameFolder, file.path, End::Any);
            if (!obstacle && file.replacedSha256) {
                root = &found.where.folder;
                obstacle = obstacleOnTheWay(found.where.folder, file.path, End::Any);
            }
            if (obstacle) {
                break;
            }
        }
        for (std::size_t i = 0; !obstacle && i < found.record.folders.size(); ++i) {
            path = found.record.folders[i];
            root = &report.gameFolder;
            obstacle = obstacleOnTheWay(report.gameFolder, path, End::Folder);
        }
        if (obstacle) {
            report.recordFile = found.where.file;
            report.path = under(*root, path);
            report.obstacle = std::move(obstacle);
            return ending(report, Outcome::Refused, Problem::RecordLeadsAstray);
        }
    }
    return std::nullopt;
}

std::vector<RecordLook> lookAtRecords(const Report& report, const std::vector<Record>& records) {
    std::vector<RecordLook> looks;
    for (const Record& found : records) {
        RecordLook recordLook{found.record, {}, {}};
        for (const RecordedFile& file : found.record.files) {
            recordLook.targets.push_back(look(under(report.gameFolder, file.path)));
            recordLook.copies.push_back(
                file.replacedSha256 ? look(under(found.where.folder, file.path)) : Entry{});
        }
        looks.push_back(std::move(recordLook));
    }
    return looks;
}

// Whether nothing but folders (or nothing at all) is in the folder.
bool holdsOnlyFolders(const fs::path& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isRealFolder(it->path())) {
            return false;
        }
    }
    return !ec;
}

// No record, and nothing a run ended early left: the backup folder holds only the copies of
// files the player had changed, which are not the uninstall's to touch, nor is the folder.
bool nothingLeftIn(const fs::path& game, const fs::path& backupRoot) {
    const RecordsRead read = readRecords(backupRoot);
    if (!read.records.empty() || read.problem != Problem::None ||
        fs::exists(
            entryStatus(backupRoot / platform::pathFromUtf8(platform::kFolderLockFileName))) ||
        holdsOnlyFolders(backupRoot)) {
        return false;
    }
    const Leftovers leftovers = findLeftovers(game, backupRoot, {});
    return leftovers.temporaryFiles.empty() &&
           std::none_of(leftovers.emptyTrees.begin(), leftovers.emptyTrees.end(), holdsOnlyFolders);
}

Report uninstallLocked(Report report, const fs::path& backupRoot, bool confirmed) {
    const RecordsRead read = readRecords(backupRoot);
    if (read.problem != Problem::None) {
        return refusedBy(report, read);
    }
    if (read.records.empty()) {
        // Nothing to ask about: what is left is the program's own, from a run ended early.
        report.leftoversRemoved = removeLeftovers(findLeftovers(report.gameFolder, backupRoot, {}));
        return ending(report, Outcome::NothingToUndo);
    }
    if (!confirmed) {
        return ending(report, Outcome::AwaitsConfirmation);
    }
    if (auto refusal = checkRecordPaths(report, read.records)) {
        return *refusal;
    }
    report.leftoversRemoved =
        removeLeftovers(findLeftovers(report.gameFolder, backupRoot, recordedPaths(read.records)));
    const UninstallPlan plan = planUninstall(lookAtRecords(report, read.records));
    std::vector<FoundRecord> where;
    for (const Record& found : read.records) {
        where.push_back(found.where);
    }
    const UninstallDone done = executeUninstall(plan, report.gameFolder, where);
    report.restored = plan.restored;
    report.removed = plan.removed;
    report.leftChanged = plan.leftChanged;
    report.leftWithoutCopy = plan.leftWithoutCopy;
    for (const auto& [path, index] : plan.keptCopies) {
        report.keptCopies.emplace_back(path, under(where[index].folder, path));
    }
    if (done.problem != Problem::None) {
        report.path = done.path;
        report.error = done.error;
        return ending(report, Outcome::Failed, done.problem);
    }
    return ending(report, Outcome::Done);
}

} // namespace

Report uninstallFromGame(const UninstallInputs& inputs) {
    Report report;
    report.job = Job::Uninstall;
    report.gameFolder = inputs.gameFolder;
    report.gameFoundWhere = inputs.foundWhere;
    const fs::path backupRoot = report.gameFolder / platform::pathFromUtf8(kBackupFolderName);
    if (!isRealFolder(backupRoot) || nothingLeftIn(report.gameFolder, backupRoot)) {
        return ending(report, Outcome::NothingToUndo);
    }
    Report result;
    {
        platform::FolderLock lock;
        if (auto refusal = lockBackups(report, backupRoot, lock)) {
            return *refusal;
        }
        result = uninstallLocked(report, backupRoot, inputs.confirmed);
    }
    if (result.succeeded()) {
        removeIfEmpty(backupRoot);
    }
    return result;
}

// --- What the front-ends ask with --------------------------------------------------------------

std::optional<gamefind::Candidate> offeredGame(Edition edition,
                                               const gamefind::SearchPlaces& places) {
    return gamefind::findGame(edition, places);
}

std::optional<gamefind::Candidate> offeredGameForUninstall(std::optional<Edition> edition,
                                                           const gamefind::SearchPlaces& places) {
    if (edition) {
        return gamefind::findGame(*edition, places);
    }
    for (const EditionInfo& info : kEditions) {
        auto game = gamefind::findGame(info.edition, places);
        if (game && hasInstallRecord(game->folder)) {
            return game;
        }
    }
    return std::nullopt;
}

std::string foundWhere(const fs::path& chosen, const std::optional<gamefind::Candidate>& offered) {
    return offered && sameFolder(chosen, offered->folder) ? offered->where : std::string();
}

Report cancelled(Job job, Problem why, const fs::path& gameFolder) {
    Report report;
    report.job = job;
    report.gameFolder = gameFolder;
    return ending(report, Outcome::Cancelled, why);
}

fs::path outputFolderOf(const fs::path& from) {
    const fs::path base = from.empty() ? platform::programFolder() : from;
    const fs::path inside = base / platform::pathFromUtf8(kGamedata);
    if (isRealFolder(inside) ||
        text::lowerAscii(platform::pathToUtf8(base.filename())) != kGamedata) {
        return inside;
    }
    return base;
}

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
                if (built && *built != info.edition) {
                    return std::nullopt;
                }
                built = info.edition;
            }
        }
    }
    return built;
}

bool hasInstallRecord(const fs::path& gameFolder) {
    const RecordsRead read = readRecords(gameFolder / platform::pathFromUtf8(kBackupFolderName));
    return !read.records.empty() || read.problem != Problem::None;
}

} // namespace kormalt::install
