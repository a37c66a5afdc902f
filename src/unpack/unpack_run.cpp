#include "unpack/unpack_run.hpp"

#include "gamefiles/mounted_view.hpp"
#include "gamefind/defaults.hpp"
#include "payload/installer.hpp"
#include "platform/platform.hpp"
#include "unpack/list_folder.hpp"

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
        return "конвертер прерван (код " + std::to_string(result.exitCode) +
               "), архив распакован не до конца";
    }
    if (!firstError.empty()) {
        return firstError;
    }
    return "конвертер завершился с кодом " + std::to_string(result.exitCode);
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
            limits.onlyFolders = {"config", "configs", "scripts"};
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

std::filesystem::path presetFolder(Edition edition, const std::string& installPath) {
    return platform::pathFromUtf8(installPath +
                                  std::string(editionInfo(edition).unpackFolderSuffix));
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

UnpackRun::UnpackRun(UnpackSettings settings, UserPort& port, UnpackObserver* observer)
    : m_settings(settings), m_port(port), m_observer(observer != nullptr ? observer : &gSilent),
      m_writeConverter(carriedConverter()),
      m_readRegistry([](std::string_view key, std::string_view value) {
          return platform::readMachineRegistryString(key, value);
      }),
      m_places(gamefind::systemSearchPlaces()) {}

std::optional<std::filesystem::path> UnpackRun::chooseGameFolder() {
    const Edition edition = m_settings.edition;
    const std::optional<std::string> installPath =
        m_readRegistry(editionInfo(edition).registryKey, kInstallPathValue);

    m_observer->workList({});

    std::filesystem::path preset;
    if (const auto game = gamefind::findGame(
            edition, gamefind::withInstallPath(m_places, edition, installPath))) {
        preset = gamefind::archiveFolderOf(edition, game->folder);
        m_port.showNote("Игра найдена: " + gamefind::foundText(*game));
    } else {
        preset = presetFolder(edition, installPath.value_or(std::string()));
        if (const auto ee = gamefind::findEnhancedEdition(edition, m_places)) {
            m_port.showNote("Найдена только " + std::string(editionInfo(edition).enhanced.label) +
                            ": " + gamefind::foundText(*ee) +
                            ". Это отдельная игра, её архивы распаковать пока нельзя.");
        }
    }

    auto chosen = m_port.chooseFolder(std::string(kChooseFolderTitle), preset);
    if (chosen) {
        chosen->make_preferred();
    }
    return chosen;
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
        throw platform::Error("В папке \"" + platform::pathToUtf8(folder) + "\" заняты все имена " +
                              "для конвертера, от " + converterFileName(0) + " до " +
                              converterFileName(kConverterNames - 1) + ". Распаковка не начата.");
    }
    if (written.path.empty()) {
        written.path = target;
    }
    return written;
}

bool UnpackRun::converterReady(const std::filesystem::path& converter) {
    if (!platform::fileExists(converter)) {
        m_port.showMessage("Не удалось записать конвертер \"" + platform::pathToUtf8(converter) +
                           "\". Распаковка не начата.");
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

    const ConverterOutcome result = runConverter(archive, converter, flag, m_port, watch, job);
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
        if (result.started) {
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
    const auto folder = chooseGameFolder();
    if (!folder) {
        m_port.showMessage(std::string(kNoFolderText));
        outcome.end = RunEnd::NoFolder;
        return outcome;
    }
    outcome.folder = *folder;
    if (const auto ee = gamefind::enhancedEditionAt(*folder, &m_places)) {
        outcome.end = RunEnd::Enhanced;
        m_port.showMessage(gamefind::enhancedArchivesText(*ee, *folder));
        return outcome;
    }

    // One run per game folder: a second one would write its converter and unpack into the same
    // place at the same time.
    platform::FolderLock lock = platform::FolderLock::tryLock(*folder);
    if (lock.outcome() == platform::FolderLock::Outcome::Busy) {
        outcome.end = RunEnd::FolderBusy;
        m_port.showMessage(folderBusyText(*folder));
        return outcome;
    }
    if (!lock.held()) {
        throw *lock.error();
    }

    std::vector<std::string> list;
    listFolder(*folder, list);

    if (m_cancel.load()) {
        outcome.end = RunEnd::Cancelled;
        m_port.showMessage(cancelledText(outcome));
        return outcome;
    }
    ConverterFileGuard removeConverter;
    platform::WrittenFile written = writeConverter(*folder);
    outcome.converter = written.path;
    removeConverter.hold(written);
    // Without the converter every start would fail; and the listing is not filtered yet.
    if (!converterReady(outcome.converter)) {
        outcome.end = RunEnd::NoConverter;
        return outcome;
    }

    if (auto order = mountOrderFor(m_settings.edition, *folder, m_settings.configsOnly)) {
        if (order->skipped != 0) {
            m_port.showNote("Архивов без конфигов и скриптов пропущено: " +
                            std::to_string(order->skipped) + ".");
        }
        // The game's own view: every archive folder, later ones unpacked over earlier ones.
        outcome.workList = std::move(order->names);
        outcome.archives = std::move(order->archives);
        outcome.unpackFolder = std::move(order->unpackFolder);
    } else {
        for (auto& name : list) {
            if (isArchiveName(m_settings.edition, name)) {
                outcome.workList.push_back(std::move(name));
            }
        }
        // Where two archives hold the same file, the unpacked tree ends with the copy the game
        // uses.
        outcome.workList = gamefind::unpackOrder(std::move(outcome.workList));
        for (const std::string& name : outcome.workList) {
            outcome.archives.push_back(*folder / platform::pathFromUtf8(name));
        }
    }
    m_observer->workList(outcome.workList);

    unpackWorkList(outcome, outcome.converter);

    removeConverter.release();
    if (outcome.end == RunEnd::Cancelled) {
        m_port.showMessage(cancelledText(outcome));
    } else {
        m_port.showMessage(finishedText(outcome));
    }
    return outcome;
}

} // namespace kormalt::unpack
