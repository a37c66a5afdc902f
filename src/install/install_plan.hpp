#pragma once

// What an install or an uninstall is going to do, decided from what was read of the disk
// beforehand (the hashes of the files there, what stands where a file belongs) and from the
// install records; no disk work of its own, so that every case can be tried on a table of
// what-is-there. install_steps.hpp carries a plan out.

#include "install/game_install.hpp"
#include "install/install_record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kormalt::install {

// What stands at a path, as seen before the run (never following a link).
struct Entry {
    enum class Kind { Absent, File, Other }; // Other: a link, a folder, a pipe, a device
    Kind kind = Kind::Absent;
    std::string sha256; // File: the SHA-256 of its bytes

    bool isFile(const std::string& sha) const { return kind == Kind::File && sha256 == sha; }
};

// --- Install -----------------------------------------------------------------------------------

// One file of the build, read before anything else happens.
struct BuildFile {
    std::string relative; // under the game folder, as spelt on disk there ("gamedata/...")
    std::string bytes;
    std::string sha256;
};

// What the game folder holds where a build file goes.
struct TargetLook {
    std::optional<Obstacle> obstacle;    // a link or a non-folder on the way, or a non-file there
    std::optional<std::string> present;  // the game's file there now, its bytes
    std::vector<std::string> newFolders; // its parents that do not exist yet, each after its own
};

struct PlannedWrite {
    std::string relative;
    std::string bytes;
    std::string sha256;
    std::optional<std::string> replaced; // the game's file there now, copied first
};

struct InstallPlan {
    InstallRecord record;             // written before the first file
    std::vector<PlannedWrite> writes; // in this order, each copy before its file
};

struct InstallPlanned {
    std::optional<InstallPlan> plan;
    Problem problem = Problem::None; // TargetBlocked or SequenceExhausted
    std::size_t file = 0;            // TargetBlocked: which of the files
};

// `targets[i]` is what stands where `files[i]` goes; `newest` the highest install number of the
// records in the game folder, if any.
InstallPlanned planInstall(Edition edition, const std::string& source,
                           const std::vector<BuildFile>& files,
                           const std::vector<TargetLook>& targets,
                           std::optional<std::uint64_t> newest);

// --- Uninstall ---------------------------------------------------------------------------------

// One record as found, with what stands at each of its files' paths.
struct RecordLook {
    InstallRecord record;
    std::vector<Entry> targets; // per record.files: in the game folder
    std::vector<Entry> copies;  // per record.files: the copy beside the record (Absent: none)
};

struct UninstallStep {
    enum class Kind {
        Restore,             // the copy back over the file the install wrote, then the copy goes
        RemoveCopy,          // the copy alone: the game's file is back already, or stays changed
        RemoveFile,          // a file the install added
        RemoveFolderIfEmpty, // a folder the install made
        RemoveRecord,        // the record, then the record's folder if nothing else is in it
    };
    Kind kind = Kind::RemoveRecord;
    std::size_t record = 0; // which record (newest first)
    std::string path;       // the file or folder, relative to the game folder
    std::string sha256;     // Restore: the copy's, RemoveCopy: the copy's, RemoveFile: the file's
    std::string expected;   // Restore: what the file in the game must hold when it is replaced
};

struct UninstallPlan {
    std::vector<UninstallStep> steps;
    std::vector<std::string> restored;
    std::vector<std::string> removed;
    std::vector<std::string> leftChanged;
    std::vector<std::string> leftWithoutCopy;
    // For a file left as changed: the record whose copy holds the game's own file before it.
    std::vector<std::pair<std::string, std::size_t>> keptCopies;
};

// `records` newest first. Each record is undone in turn, its files last written first; a file
// is judged by what an uninstall would find there once the newer records are undone.
UninstallPlan planUninstall(const std::vector<RecordLook>& records);

} // namespace kormalt::install
