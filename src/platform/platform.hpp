#pragma once

// The thin operating-system layer. Everything that differs between Windows and the other systems
// lives behind these functions; the rest of the code never asks which system it runs on.
// Text crossing this header is UTF-8 in std::string, paths are std::filesystem::path.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kormalt::platform {

// An error raised by the platform, carrying the user-visible text (UTF-8), for instance
// "Cannot open file "C:\x.ltx". Access is denied." It is not caught by the core's routines.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --- Program and files -------------------------------------------------------------------------

// The program's arguments, without its name, as UTF-8. Windows: taken from the process's wide
// command line, since the narrow argv holds ANSI text and loses what the code page lacks; from
// then on the console also shows the program's UTF-8 output, until the program ends.
std::vector<std::string> programArguments(int argc, char** argv);

// The value of an environment variable as UTF-8; nullopt when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

// The language the user reads the system in, as the system names it: on Windows the interface
// language ("ru-RU"), elsewhere the first of LC_ALL, LC_MESSAGES and LANG that is set
// ("uk_UA.UTF-8"); empty when nothing says.
std::string systemUiLanguage();

// The folder that holds the running executable (not the current folder).
std::filesystem::path programFolder();

// Turns a path into UTF-8 text for messages, and back; the native path encoding stays hidden.
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(std::string_view utf8);

// The text of a chosen folder without the separators ('\' or '/') at its end, except the one
// that makes it a root ("/", "C:\").
std::string withoutTrailingSeparator(std::string_view folder);

// Finds files by names that may differ in case from the names on disk, as Windows finds them on
// every system: a part of a name that does not exist as written takes the entry of its folder
// that differs from it only in the case of ASCII and Cyrillic letters, the letters of the game's
// file names. A finder lists each folder once, so one finder serves one job over files that do
// not change under it.
class CaseBlindFinder {
public:
    // `folder` joined with `relative`, whose parts are separated by '\' or '/'; empty parts are
    // dropped. From the first part that matches nothing on, the rest is joined as written: nothing
    // can exist below it.
    std::filesystem::path resolve(const std::filesystem::path& folder, std::string_view relative);

private:
    const std::unordered_map<std::string, std::string>&
    entries(const std::filesystem::path& folder);

    // Per folder (its UTF-8 path): the folded name of each entry -> the entry's real name.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_folders;
};

// True when a regular file (not a folder) exists at the path.
bool fileExists(const std::filesystem::path& path);
// True when a folder exists at the path.
bool folderExists(const std::filesystem::path& path);

// Reads a whole regular file as bytes, with no size limit; a folder, FIFO, device or socket is
// refused and named (see the two-argument form below). Raises FileError "Cannot open file "%s".
// %s" (path, cause).
std::string readFileBytes(const std::filesystem::path& path);

// Writes the bytes whole or not at all, replacing what is at the path (writeFileWhole, below):
// a link there is replaced, never written through. Raises FileError "Cannot create file "%s". %s".
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Creates the folder with every missing parent; reports nothing, returns whether it exists now.
bool createFolders(const std::filesystem::path& path);

// Removes a folder with all its content, as the shell's delete without confirmation does.
// True on success; false (and nothing raised) when it fails or there was nothing to remove.
bool removeFolder(const std::filesystem::path& path);

// The system's text for an error number (errno on POSIX, GetLastError() on Windows). On POSIX
// always the C locale's English text; on Windows the system's, in its display language.
std::string systemErrorText(int code);

// --- Text ---------------------------------------------------------------------------------------

// Decodes file bytes to UTF-8: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects that
// encoding and is dropped; otherwise the bytes are in the ANSI code page (Windows: the
// system's; elsewhere Windows-1251).
std::string decodeText(std::string_view bytes);

// Encodes UTF-8 text in the ANSI code page; characters it cannot hold become '?'.
std::string encodeAnsi(std::string_view utf8);

// Locale-aware, case-insensitive comparison in the user's default locale: <0, 0 or >0.
int collateNoCase(std::string_view a, std::string_view b);

// A reusable comparison for sorting many names: sort keys are computed once per name.
// sortNoCase sorts in place, ascending, by collateNoCase's order.
void sortNoCase(std::vector<std::string>& names);

// --- Settings -----------------------------------------------------------------------------------

// Reads one value of an INI file by the Windows profile API's rules: section and key names
// without regard to case, value trimmed of blanks and of one pair of enclosing quotes, lines
// beginning with ';' ignored, at most 2047 characters. Missing file, section or key: `fallback`.
std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback);

// An INI file taken in once for many reads by readProfileString's rules, so that reading every key
// of a large profile costs one pass over the file, not one per key. A missing file (or anything
// but a regular file at the path) reads as a file without sections; a file that is there but
// cannot be read raises Error.
class ProfileFile {
public:
    explicit ProfileFile(const std::filesystem::path& file);
    ~ProfileFile();
    ProfileFile(ProfileFile&&) noexcept;
    ProfileFile& operator=(ProfileFile&&) noexcept;
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    std::string read(std::string_view section, std::string_view key,
                     std::string_view fallback) const;

    struct State; // per system

private:
    std::unique_ptr<State> m_state;
};

// Reads the string value `value` of the registry key `key` under HKEY_LOCAL_MACHINE, read-only.
// Absent key or value, or no right to read it: nullopt. Present but not a string: raises
// Error "Invalid data type for '%s'" with the value's name.
std::optional<std::string> readMachineRegistryString(std::string_view key, std::string_view value);

// --- Processes ----------------------------------------------------------------------------------

struct ProcessStart {
    std::filesystem::path program;       // the executable to start
    std::string commandLine;             // the full command line, as Windows hands it to the child
    std::vector<std::string> args;       // the arguments that line stands for (used where there is
                                         // no raw command line), without the program name
    std::filesystem::path workingFolder; // empty: the caller's current folder
    bool hideWindow = false;             // no console window for the child (Windows)
};

struct ProcessResult {
    bool started = false;  // false: the start failed, see errorText
    int exitCode = -1;     // the child's exit status once it has ended
    std::string errorText; // the system's text when the start failed
    bool stopped = false;  // ended early because the watcher asked for it
};

// Starts a child and waits until it ends.
ProcessResult runProcess(const ProcessStart& start);

// What a caller that follows a long-running child needs beyond runProcess.
struct ProcessWatch {
    // Each line the child writes (UTF-8 as written, line end dropped); `isError`: it came from
    // standard error. Empty: the child's output is not captured.
    std::function<void(const std::string& line, bool isError)> onOutputLine;
    // Asked several times a second while the child runs; true ends the child at once.
    std::function<bool()> shouldStop;
};

// Starts a child like runProcess and waits until it ends or the watch stops it. Only the child's
// output pipes are handed down to it, no other handle.
ProcessResult runProcessWatched(const ProcessStart& start, const ProcessWatch& watch);

// --- Safe file work: whole writes, regular-file reads, folder locks, hashes --------------------
//
// The files the programs write go through FileWriter (or writeFileBytes, which uses it): the
// bytes go to a fresh temporary file in the target's own folder, are flushed to the disk, and the
// temporary file is then renamed over the target. The target therefore holds either its old
// content or the whole new one, also after a full disk, a crash or a power cut; a symbolic or
// hard link at the target is replaced by the new file, never written through, so nothing outside
// the target's folder changes.

// Why a file operation failed, for messages and for callers that act on the cause.
enum class FileFault {
    Other,              // a cause not listed here; the system's code tells more
    NotFound,           // the file, or a folder on its path, does not exist
    NoPermission,       // access refused (also a read-only file on Windows)
    ReadOnlyFileSystem, // the volume cannot be written
    NotAFolder,         // a part of the path is a file
    IsAFolder,          // a folder stands where a file was meant
    IsAPipe,            // a named pipe (FIFO) stands where a file was meant
    IsADevice,          // a device stands where a file was meant (/dev/null, NUL, CON, ...)
    IsASocket,          // a socket stands where a file was meant
    NameTooLong,        // the path or one of its names is longer than the system takes
    NoSpace,            // the disk or the user's quota is full
    InUse,              // another program holds the file (Windows sharing and lock refusals)
    AlreadyExists,      // a new file was asked for and the name is taken
    TooLarge,           // the file is larger than the reader's limit
};

// What the file operation was doing, which picks the message's wording.
enum class FileOperation { Read, Write, Remove, Lock };

// A platform Error about one file. what() is the program's English message, as the other
// platform errors have it: "Cannot open file "%s". %s" for reads, "Cannot create file "%s". %s"
// for writes, "Cannot delete file "%s". %s", "Cannot lock folder "%s". %s". The cause is the
// system's text for a failed call (on POSIX independent of the locale) or a fixed text of ours
// for a refusal ("Is a named pipe (FIFO), not a file"). russianText() says the same in the
// program's Russian words only, for front-ends whose own messages are Russian.
class FileError : public Error {
public:
    FileError(FileOperation operation, std::filesystem::path path, FileFault fault, int systemCode,
              std::string message, std::string russianMessage);
    FileOperation operation() const { return m_operation; }
    const std::filesystem::path& path() const { return m_path; }
    FileFault fault() const { return m_fault; }
    int systemCode() const { return m_systemCode; } // errno or GetLastError(); 0 for a refusal
    const std::string& russianText() const { return m_russian; }

private:
    FileOperation m_operation;
    std::filesystem::path m_path;
    FileFault m_fault;
    int m_systemCode;
    std::string m_russian;
};

// The cause of a system error code (errno on POSIX, GetLastError() on Windows).
FileFault faultOfSystemError(int code);
// The cause of an error code as std::filesystem reports it: the system's own codes as
// faultOfSystemError reads them, the portable ones (std::errc) by their meaning.
FileFault faultOfErrorCode(const std::error_code& code);

// The program's own Russian words for a cause, without a full stop: "нет места на диске".
// Other: "ошибка системы <code>"; TooLarge names the limit when one is given. Never the system's
// text, which follows the locale and the system's language.
std::string faultTextRussian(FileFault fault, int systemCode, std::uint64_t limit = 0);

// Builds the FileError for a failed system call on a path (the code picks the fault).
FileError fileError(FileOperation operation, const std::filesystem::path& path, int systemCode);

// The largest config file the build reads; anything larger is refused as TooLarge.
inline constexpr std::uint64_t kConfigFileSizeLimit = std::uint64_t{32} << 20;

// Reads a whole regular file, refusing one larger than maxBytes (FileFault::TooLarge). A folder,
// FIFO, device or socket in the file's place is refused and named as such without blocking and
// without being opened for reading. Errors: FileError for FileOperation::Read, "Cannot open
// file "%s". %s". The one-argument readFileBytes above has no size limit.
std::string readFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes);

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
// regular file this user cannot write (NoPermission), the same on every system. A symbolic or
// hard link at the target is no reason to refuse: it is replaced.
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
// isWriterTemporaryName); only a crash or a power cut can leave one behind. A replaced regular
// file's permission bits carry over to the new file (POSIX).
// Every failure raises FileError for FileOperation::Write, "Cannot create file "%s". %s".
class FileWriter {
public:
    enum class Mode { Replace, CreateNew };
    enum class Durability { Flushed, Deferred };

    explicit FileWriter(const std::filesystem::path& target, Mode mode = Mode::Replace,
                        Durability durability = Durability::Flushed);
    ~FileWriter();
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Appends bytes to the temporary file. After a failure the writer is abandoned.
    void write(std::string_view bytes);
    // Flushes the file to the disk and puts it under the target's name. Once only.
    WrittenFile commit();
    // Drops the temporary file; the target stays as it was. Harmless when already done.
    void abandon() noexcept;

    const std::filesystem::path& target() const;
    std::uint64_t bytesWritten() const;

    struct State; // per system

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

// --- Fault injection for tests ------------------------------------------------------------------

// What FileWriter pretends the system did, so that tests can run out of disk space, cut a write
// short or fail a rename without a full disk. Process-wide; nothing is pretended unless a test
// calls setWriteFaultsForTests, and clearWriteFaultsForTests ends it.
struct WriteFaults {
    // Each system write takes at most a few bytes, as a write may do at any time; the file must
    // still come out whole.
    bool shortWrites = false;
    // The write that would bring one file past this many bytes puts only the bytes up to it,
    // and the next one fails with failAs (NoSpace: ENOSPC, ERROR_DISK_FULL).
    std::optional<std::uint64_t> failAfterBytes;
    FileFault failAs = FileFault::NoSpace;
    bool failFlush = false;  // the flush to the disk fails (fsync, FlushFileBuffers): EIO
    bool failRename = false; // the final rename fails (EACCES, ERROR_ACCESS_DENIED)
};
void setWriteFaultsForTests(const WriteFaults& faults);
void clearWriteFaultsForTests();

// --- One run per folder -------------------------------------------------------------------------

// An advisory lock on a folder, held by one run at a time and released by the system when the
// process ends in any way. The lock file is kFolderLockFileName directly inside the locked
// folder (POSIX: flock on it; Windows: LockFileEx on it, opened for sharing), created when the
// lock is taken and removed when it is released; a crashed run leaves the empty file, which
// the next run takes over. A build locks the folder its output folder lies in (the program's
// folder or the --output folder, never the gamedata folder it replaces), an unpack run the game
// folder; so the lock file never lies inside the output a run writes or swaps.
inline constexpr std::string_view kFolderLockFileName = ".kormalt.lock";

class FolderLock {
public:
    enum class Outcome {
        Held,     // this process holds the folder now
        Busy,     // another run holds it; nothing was changed
        Failed,   // the lock file could not be made (see error()); nothing is held
        Released, // this process held it and let it go (release() or a move)
    };

    // Tries once, at once: it never waits for another run to end.
    static FolderLock tryLock(const std::filesystem::path& folder);

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Outcome outcome() const { return m_outcome; }
    bool held() const { return m_outcome == Outcome::Held; }
    // Failed: why, as FileOperation::Lock ("Cannot lock folder "%s". %s"); empty otherwise.
    const std::optional<FileError>& error() const { return m_error; }
    // Ends the hold early (removing the lock file); the destructor does it otherwise.
    void release() noexcept;

private:
    Outcome m_outcome = Outcome::Failed;
    std::optional<FileError> m_error;
    std::filesystem::path m_lockFile;
    std::intptr_t m_handle = -1; // the descriptor or HANDLE of the lock file while held
};

// --- Out of memory ------------------------------------------------------------------------------

// Makes running out of memory end the program with its own message instead of the runtime's
// abort: a std::bad_alloc that reaches std::terminate (from a thread, a destructor, a noexcept
// function or main) writes `message` and a line end to standard error and ends the process with
// `exitCode`. Nothing is allocated on that way out. Any other reason for std::terminate goes to
// the handler that was there before. A program without standard error (a Windows desktop
// program started from Explorer) shows the message in a system message box captioned
// `boxCaption` instead, when one is given.
void endOnOutOfMemory(std::string_view message, int exitCode, std::string_view boxCaption = {});

// For a program's main: installs endOnOutOfMemory and runs body; a std::bad_alloc out of the
// body ends the program the same way.
int runEndingOnOutOfMemory(std::string_view message, int exitCode, const std::function<int()>& body,
                           std::string_view boxCaption = {});

// --- SHA-256 ------------------------------------------------------------------------------------

// SHA-256 over bytes given in any number of pieces.
class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    // The digest as 32 bytes; the object starts over afterwards.
    std::array<std::uint8_t, 32> finish();
    // The digest as 64 lower-case hex digits; the object starts over afterwards.
    std::string finishHex();

private:
    void compress(const std::uint8_t* block);
    std::array<std::uint32_t, 8> m_state{};
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_blockUsed = 0;
    std::uint64_t m_length = 0;
};

std::string sha256Hex(std::string_view bytes);
// The SHA-256 of a regular file's bytes, read in pieces; errors as readFileBytes's.
std::string fileSha256Hex(const std::filesystem::path& path);

// --- Stop requests from outside ----------------------------------------------------------------

// A console program asked from outside to stop: Ctrl+C or Ctrl+Break, SIGTERM, SIGHUP (its
// terminal closed), its console window closed, logoff or shutdown. Once installStopHandlers has
// run, the first request removes the file named with removeFileOnStop at once and calls onStop;
// the program then ends its work in its own time and calls endAsStopRequested. A second request
// ends the process at once. A closed output pipe no longer ends the program (POSIX: SIGPIPE is
// ignored), so that its writes fail instead and it still cleans up.
// POSIX: onStop runs inside the signal handler and may do only what such a handler may (store to
// a lock-free atomic); a signal the program was started with ignored (nohup) stays ignored.
// Windows: onStop runs on the system's handler thread; for a closed console, logoff or shutdown,
// which end the process once the handler returns, the handler first waits some seconds for the
// program to let go of its file (removeFileOnStop with an empty path) and removes it if it is
// still named.
void installStopHandlers(void (*onStop)() noexcept);
// The request that came: 0 for none, otherwise the system's number for it (the signal, or the
// console control event plus one).
int stopRequest();
// Ends the process as the request would have ended it without the handlers (POSIX: the same
// signal with its default action; Windows: the exit status of a Ctrl+C). Returns at once when no
// request came.
void endAsStopRequested();
// The one file a stop request removes at once; an empty path: none. Name a file with requests
// held (holdStopRequestsDuring) around making it, so that no request finds it made but not named.
void removeFileOnStop(const std::filesystem::path& file);
// Runs work with stop requests held back: one that comes meanwhile is acted on when work returns.
void holdStopRequestsDuring(const std::function<void()>& work);

} // namespace kormalt::platform
