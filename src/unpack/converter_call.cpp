#include "unpack/converter_call.hpp"

#include "converter/cmdline.hpp"
#include "converter/reporter.hpp"
#include "converter/unpack.hpp"

#include <charconv>

namespace kormalt::unpack {

namespace {

constexpr std::string_view kUnpackFolderName = "gamedataUnpack";

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        if (i + extra >= text.size() && extra != 0) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

// The converter is meant to write UTF-8; a build that writes the ANSI code page still reads right.
std::string outputText(const std::string& line) {
    return isValidUtf8(line) ? line : platform::decodeText(line);
}

bool readNumber(std::string_view text, std::size_t& pos, long long& value) {
    const auto begin = text.data() + pos;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end == begin) {
        return false;
    }
    pos += static_cast<std::size_t>(end - begin);
    return true;
}

// One line the converter wrote, to the watcher's callback it belongs to: progress lines on its
// standard output, everything else as a line.
void passOn(const ConverterWatch& watch, const std::string& raw, bool isError) {
    const std::string line = outputText(raw);
    if (!isError) {
        if (const auto progress = parseProgressLine(line)) {
            if (watch.onProgress) {
                watch.onProgress(*progress);
            }
            return;
        }
    }
    if (watch.onLine) {
        watch.onLine(line, isError);
    }
}

} // namespace

std::string unpackFolderText(std::string_view archive, char separator) {
    const auto cut = archive.rfind(separator);
    std::string folder(cut == std::string_view::npos ? std::string_view()
                                                     : archive.substr(0, cut + 1));
    folder += separator;
    folder += kUnpackFolderName;
    folder += separator;
    return folder;
}

std::string converterCommandLine(std::string_view archive, std::string_view flag,
                                 const ConverterJob& job) {
    std::string line = " -unpack \"";
    line += archive;
    line += "\" -";
    line += flag;
    if (job.configsOnly) {
        for (const std::string_view folder : kConfigFolders) {
            line += " -only ";
            line += folder;
        }
    }
    line += " -dir \"";
    line += job.folder.empty() ? unpackFolderText(archive, '\\') : job.folder;
    return line;
}

std::vector<std::string> converterArguments(std::string_view archive, std::string_view flag,
                                            char separator, const ConverterJob& job) {
    std::vector<std::string> args{"-unpack", std::string(archive), "-" + std::string(flag)};
    if (job.configsOnly) {
        for (const std::string_view folder : kConfigFolders) {
            args.push_back("-only");
            args.emplace_back(folder);
        }
    }
    args.push_back("-dir");
    args.push_back(job.folder.empty() ? unpackFolderText(archive, separator) : job.folder);
    return args;
}

std::string_view formatFlag(Edition edition, bool releaseSwitchOn) {
    const EditionInfo& info = editionInfo(edition);
    return releaseSwitchOn || info.worldwideFormatFlag.empty() ? info.formatFlag
                                                               : info.worldwideFormatFlag;
}

std::optional<ConverterProgress> parseProgressLine(std::string_view line) {
    // The converter's own format: "progress <done> <total>" and nothing else on the line.
    constexpr std::string_view kWord = "progress ";
    if (line.substr(0, kWord.size()) != kWord) {
        return std::nullopt;
    }
    std::size_t pos = kWord.size();
    ConverterProgress progress;
    if (!readNumber(line, pos, progress.done) || pos >= line.size() || line[pos] != ' ') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(line, pos, progress.total) || pos != line.size() || progress.done < 0 ||
        progress.total < progress.done) {
        return std::nullopt;
    }
    return progress;
}

ConverterOutcome runConverter(const std::filesystem::path& archive,
                              const std::filesystem::path& converter, std::string_view flag,
                              UserPort& port, const ConverterWatch& watch,
                              const ConverterJob& job) {
    const std::string archiveText = platform::pathToUtf8(archive);
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);

    platform::ProcessStart start;
    start.program = converter;
    start.commandLine =
        separator == '\\' ? converterCommandLine(archiveText, flag, job) : std::string();
    start.args = converterArguments(archiveText, flag, separator, job);
    // The window shows the converter's progress; a console window of its own would only cover it.
    start.hideWindow = true;

    platform::ProcessWatch processWatch;
    processWatch.shouldStop = watch.shouldStop;
    processWatch.onOutputLine = [&watch](const std::string& raw, bool isError) {
        passOn(watch, raw, isError);
    };

    const platform::ProcessResult result = platform::runProcessWatched(start, processWatch);
    ConverterOutcome outcome;
    outcome.started = result.started;
    outcome.stopped = result.stopped;
    outcome.exitCode = result.exitCode;
    outcome.errorText = result.errorText;
    if (!result.started) {
        port.showMessage(result.errorText);
    }
    return outcome;
}

ConverterOutcome unpackInProcess(const std::filesystem::path& archive, std::string_view flag,
                                 const ConverterWatch& watch, const ConverterJob& job,
                                 const std::atomic<bool>& stop) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    const std::vector<std::string> args =
        converterArguments(platform::pathToUtf8(archive), flag, separator, job);
    converter::Reporter report([&watch](std::string_view line, bool isError) {
        passOn(watch, std::string(line), isError);
    });
    ConverterOutcome outcome;
    outcome.started = true;
    outcome.exitCode = converter::runConverter(args, report, &stop);
    outcome.stopped = outcome.exitCode == converter::kExitStopped;
    return outcome;
}

} // namespace kormalt::unpack
