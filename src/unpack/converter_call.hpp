#pragma once

// One run of the archive converter over one archive: the carried program started, or its work
// done in this process with the same command line.

#include "edition/edition.hpp"
#include "platform/platform.hpp"
#include "userport/user_port.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::unpack {

// The folder the converter unpacks into: the archive path cut after its last separator,
// followed by separator, "gamedataUnpack", separator. The cut keeps its own separator, so two
// stand in a row before gamedataUnpack, as the converter has always been given it.
std::string unpackFolderText(std::string_view archive, char separator);

// The folders below gamedata a "Конфиги" run unpacks: the configuration (config\ in SoC,
// configs\ in CS and CoP) and the scripts.
inline constexpr std::string_view kConfigFolders[] = {"config\\", "configs\\", "scripts\\"};

// What one converter start is asked besides the archive and its format flag.
struct ConverterJob {
    // The unpack folder as unpackFolderText gives it; empty: beside the archive.
    std::string folder;
    bool configsOnly = false; // only kConfigFolders, through the converter's -only
};

// The converter's command line as Windows hands it over: a leading blank and no program name,
// the archive in quotes, the flag behind a hyphen, then for a "Конфиги" run the -only folders,
// and the unpack folder opened by a quote that is never closed, so that its last backslash
// cannot escape a closing quote.
std::string converterCommandLine(std::string_view archive, std::string_view flag,
                                 const ConverterJob& job = {});

// The arguments that line stands for, with `separator` between path parts.
std::vector<std::string> converterArguments(std::string_view archive, std::string_view flag,
                                            char separator, const ConverterJob& job = {});

// The converter's format flag for an edition, without its hyphen. `releaseSwitchOn`: the
// game-version switch shows "RU"; only editions with a worldwide flag read it.
std::string_view formatFlag(Edition edition, bool releaseSwitchOn);

// A progress line of the converter: files done and total.
struct ConverterProgress {
    long long done = 0;
    long long total = 0;
};
std::optional<ConverterProgress> parseProgressLine(std::string_view line);

struct ConverterOutcome {
    bool started = false;
    bool stopped = false; // ended by a stop request
    int exitCode = -1;
    std::string errorText; // the system's text when the start failed
    bool succeeded() const { return started && !stopped && exitCode == 0; }
};

// Callbacks while the converter runs; all optional.
struct ConverterWatch {
    std::function<void(const ConverterProgress&)> onProgress;
    std::function<void(const std::string& line, bool isError)> onLine; // lines that are no progress
    std::function<bool()> shouldStop;
};

// Runs `converter` over `archive` with the format flag `flag` and waits until it has ended. A
// failed start is shown to the person with the system's text and returned; nothing is raised.
ConverterOutcome runConverter(const std::filesystem::path& archive,
                              const std::filesystem::path& converter, std::string_view flag,
                              UserPort& port, const ConverterWatch& watch = {},
                              const ConverterJob& job = {});

// The converter's work over `archive` in this process, with the arguments runConverter would
// start it with: its lines reach the watch as the program's would, and `stop` (watch.shouldStop
// is not asked) ends it between two files, as outcome.stopped. Nothing is started or written
// besides the unpacked files.
ConverterOutcome unpackInProcess(const std::filesystem::path& archive, std::string_view flag,
                                 const ConverterWatch& watch, const ConverterJob& job,
                                 const std::atomic<bool>& stop);

} // namespace kormalt::unpack
