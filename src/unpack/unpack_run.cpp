#include "unpack/unpack_run.hpp"

#include "gamefiles/mounted_view.hpp"
#include "gamefind/defaults.hpp"
#include "payload/installer.hpp"
#include "platform/platform.hpp"
#include "unpack/list_folder.hpp"
#include "unpack/messages.hpp"

#include <algorithm>

namespace kormalt::unpack {

namespace {

UnpackObserver gSilent;

// Enough of a converter's error line to tell what went wrong, short enough for a message box.
constexpr std::size_t kReasonLength = 300;

// The converter's own exit statuses run from 0 to 3; any other status means it did not end by
// itself (a signal, or on Windows a termination or a crash), so its archive was cut short.
constexpr int kLastConverterStatus = 3;

// The converter lives in the game folder only while the run needs it, however the run ends: the
// file written is removed again, and only while it is still that very file.
class ConverterFileGuard {
public:
    ConverterFileGuard() = default;
    ConverterFileGuard(const ConverterFileGuard&) = delete;
    ConverterFileGuard& operator=(const ConverterFileGuard&) = delete;
    ~ConverterFileGuard() { release(); }

    void hold(platform::WrittenFile file) {
        m_file = std::move(file);
        m_holding = true;
    }
    void release() noexcept {
        if (!m_holding) {
            return;
        }
        m_holding = false;
        try {
            platform::holdStopRequestsDuring([this] {
                platform::removeWrittenFile(m_file);
                platform::removeFileOnStop({});
            });
        } catch (...) {
            // Nothing more can be done about it here; a file we cannot prove ours stays.
        }
    }

private:
    platform::WrittenFile m_file;
    bool m_holding = false;
};

std::string converterFileName(int attempt) {
    if (attempt == 0) {
        return std::string(kConverterName);
    }
    std::string name(kConverterName);
    name.insert(name.rfind('.'), "-" + std::to_string(attempt));
    return name;
}

// Why an archive failed: the system's text of a failed start, that it was cut short, the
// converter's first error line, or its exit status.
std::string failureReason(const ConverterOutcome& result, const std::string& firstError) {
    if (!result.started) {
        return result.errorText;
    }
    if (result.exitCode < 0 || result.exitCode > kLastConverterStatus) {
        return cutShortReason(result.exitCode);
    }
    if (!firstError.empty()) {
        return firstError;
    }
    return exitStatusReason(result.exitCode);
}

} // namespace

std::optional<MountOrder> mountOrderFor(Edition edition, const std::filesystem::path& chosen,
                                        bool configsOnly) {
    if (editionInfo(edition).location.archiveFolder.empty()) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> game = gamefiles::gameFolderAt(chosen);
    if (!game) {
        return std::nullopt;
    }
    gamefiles::MountPlan plan;
    try {
        plan = gamefiles::planMount(*game);
    } catch (const gamefiles::MountError&) {
        return std::nullopt;
    }
    if (plan.archives.empty()) {
        return std::nullopt;
    }
    // The tables tell which archives hold configs or scripts at all.
    std::vector<std::string> withoutConfigs;
    if (configsOnly) {
        try {
            gamefiles::MountLimits limits;
            limits.foldersOnly = true;
            const gamefiles::MountedView view(plan, limits);
            for (const gamefiles::MountedArchive& archive : view.archives()) {
                const auto& tops = archive.topFolders;
                if (std::none_of(tops.begin(), tops.end(), [](const std::string& top) {
                        return top == "config" || top == "configs" || top == "scripts";
                    })) {
                    withoutConfigs.push_back(archive.shownName);
                }
            }
        } catch (const gamefiles::MountError&) {
            // Nothing readable: the converter says so archive by archive.
        }
    }
    MountOrder order;
    for (const gamefiles::PlannedArchive& archive : plan.archives) {
        if (std::find(withoutConfigs.begin(), withoutConfigs.end(), archive.shownName) !=
            withoutConfigs.end()) {
            ++order.skipped;
            continue;
        }
        order.names.push_back(
            platform::pathToUtf8(platform::pathFromUtf8(archive.shownName).make_preferred()));
        order.archives.push_back(archive.file);
    }
    // Into the folder the build looks in after an unpack, in the form the converter has always
    // been given it.
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    const std::filesystem::path resources = gamefind::archiveFolderOf(edition, *game);
    order.unpackFolder =
        unpackFolderText(platform::pathToUtf8((resources / "x").make_preferred()), separator);
    return order;
}

bool isArchiveName(Edition edition, std::string_view name) {
    for (const std::string_view filter : editionInfo(edition).archiveNameFilters) {
        if (name.find(filter) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

ConverterWriter carriedConverter() {
    return [](const std::filesystem::path& target) {
        const payload::CarriedFile* file = payload::findCarried("EXEFILE", "TESTFILE");
        if (!file) {
            throw platform::Error("Resource TESTFILE not found");
        }
        return platform::writeNewFile(
            target, std::string_view(reinterpret_cast<const char*>(file->data), file->size));
    };
}

UnpackRun::UnpackRun(UnpackSettings settings, UserPort& port, UnpackObserver* observer)
    : m_settings(std::move(settings)), m_port(port),
      m_observer(observer != nullptr ? observer : &gSilent), m_writeConverter(carriedConverter()) {
    m_settings.folder.make_preferred();
}

platform::WrittenFile UnpackRun::writeConverter(const std::filesystem::path& folder) {
    platform::WrittenFile written;
    bool done = false;
    std::filesystem::path target;
    // A file of the player's under the name, or a link, is left as it is: the next name is tried.
    for (int attempt = 0; attempt < kConverterNames && !done; ++attempt) {
        target = folder / converterFileName(attempt);
        try {
            platform::holdStopRequestsDuring([&] {
                written = m_writeConverter(target);
                done = true;
                platform::removeFileOnStop(target);
            });
        } catch (const platform::FileError& error) {
            if (error.fault() != platform::FileFault::AlreadyExists) {
                throw;
            }
        }
    }
    if (!done) {
        throw platform::Error(converterNamesTakenText(folder, converterFileName(0),
                                                      converterFileName(kConverterNames - 1)));
    }
    if (written.path.empty()) {
        written.path = target;
    }
    return written;
}

bool UnpackRun::converterReady(const std::filesystem::path& converter) {
    if (!platform::fileExists(converter)) {
        return false;
    }
    // The carried bytes are written as a plain file; where the system asks for it, mark it a
    // program.
    std::error_code ignored;
    std::filesystem::permissions(converter,
                                 std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ignored);
    return true;
}

ConverterOutcome UnpackRun::unpackArchive(std::size_t index, const std::string& name,
                                          const std::filesystem::path& archive,
                                          const std::filesystem::path& converter,
                                          std::string_view flag, const ConverterJob& job,
                                          std::string& firstError) {
    m_observer->archiveStarted(index, name);

    ConverterWatch watch;
    watch.onProgress = [&](const ConverterProgress& progress) {
        m_observer->archiveProgress(name, progress);
    };
    watch.onLine = [&](const std::string& line, bool isError) {
        if (isError && firstError.empty()) {
            firstError = line.substr(0, kReasonLength);
        }
        m_observer->converterLine(name, line, isError);
    };
    watch.shouldStop = [this] { return m_cancel.load(); };

    // Without a converter file the converter's work is done here, with the same command line.
    const ConverterOutcome result =
        converter.empty() ? unpackInProcess(archive, flag, watch, job, m_cancel)
                          : runConverter(archive, converter, flag, m_port, watch, job);
    m_observer->archiveFinished(index, name, result);
    return result;
}

void UnpackRun::unpackWorkList(UnpackOutcome& outcome, const std::filesystem::path& converter) {
    const std::size_t total = outcome.workList.size();
    m_port.progress(0, static_cast<int>(total), std::string());
    const std::string_view flag = formatFlag(m_settings.edition, m_settings.releaseSwitchOn);
    const ConverterJob job{outcome.unpackFolder, m_settings.configsOnly};

    for (std::size_t i = 0; i < total; ++i) {
        if (m_cancel.load()) {
            outcome.end = RunEnd::Cancelled;
            return;
        }
        const std::string& name = outcome.workList[i];
        std::string firstError;
        const ConverterOutcome result =
            unpackArchive(i, name, outcome.archives[i], converter, flag, job, firstError);
        if (result.started && !converter.empty()) {
            ++outcome.converterStarts;
        }
        // A stop from outside may reach the converter before the run stops it (Ctrl+C goes to
        // both): the archive it was on is cut short all the same, and no failure of its own.
        if (result.stopped || (m_cancel.load() && !result.succeeded())) {
            outcome.cutShort = name;
            outcome.end = RunEnd::Cancelled;
            return;
        }
        if (!result.succeeded()) {
            outcome.failed.push_back(name);
            outcome.failureReasons.push_back(failureReason(result, firstError));
        }
        m_port.progress(static_cast<int>(i + 1), static_cast<int>(total), name);
    }
    outcome.end = RunEnd::Finished;
}

UnpackOutcome UnpackRun::run() {
    UnpackOutcome outcome;
    m_observer->workList({});
    const std::filesystem::path& folder = m_settings.folder;
    outcome.folder = folder;
    // An Enhanced Edition's archives cannot be read: nothing is written into its folder.
    if (gamefind::enhancedEditionAt(folder)) {
        outcome.end = RunEnd::Enhanced;
        return outcome;
    }

    // One run per game folder: a second one would write its converter and unpack into the same
    // place at the same time.
    platform::FolderLock lock = platform::FolderLock::tryLock(folder);
    if (lock.outcome() == platform::FolderLock::Outcome::Busy) {
        outcome.end = RunEnd::FolderBusy;
        return outcome;
    }
    if (!lock.held()) {
        throw *lock.error();
    }

    if (m_cancel.load()) {
        outcome.end = RunEnd::Cancelled;
        return outcome;
    }
    std::optional<MountOrder> order =
        mountOrderFor(m_settings.edition, folder, m_settings.configsOnly);
    if (order) {
        if (order->skipped != 0) {
            m_port.showNote("Архивов без конфигов и скриптов пропущено: " +
                            std::to_string(order->skipped) + ".");
        }
        // The game's own view: every archive folder, later ones unpacked over earlier ones.
        outcome.workList = std::move(order->names);
        outcome.archives = std::move(order->archives);
        outcome.unpackFolder = std::move(order->unpackFolder);
    } else {
        // Only a folder without the game's mount order is taken by its own listing.
        std::vector<std::string> list;
        listFolder(folder, list);
        for (auto& name : list) {
            if (isArchiveName(m_settings.edition, name)) {
                outcome.workList.push_back(std::move(name));
            }
        }
        // Where two archives hold the same file, the unpacked tree ends with the copy the game
        // uses.
        outcome.workList = gamefind::unpackOrder(std::move(outcome.workList));
        for (const std::string& name : outcome.workList) {
            outcome.archives.push_back(folder / platform::pathFromUtf8(name));
        }
    }

    // "Конфиги" over a game folder in mount order: a few thousand small files, for which starting
    // a program per archive would take longer than the unpacking itself. The converter's work is
    // done in this process, and no converter file is written into the game folder.
    if (order && m_settings.configsOnly) {
        m_observer->workList(outcome.workList);
        unpackWorkList(outcome, {});
        return outcome;
    }

    if (m_cancel.load()) {
        outcome.end = RunEnd::Cancelled;
        return outcome;
    }
    ConverterFileGuard removeConverter;
    platform::WrittenFile written = writeConverter(folder);
    outcome.converter = written.path;
    removeConverter.hold(written);
    // Without the converter every start would fail.
    if (!converterReady(outcome.converter)) {
        outcome.end = RunEnd::NoConverter;
        outcome.workList.clear();
        outcome.archives.clear();
        outcome.unpackFolder.clear();
        return outcome;
    }
    m_observer->workList(outcome.workList);

    unpackWorkList(outcome, outcome.converter);

    removeConverter.release();
    return outcome;
}

} // namespace kormalt::unpack
