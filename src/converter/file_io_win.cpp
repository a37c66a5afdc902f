// The Windows side of the converter's file access: wide-character paths, positional reads
// through OVERLAPPED offsets, renames that replace, and causes of failures in the program's words.
#include "converter/file_io.hpp"
#include "converter/temporary_files.hpp"
#include "converter/write_faults.hpp"
#include "text/unicode.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace kormalt::converter {
namespace {

namespace fs = std::filesystem;

// The value m_handle holds when no file is open; it has the same bits as INVALID_HANDLE_VALUE.
constexpr std::intptr_t kNoHandle = -1;

// Temporary paths in flight, held as wide strings and shared with the console stop handler.
detail::TemporaryFileList<wchar_t, 64, 4096> g_temporaryFiles;
detail::InterruptNote<4096> g_interruptNote;
std::atomic<unsigned> g_temporaryCounter{0};
// Set by the first stop event's handler to run.
std::atomic<bool> g_stopTaken{false};
// Set once that handler's clean-up is done; any later handler waits on it.
std::atomic<bool> g_stopDone{false};

// m_handle keeps the HANDLE as an integer, and this turns it back.
HANDLE asHandle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

// Asks the system for its message for code, converts it to UTF-8 and trims the line break and
// spaces that end it; a code with no message reads as, e.g., "system error 1234".
std::string systemText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n != 0 ? text::utf16ToUtf8(std::wstring_view(buffer, n))
                              : "system error " + std::to_string(code);
    // The buffer was allocated by FormatMessageW and is freed with LocalFree.
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The cause of a failed system call in the program's own words; the system's text (in the
// system's language) only for the rare rest.
std::string causeOf(DWORD code) {
    switch (code) {
    case ERROR_FILENAME_EXCED_RANGE:
        return "the path is longer than the system allows";
    case ERROR_ACCESS_DENIED:
        return "no permission";
    case ERROR_WRITE_PROTECT:
        return "the file system is read-only";
    case ERROR_DIRECTORY:
        return "a part of the path is not a folder";
    case ERROR_FILE_NOT_FOUND:
        return "no such file or folder";
    case ERROR_PATH_NOT_FOUND:
        return "a folder of the path does not exist";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "no space left on the disk";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "another program has it open";
    case ERROR_GEN_FAILURE:
        return "input/output error";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "not enough memory";
    default:
        return systemText(code);
    }
}

// Has to run right after the failing call, before anything else can change the last error.
std::string lastCause() {
    return causeOf(GetLastError());
}

// Maps a simulated fault to the code a real failure would give, so causeOf words both the same;
// ioError, shortWrite and none all end as ERROR_GEN_FAILURE.
DWORD codeOf(WriteFault fault) {
    switch (fault) {
    case WriteFault::noSpace:
        return ERROR_DISK_FULL;
    case WriteFault::noPermission:
        return ERROR_ACCESS_DENIED;
    case WriteFault::readOnlyFileSystem:
        return ERROR_WRITE_PROTECT;
    case WriteFault::ioError:
    case WriteFault::shortWrite:
    case WriteFault::none:
        break;
    }
    return ERROR_GEN_FAILURE;
}

// A short write is a write's matter; at the other steps it means nothing.
bool failsStep(WriteFault fault) {
    return fault != WriteFault::none && fault != WriteFault::shortWrite;
}

// Refuses a target that a rename would destroy although it is no file of ours to replace. The
// target is opened as it is (a link itself, not what it points to) and only to look at it.
bool checkTarget(const fs::path& target, std::string& error) {
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all, so a folder at the target is
    // found and named rather than failing the open.
    HANDLE h =
        CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return true; // making the temporary file beside it tells the real cause
        }
        error = causeOf(code);
        return false;
    }
    bool ok = true;
    // GetFileType tells character devices and pipes from disk objects; only a disk file or folder
    // goes on to the attribute checks.
    const DWORD type = GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info{};
    if (type == FILE_TYPE_CHAR) {
        error = "a device is in the way";
        ok = false;
    } else if (type == FILE_TYPE_PIPE) {
        error = "a pipe is in the way";
        ok = false;
    } else if (GetFileInformationByHandle(h, &info)) {
        const DWORD a = info.dwFileAttributes;
        // A junction or symbolic link to a folder carries both attributes and gets its own
        // message.
        if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            error = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? "a link to a folder is in the way"
                                                            : "a folder is in the way";
            ok = false;
        } else if ((a & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && (a & FILE_ATTRIBUTE_READONLY) != 0) {
            error = "a file marked read-only is in the way";
            ok = false;
        }
    }
    // The handle is closed on every path once it has been opened.
    CloseHandle(h);
    return ok;
}

// The name joins the process id and a counter, e.g. .kormalt-tmp-4321-7, and sits in the target's
// folder so that MoveFileExW renames within one volume.
fs::path temporaryBeside(const fs::path& target) {
    const std::wstring name = L".kormalt-tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(g_temporaryCounter.fetch_add(1));
    return target.has_parent_path() ? target.parent_path() / name : fs::path(name);
}

// Handles console stop events only; any other event returns FALSE so that the next handler in the
// chain gets it.
BOOL WINAPI onConsoleStop(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    // Each event runs its handler on a thread of its own, and the system ends the program as
    // soon as one returns: a second event waits until the first one's clean-up is done.
    if (g_stopTaken.exchange(true)) {
        // Polls every 10 ms until the first handler's clean-up is done; returning FALSE afterwards
        // lets the system end the program.
        while (!g_stopDone.load()) {
            Sleep(10);
        }
        return FALSE;
    }
    // The file handles of the other threads were opened with FILE_SHARE_DELETE, so the names go
    // now and the files with the process.
    g_temporaryFiles.sweep([](const wchar_t* path) { DeleteFileW(path); }, [] { Sleep(10); });
    // The note goes out to the standard error handle in a single WriteFile call.
    g_interruptNote.writeWith([](const char* text, std::size_t length) {
        DWORD done = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, DWORD(length), &done, nullptr);
    });
    // Set only after both the sweep and the note, so waiting handlers return only then.
    g_stopDone.store(true);
    return FALSE; // the system's own handler ends the program
}

// The shared body of write and writeAt. With offset null it writes at the file position and adds
// each chunk to written; otherwise it writes at *offset through an OVERLAPPED position and leaves
// written alone. The fault check sees whichever of the two is in use.
bool writeRange(HANDLE h, const fs::path& target, std::uint64_t& written, const void* data,
                std::size_t length, const std::uint64_t* offset, std::string& error) {
    const auto* p = static_cast<const char*>(data);
    std::uint64_t at = offset != nullptr ? *offset : 0;
    while (length > 0) {
        // WriteFile takes a DWORD count, so each call asks for at most 0x40000000 bytes (1 GiB);
        // e.g. 3 GiB goes out in three calls.
        DWORD want = length > 0x40000000u ? 0x40000000u : DWORD(length);
        const WriteFault fault = writeFaultAt(WriteStep::write, target, offset ? at : written);
        if (fault == WriteFault::shortWrite) {
            // A simulated short write halves the request, never below one byte.
            want = want > 1 ? want / 2 : 1;
        } else if (fault != WriteFault::none) {
            error = causeOf(codeOf(fault));
            return false;
        }
        // The 64-bit offset is split into low and high halves, e.g. 0x100000010 gives Offset 0x10
        // and OffsetHigh 1; the structure is passed only when an offset was given.
        OVERLAPPED position{};
        position.Offset = DWORD(at);
        position.OffsetHigh = DWORD(at >> 32);
        DWORD done = 0;
        if (!WriteFile(h, p, want, &done, offset != nullptr ? &position : nullptr)) {
            error = lastCause();
            return false;
        }
        // Zero bytes written for a nonzero request is reported as a full disk, so the loop cannot
        // spin forever.
        if (done == 0) {
            error = causeOf(ERROR_DISK_FULL);
            return false;
        }
        p += done;
        length -= done;
        at += done;
        if (offset == nullptr) {
            written += done;
        }
    }
    return true;
}

// Makes path and each absent folder above it, top first. parent is true on the recursive calls,
// where a file at the name means a part of the path is not a folder (e.g. a file at C:\a when
// making C:\a\b); at the top level the message says a file is in the way.
bool makeFoldersBelow(const fs::path& path, bool parent, std::string& error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return true;
        }
        error = parent ? causeOf(ERROR_DIRECTORY) : "a file of that name is in the way";
        return false;
    }
    const DWORD code = GetLastError();
    // Only "not found" means the folder has to be made; any other failure, e.g. no permission, is
    // reported as it is.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
        error = causeOf(code);
        return false;
    }
    const fs::path above = path.parent_path();
    // Recursion stops at an empty parent or at a root, whose parent is itself.
    if (!above.empty() && above != path && !makeFoldersBelow(above, true, error)) {
        return false;
    }
    if (const WriteFault fault = writeFaultAt(WriteStep::makeFolder, path, 0); failsStep(fault)) {
        error = causeOf(codeOf(fault));
        return false;
    }
    // ERROR_ALREADY_EXISTS counts as success, e.g. when the folder appeared after the attribute
    // check.
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = lastCause();
        return false;
    }
    return true;
}

} // namespace

// The bytes are passed as char8_t, so std::filesystem reads them as UTF-8 and converts them to the
// native UTF-16, not through the ANSI code page.
std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// u8string converts the native UTF-16 back to UTF-8, and the char8_t bytes are copied into a plain
// std::string.
std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// Counts UTF-16 units of the absolute form, to be set against maxSystemPathLength; if the path
// cannot be made absolute, it is counted as given.
std::size_t systemPathLength(const std::filesystem::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).native().size();
}

// MAX_PATH includes the terminating null, so 259 characters remain for the path.
std::size_t maxSystemPathLength() {
    // The program does not declare itself aware of long paths, so the system's classic limit
    // holds for every path it hands over.
    return MAX_PATH - 1;
}

// TRUE adds onConsoleStop to the process's handler list ahead of the system's default handler.
void installInterruptCleanup() {
    SetConsoleCtrlHandler(onConsoleStop, TRUE);
}

// Stores the line in the global note that the console stop handler writes out.
void setInterruptNote(std::string_view line) {
    g_interruptNote.set(line);
}

// m_handle equals kNoHandle whenever no file is open.
InputFile::~InputFile() {
    if (m_handle != kNoHandle) {
        CloseHandle(asHandle(m_handle));
    }
}

// Opens path for reading only if it is a disk file, and keeps the handle and the size at that
// moment; on failure, error gets the cause and the object's fields are left as they were.
bool InputFile::open(const std::filesystem::path& path, std::string& error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder is refused by its attributes first, so it gets a plain message; if the attributes
    // cannot be read, CreateFileW below reports the cause.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "a folder, not a file";
        return false;
    }
    // FILE_SHARE_READ alone lets other processes read the file meanwhile, but not write or delete
    // it; FILE_FLAG_SEQUENTIAL_SCAN tells the system that reads go front to back.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = lastCause();
        return false;
    }
    const DWORD type = GetFileType(h);
    // Pipes and character devices are refused, so m_size is the size of a disk file.
    if (type != FILE_TYPE_DISK) {
        error = type == FILE_TYPE_PIPE ? "a pipe, not a file" : "a device, not a file";
        CloseHandle(h);
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
        error = lastCause();
        CloseHandle(h);
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(h);
    m_size = std::uint64_t(size.QuadPart);
    return true;
}

// Reads exactly length bytes or fails, checked against the size taken at open with no overflowing
// sum. Each call reads at most 0x40000000 bytes at an OVERLAPPED offset, and a read of 0 bytes,
// e.g. from a file that shrank, fails the whole call.
bool InputFile::readAt(std::uint64_t offset, void* destination, std::size_t length) const {
    if (offset > m_size || length > m_size - offset) {
        return false;
    }
    auto* out = static_cast<char*>(destination);
    while (length > 0) {
        const DWORD want = length > 0x40000000u ? 0x40000000u : DWORD(length);
        OVERLAPPED at{};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(asHandle(m_handle), out, want, &got, &at) || got == 0) {
            return false;
        }
        out += got;
        offset += got;
        length -= got;
    }
    return true;
}

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::create(const std::filesystem::path& target, std::string& error, bool folderIsNew) {
    // A file still open from an earlier create is dropped and its temporary file removed before
    // anything new is made.
    abandon();
    if (!folderIsNew && !checkTarget(target, error)) {
        return false;
    }
    // A simulated fault at the create step fails here as the real error would, before any file is
    // made.
    if (const WriteFault fault = writeFaultAt(WriteStep::create, target, 0); failsStep(fault)) {
        error = causeOf(codeOf(fault));
        return false;
    }
    // A name left by another process (one that was killed outright) is skipped, not reused.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = temporaryBeside(target);
        // The name is recorded before the file exists, so a stop arriving before the return still
        // finds it.
        const int slot = g_temporaryFiles.add(temporary.native());
        if (slot < 0) {
            error = causeOf(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        // beginCreate fails once a stop has begun; the slot is then given back and nothing is
        // created.
        if (!g_temporaryFiles.beginCreate()) {
            g_temporaryFiles.release(slot);
            error = "the program is being stopped";
            return false;
        }
        // CREATE_NEW fails on a name that is already taken rather than overwrite it. Sharing only
        // FILE_SHARE_DELETE lets the stop handler delete the name while this handle is open, and
        // keeps other processes from reading or writing it.
        HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The error is taken at once, before endCreate can change it.
        const DWORD code = GetLastError();
        g_temporaryFiles.endCreate();
        if (h != INVALID_HANDLE_VALUE) {
            m_handle = reinterpret_cast<std::intptr_t>(h);
            m_target = target;
            m_temporary = temporary;
            m_slot = slot;
            m_written = 0;
            return true;
        }
        g_temporaryFiles.release(slot);
        // Either "exists" code leads to the next counter value, up to 16 names; any other error
        // ends the attempt.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            error = causeOf(code);
            return false;
        }
    }
    error = "no free temporary name beside it";
    return false;
}

bool OutputFile::write(const void* data, std::size_t length, std::string& error) {
    return writeRange(asHandle(m_handle), m_target, m_written, data, length, nullptr, error);
}

bool OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t length,
                         std::string& error) {
    // The offset is passed by address, so writeRange writes there and leaves m_written alone.
    return writeRange(asHandle(m_handle), m_target, m_written, data, length, &offset, error);
}

bool OutputFile::commit(std::string& error, bool durable) {
    if (m_handle == kNoHandle) {
        error = "nothing to put in place";
        return false;
    }
    // With durable, FlushFileBuffers writes the data out to the disk before the rename; on failure
    // the temporary file is dropped.
    if (durable && !FlushFileBuffers(asHandle(m_handle))) {
        error = lastCause();
        abandon();
        return false;
    }
    const BOOL closed = CloseHandle(asHandle(m_handle));
    // The handle is marked closed whatever CloseHandle returned, so abandon does not close it a
    // second time.
    m_handle = kNoHandle;
    if (!closed) {
        error = lastCause();
        abandon();
        return false;
    }
    // A simulated rename fault fails after the file is closed but before the target is touched;
    // with durable, the move below also asks for write-through.
    if (const WriteFault fault = writeFaultAt(WriteStep::rename, m_target, m_written);
        failsStep(fault)) {
        error = "cannot put it in place: " + causeOf(codeOf(fault));
        abandon();
        return false;
    }
    // A rename that replaces: a link or a hard link under the name is swapped for the new file.
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0))) {
        error = "cannot put it in place: " + lastCause();
        abandon();
        return false;
    }
    // After the move the file is the target, so its slot is freed without deleting anything.
    g_temporaryFiles.release(m_slot);
    m_slot = -1;
    m_temporary.clear();
    return true;
}

// Closes and deletes the temporary file, if there is one; a second call does nothing, because the
// handle and the slot are reset.
void OutputFile::abandon() {
    if (m_handle != kNoHandle) {
        CloseHandle(asHandle(m_handle));
        m_handle = kNoHandle;
    }
    if (m_slot >= 0) {
        // Removed before the slot is given up, so that a stop in between removes it again at
        // worst, and never leaves it.
        DeleteFileW(m_temporary.c_str());
        g_temporaryFiles.release(m_slot);
        m_slot = -1;
    }
    m_temporary.clear();
}

// Makes a single folder; made reports whether this call created it, as against finding a folder
// already there.
bool makeFolder(const std::filesystem::path& path, std::string& error, bool* made) {
    if (made != nullptr) {
        *made = false;
    }
    if (const WriteFault fault = writeFaultAt(WriteStep::makeFolder, path, 0); failsStep(fault)) {
        error = causeOf(codeOf(fault));
        return false;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        if (made != nullptr) {
            *made = true;
        }
        return true;
    }
    const DWORD code = GetLastError();
    // The name exists. A reparse point (a link or junction, even one to a folder) is refused
    // before the folder test, so only a real folder counts as already made.
    if (code == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                error = "a link is in the way";
                return false;
            }
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                return true;
            }
        }
        // This is also the answer when the attributes of the existing name cannot be read.
        error = "a file of that name is in the way";
        return false;
    }
    error = causeOf(code);
    return false;
}

// The top-level call, so a file at path itself is reported as "in the way".
bool makeFolders(const std::filesystem::path& path, std::string& error) {
    return makeFoldersBelow(path, false, error);
}

} // namespace kormalt::converter
