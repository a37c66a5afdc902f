#pragma once

// One unpack run over a chosen game folder: its archives listed and filtered, the carried
// converter written beside them and run once per archive, the converter removed again. A
// "Конфиги" run over a game folder in the engine's mount order does the converter's work in this
// process instead, archive by archive with the same command line, and writes no converter. The
// folder is worked out before the run (gamefind::offeredUnpackFolder) and asked for by the
// front-end; the run reports its steps to an observer and its progress to the UserPort, so it
// can run on a worker thread of the window as well as in a terminal; cancel() may be called from
// any thread. How it ended comes back as an UnpackOutcome; its text is made by
// unpack/messages.hpp.

#include "edition/edition.hpp"
#include "platform/platform.hpp"
#include "unpack/converter_call.hpp"
#include "userport/user_port.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::unpack {

inline constexpr std::string_view kConverterName = "converter.exe";
// The converter is written under the first of kConverterName, "converter-1.exe" ...
// "converter-<kConverterNames - 1>.exe" that no file of the game folder holds.
inline constexpr int kConverterNames = 100;

// What the run shows beyond the UserPort's messages and its progress (archives done of total).
class UnpackObserver {
public:
    virtual ~UnpackObserver() = default;
    // The work list: cleared at the start of a run, then filled with the archive names.
    virtual void workList(const std::vector<std::string>& /*names*/) {}
    // The converter has been started on work-list line `index`.
    virtual void archiveStarted(std::size_t /*index*/, const std::string& /*name*/) {}
    // A progress line of the converter on the current archive.
    virtual void archiveProgress(const std::string& /*name*/,
                                 const ConverterProgress& /*progress*/) {}
    // The converter on line `index` has ended, or its start failed, or it was stopped.
    virtual void archiveFinished(std::size_t /*index*/, const std::string& /*name*/,
                                 const ConverterOutcome& /*outcome*/) {}
    // Any other line the converter wrote; `isError`: on its standard error.
    virtual void converterLine(const std::string& /*name*/, const std::string& /*line*/,
                               bool /*isError*/) {}
};

enum class RunEnd {
    FolderBusy,  // another run holds the game folder; nothing was touched
    NoConverter, // the converter file was not there after it had been written
    Enhanced,    // the folder is an Enhanced Edition's, whose archives cannot be read
    Finished,    // every work-list line was handed to the converter
    Cancelled,   // cancel() ended the run
};

struct UnpackOutcome {
    RunEnd end = RunEnd::Finished;
    std::filesystem::path folder;      // the chosen folder
    std::vector<std::string> workList; // the archives, in the order the game mounts them
    // The work list's files; for a CS or CoP game folder every archive folder of its fsgame.ltx
    // in the engine's order (names relative to the game folder), else the chosen folder's.
    std::vector<std::filesystem::path> archives;
    // Where every archive of a mount-order run goes: the gamedataUnpack folder beside the game's
    // resources, as the converter is given it; empty when each goes beside its archive.
    std::string unpackFolder;
    // Archives whose converter did not start or ended with a failure, and for each the reason:
    // the converter's first error line, the system's text of a failed start, or the exit status.
    std::vector<std::string> failed;
    std::vector<std::string> failureReasons;
    // The archive whose converter cancel() stopped in the middle; empty when none was under way.
    std::string cutShort;
    std::filesystem::path converter; // where the converter was written; empty when it was not
    std::size_t converterStarts = 0; // starts of the converter program (none when done here)
    bool succeeded() const { return end == RunEnd::Finished && failed.empty(); }
};

// What one run unpacks.
struct UnpackSettings {
    Edition edition = Edition::SoC;
    bool releaseSwitchOn = true;  // the game-version switch shows "RU"
    std::filesystem::path folder; // the game folder chosen: where the archives are
    bool configsOnly = false; // the "Распаковывать..." switch shows "Конфиги"
};

// The work list of a CS or CoP game: the archives of every archive folder its fsgame.ltx lists
// (not the multiplayer maps), in the order the engine mounts them, and the one unpack folder
// they all go into. `chosen` is the game folder or its resources folder; nullopt when it is
// neither, or for SoC, whose archives all lie in the game folder. With `configsOnly` the archives
// whose tables hold nothing below config, configs or scripts are left out (`skipped` counts them):
// their converter would write nothing.
struct MountOrder {
    std::vector<std::string> names; // relative to the game folder, the system's separators
    std::vector<std::filesystem::path> archives;
    std::string unpackFolder;
    std::size_t skipped = 0;
};
std::optional<MountOrder> mountOrderFor(Edition edition, const std::filesystem::path& chosen,
                                        bool configsOnly = false);

// Writes the converter as a new file at the given path, never over anything there: raises
// platform::FileError with FileFault::AlreadyExists when the name is taken, platform::Error on
// any other failure, and leaves nothing behind then.
using ConverterWriter = std::function<platform::WrittenFile(const std::filesystem::path&)>;
// True when the run unpacks a file of this name (see EditionInfo::archiveNameFilters).
bool isArchiveName(Edition edition, std::string_view name);

// The converter the program carries (type "EXEFILE", name "TESTFILE").
ConverterWriter carriedConverter();

class UnpackRun {
public:
    UnpackRun(UnpackSettings settings, UserPort& port, UnpackObserver* observer = nullptr);

    void setConverterWriter(ConverterWriter writer) { m_writeConverter = std::move(writer); }

    // Runs to its end, holding the game folder against other runs (platform::FolderLock). Errors
    // of the lock and of writing the converter are raised as platform::Error; the converter file
    // never stays behind, and a file of the player's under one of its names is never touched.
    UnpackOutcome run();

    void cancel() { m_cancel.store(true); }
    bool cancelRequested() const { return m_cancel.load(); }

private:
    // Writes the converter under the first free name of `folder` (see kConverterNames); raises
    // platform::Error when it cannot.
    platform::WrittenFile writeConverter(const std::filesystem::path& folder);
    // Makes the written converter runnable; false when it is not there.
    bool converterReady(const std::filesystem::path& converter);
    // Hands the work list to the converter one archive at a time until it ends or is cancelled;
    // with no converter file, does its work in this process.
    void unpackWorkList(UnpackOutcome& outcome, const std::filesystem::path& converter);
    // One converter run over work-list line `index`; `firstError` receives its first error line.
    ConverterOutcome unpackArchive(std::size_t index, const std::string& name,
                                   const std::filesystem::path& archive,
                                   const std::filesystem::path& converter, std::string_view flag,
                                   const ConverterJob& job, std::string& firstError);

    UnpackSettings m_settings;
    UserPort& m_port;
    UnpackObserver* m_observer;
    ConverterWriter m_writeConverter;
    std::atomic<bool> m_cancel{false};
};

} // namespace kormalt::unpack
