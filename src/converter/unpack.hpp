#pragma once

#include "converter/archive_reader.hpp"
#include "converter/reporter.hpp"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace kormalt::converter {

// Exit statuses of the program.
enum ExitStatus : int {
    kExitOk = 0,         // every file was written
    kExitSomeFailed = 1, // the archive was read, but some files were not written
    kExitUnreadable = 2, // the archive cannot be read, or the output cannot be created
    kExitUsage = 3,      // the command line is wrong
    // Never the program's: a caller in its own process set UnpackOptions::stop, and files were
    // left unhandled. Those written are whole; the rest are not there.
    kExitStopped = 4,
};

struct UnpackOptions {
    std::filesystem::path archive;
    FormatFlag flag = FormatFlag::unknown;
    std::filesystem::path folder; // created when missing
    unsigned threads = 0;         // 0: one per core
    // When not empty, only the entries whose path below gamedata begins with one of these
    // folders ("configs\\", "scripts\\"; case ignored, '/' or '\\') are written.
    std::vector<std::string> only;
    // For a caller that unpacks in its own process: once this is true no further file is begun,
    // and those under way are finished.
    const std::atomic<bool>* stop = nullptr;
};

// Writes every file of the archive below the folder, as the game sees it below gamedata\.
int unpackArchive(const UnpackOptions& options, Reporter& report);

} // namespace kormalt::converter
