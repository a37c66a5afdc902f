#pragma once

// Whole-or-nothing writes and checked removals.

#include "platform/errors.hpp"
#include "platform/write_faults.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kormalt::platform {

// --- Safe file work: whole writes, regular-file reads, folder locks, hashes --------------------
//
// The files the programs write go through FileWriter (or writeFileBytes, which uses it): the
// bytes go to a fresh temporary file in the target's own folder, are flushed to the disk, and the
// temporary file is then renamed over the target. The target therefore holds either its old
// content or the whole new one, also after a full disk, a crash or a power cut; a symbolic or
// hard link at the target is replaced by the new file, never written through, so nothing outside
// the target's folder changes.

// What identifies a file this program wrote, captured when it was written: its volume and file
// number (device and inode on POSIX, volume serial and file index on Windows), its last-write
// time, its size and the SHA-256 of its bytes. A later removal checks all of them against the
// file found at the path; the time tells a file apart that took over a freed file number.
struct WrittenFile {
    std::filesystem::path path;
    std::uint64_t volume = 0;
    std::uint64_t fileNumber = 0;
    std::int64_t modified = 0; // in the system's own units
    std::uint64_t size = 0;
    std::string sha256; // lower-case hex, 64 characters
};

// The streaming form of a whole-or-nothing write, for files too large to hold in memory:
//   FileWriter out(target); out.write(chunk); ...; WrittenFile file = out.commit();
// Until commit() returns, the target is untouched. A writer left without commit (an error, an
// exception, a cancelled run) removes its temporary file: abandon() or the destructor.
//
// Before anything is written, the constructor refuses a target that is a folder, FIFO, device
// or socket (FileFault::IsAFolder, IsAPipe, IsADevice, IsASocket), and a target that is a
// regular file marked read-only (no write permission at all on POSIX, also for the superuser;
// the read-only attribute on Windows) or one this user cannot write (NoPermission), the same on
// every system. A symbolic or hard link at the target is no reason to refuse: it is replaced.
//
// Mode::CreateNew never replaces anything: commit() puts the file under the name only while no
// file, link or folder holds it, atomically, and otherwise fails with FileFault::AlreadyExists
// (the constructor already refuses a name that is taken when it starts).
//
// Durability::Flushed (the default) waits until the bytes are on the disk before the rename, so
// that a power cut cannot leave an empty or partial file under the name. That costs some
// milliseconds per file; Durability::Deferred leaves the flush to the system, for many files
// that a second run can write again (unpacked files): every error and every crash of the
// program still leaves the target whole, only a power cut right after may not.
//
// The temporary file is named ".kormalt-<16 hex digits>.tmp" in the target's folder (see
// isWriterTemporaryName); only a crash or a power cut can leave one behind, or a stop in a
// program that ends at once without removeUnfinishedFilesOnStop. A replaced regular
// file's permission bits carry over to the new file (POSIX).
// Every failure raises FileError for FileOperation::Write, "Cannot create file "%s". %s".
class FileWriter {
public:
    enum class Mode { Replace, CreateNew };
    enum class Durability { Flushed, Deferred };

    struct Options {
        Mode mode = Mode::Replace;
        Durability durability = Durability::Flushed;
        // The SHA-256 of the bytes, for the WrittenFile; without it, WrittenFile::sha256 is
        // empty and writeAt may be used.
        bool hashed = true;
        // This program made the target's folder just now, so nothing can stand at the target
        // and the look at it is spared.
        bool folderIsNew = false;
    };

    explicit FileWriter(const std::filesystem::path& target, Mode mode = Mode::Replace,
                        Durability durability = Durability::Flushed);
    FileWriter(const std::filesystem::path& target, const Options& options);
    ~FileWriter();
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Appends bytes to the temporary file. After a failure the writer is abandoned.
    void write(std::string_view bytes);
    // Writes bytes at an offset, for a writer without the hash; the next write() goes on from
    // where the last write() ended on some systems, from here on others: call it last.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Until commit: whether the bytes must reach the disk before the rename.
    void setDurability(Durability durability);
    // Flushes the file to the disk and puts it under the target's name. Once only.
    WrittenFile commit();
    // Drops the temporary file; the target stays as it was. Harmless when already done.
    void abandon() noexcept;

    const std::filesystem::path& target() const;
    std::uint64_t bytesWritten() const;
    // The step the writer is at, or the one it failed at.
    WriteStep step() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// The whole-or-nothing write in one call, replacing what is at the target.
WrittenFile writeFileWhole(const std::filesystem::path& path, std::string_view bytes,
                           FileWriter::Durability durability = FileWriter::Durability::Flushed);
// Writes a new file under a name no file holds yet; FileFault::AlreadyExists when it is taken.
WrittenFile writeNewFile(const std::filesystem::path& path, std::string_view bytes);

// True for the names of FileWriter's temporary files, so that a clean-up can recognise one that
// a crash left behind.
bool isWriterTemporaryName(std::string_view fileName);

enum class RemoveOutcome {
    Removed,   // it was the file, and it is gone
    Missing,   // nothing is at the path any more
    Different, // something else is there now (another file, a changed one, a link): kept
    Failed,    // it is ours, but the system refused to remove it
};

// Removes the file at file.path only if it is still the very file that was written: the same
// volume and file number, last-write time, size and SHA-256. A link, folder or any other file
// at that name is left alone. Windows checks and removes through one handle that nobody else
// may change the file through meanwhile; POSIX, which cannot remove by descriptor, looks at the
// name once more right before removing it.
RemoveOutcome removeWrittenFile(const WrittenFile& file);

// Removes the regular file at the path only if its bytes have the given SHA-256 (hex digits in
// either case), for files a record lists by their hash. A link at the path is never followed or
// removed.
RemoveOutcome removeFileWithHash(const std::filesystem::path& path, std::string_view sha256);

} // namespace kormalt::platform
