// Whole-or-nothing writes, regular-file reads and checked removals on Windows.
//
// Windows has no FIFOs or sockets among its files, but the names of its devices (NUL, CON,
// COM1, ...) open a device in any folder; they are refused by name before anything is opened,
// and whatever else turns out to be no disk file once opened is refused too.

#include "platform/safe_files.hpp"

#include "platform/detail/file_work.hpp"
#include "platform/detail/writer_system.hpp"
#include "platform/files.hpp"
#include "platform/hashing.hpp"
#include "platform/win/wide.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cwctype>
#include <stdexcept>
#include <thread>
#include <windows.h>

namespace fs = std::filesystem;

namespace kormalt::platform {

namespace {

// Owns one Windows handle. Both INVALID_HANDLE_VALUE and null count as holding nothing, so handles
// from either style of API fit. Copying is deleted, so only one owner can close it.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : m_handle(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    HANDLE release() {
        const HANDLE h = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return h;
    }
    void reset(HANDLE h) {
        close();
        m_handle = h;
    }
    // Returns true when nothing was held. The member is always left at INVALID_HANDLE_VALUE, so a
    // second close, or the destructor after close, closes nothing again. The result of CloseHandle
    // is kept because removeCheckedAs uses it to decide whether the delete-on-close went through.
    bool close() {
        bool closed = true;
        if (valid()) {
            closed = CloseHandle(m_handle) != 0;
        }
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// Gives the absolute path when one can be formed, and otherwise the path as given. make_preferred
// turns forward slashes into backslashes, so messages and the writer see one form.
fs::path fullPath(const fs::path& path) {
    std::error_code ec;
    auto full = fs::absolute(path, ec);
    return ec ? path : full.make_preferred();
}

// True for CON, PRN, AUX, NUL, COM1-9, LPT1-9 and the console's own names, with any extension
// and trailing blanks, in any case: Windows opens the device for them in every folder.
bool isDeviceName(const fs::path& path) {
    // Works on the file name only and cuts it at its first dot. It then strips trailing blanks and
    // colons and upper-cases the rest. For example, "Com3 .log" becomes "Com3 ", then "Com3", then
    // "COM3", which is a device. "COM0" and "COM10" are not, because the check wants exactly four
    // characters ending in 1 to 9.
    std::wstring stem = path.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) {
        stem.pop_back();
    }
    for (auto& c : stem) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" ||
        stem == L"CONOUT$") {
        return true;
    }
    return stem.size() == 4 &&
           (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

// A disk file gives no fault. A pipe gives IsAPipe. Every other type, character devices and
// unknown types included, counts as a device. Callers also use the optional as a plain yes/no.
std::optional<FileFault> notADiskFile(HANDLE file) {
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        return std::nullopt;
    case FILE_TYPE_PIPE:
        return FileFault::IsAPipe;
    default:
        return FileFault::IsADevice;
    }
}

// Joins the two 32-bit halves. Together with the volume serial number, this number tells one file
// from another.
std::uint64_t fileNumberOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
}

// The raw FILETIME count of 100-nanosecond ticks, kept as a signed number for WrittenFile.
std::int64_t writeTimeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                     info.ftLastWriteTime.dwLowDateTime);
}

std::uint64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
}

// Opens a disk file for reading: devices by name, folders by their attributes are refused
// before anything is opened.
HANDLE openDiskFile(const fs::path& path) {
    // The checks run in this order so that a device name is never opened and a folder is refused
    // by its attributes. The file type check after opening catches whatever the name test missed.
    if (isDeviceName(path)) {
        throw detail::makeFileError(FileOperation::Read, path, FileFault::IsADevice, 0);
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throw fileError(FileOperation::Read, path, static_cast<int>(GetLastError()));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw detail::makeFileError(FileOperation::Read, path, FileFault::IsAFolder, 0);
    }
    // Others may go on reading, writing and deleting while this read is open.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        throw fileError(FileOperation::Read, path, static_cast<int>(GetLastError()));
    }
    if (const auto kind = notADiskFile(file.get())) {
        throw detail::makeFileError(FileOperation::Read, path, *kind, 0);
    }
    // The caller takes over the handle. On every throw above, the Handle destructor closes it
    // instead.
    return file.release();
}

// Reads the open file in pieces, handing each to `take`; false when reading failed.
template <typename Take> bool readPieces(HANDLE file, Take&& take) {
    // A 64 KiB buffer on the stack, reused for every piece.
    std::array<char, 1 << 16> buffer;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            return false;
        }
        // A successful read of zero bytes means the end of the file.
        if (got == 0) {
            return true;
        }
        take(std::string_view(buffer.data(), got));
    }
}

// A virus scanner or an indexer may hold a fresh file for a moment; the rename is tried again
// a few times before that counts as a failure.
bool moveIntoPlace(const std::wstring& from, const std::wstring& to, bool replace, bool flushed) {
    // With MOVEFILE_WRITE_THROUGH the call returns only once the rename is on disk.
    const DWORD flags =
        (flushed ? MOVEFILE_WRITE_THROUGH : 0) | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), flags)) {
            return true;
        }
        const DWORD code = GetLastError();
        // There are at most five tries, 20 ms apart, so about 80 ms of waiting in all. Only
        // access, sharing and lock failures are tried again. The code is set again so the caller's
        // GetLastError still reads it.
        if (attempt >= 4 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION &&
                             code != ERROR_LOCK_VIOLATION)) {
            SetLastError(code);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Removes the file only if it is still the one described by identity and sha256. The result is
// Missing, Different, Failed or Removed. On Failed, the cause is left in the thread's last error
// for removeChecked.
RemoveOutcome removeCheckedAs(const fs::path& path, const WrittenFile* identity,
                              const std::string& sha256) {
    // A device name is never opened and is reported as not the file.
    if (isDeviceName(path)) {
        return RemoveOutcome::Different;
    }
    // Others may read meanwhile, nobody may change or remove it: what is checked is what goes.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // A missing file or folder means there is nothing to remove. Any other failure to open is a
    // real failure.
    if (!file.valid()) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? RemoveOutcome::Missing
                                                                            : RemoveOutcome::Failed;
    }
    // Only a disk file can match. Opening with FILE_FLAG_BACKUP_SEMANTICS lets folders open, and
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target. Both are then
    // refused as Different just below.
    if (notADiskFile(file.get())) {
        return RemoveOutcome::Different;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) {
        return RemoveOutcome::Failed;
    }
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        return RemoveOutcome::Different;
    }
    // Without an identity, only the hash decides. With one, volume, file number, write time and
    // size must all match.
    if (identity != nullptr &&
        (info.dwVolumeSerialNumber != identity->volume ||
         fileNumberOf(info) != identity->fileNumber || writeTimeOf(info) != identity->modified ||
         sizeOf(info) != identity->size)) {
        return RemoveOutcome::Different;
    }
    Sha256 hash;
    // The hash is read through the same handle that deletes. Since others may only read, the
    // content hashed is the content removed.
    if (!readPieces(file.get(), [&](std::string_view piece) { hash.update(piece); })) {
        return RemoveOutcome::Failed;
    }
    if (hash.finishHex() != sha256) {
        return RemoveOutcome::Different;
    }
    // When writeFaultAt reports noPermission for the remove step, the removal fails with access
    // denied as its system code, before the file is marked.
    if (writeFaultAt(WriteStep::remove, path, 0).fault == WriteFault::noPermission) {
        SetLastError(ERROR_ACCESS_DENIED);
        return RemoveOutcome::Failed;
    }
    // Marks the file for deletion when its last handle closes. That is why the result of close
    // decides between Removed and Failed.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
        return RemoveOutcome::Failed;
    }
    return file.close() ? RemoveOutcome::Removed : RemoveOutcome::Failed;
}

} // namespace

namespace detail {

// removeCheckedAs with the cause of a failure: the last error at the failing call, as a
// FileError.
RemoveOutcome removeChecked(const fs::path& path, const WrittenFile* identity,
                            const std::string& sha256, std::optional<FileError>* failure) {
    // The last error is cleared first, so a failure that set no code can be told apart. It is then
    // reported as ERROR_GEN_FAILURE.
    SetLastError(ERROR_SUCCESS);
    const RemoveOutcome outcome = removeCheckedAs(path, identity, sha256);
    if (outcome == RemoveOutcome::Failed && failure != nullptr) {
        const DWORD code = GetLastError();
        *failure = fileError(FileOperation::Remove, path,
                             static_cast<int>(code != ERROR_SUCCESS ? code : ERROR_GEN_FAILURE));
    }
    return outcome;
}

fs::path pathForMessages(const fs::path& path) {
    return fullPath(path);
}

// Maps a fault back to a Windows code. Any fault without a counterpart, such as IsADevice, gives
// ERROR_IO_DEVICE. TooLarge gives ERROR_FILE_TOO_LARGE, which faultOfSystemError turns into Other.
int systemCodeOfFault(FileFault fault) {
    switch (fault) {
    case FileFault::NotFound:
        return ERROR_FILE_NOT_FOUND;
    case FileFault::NoPermission:
        return ERROR_ACCESS_DENIED;
    case FileFault::ReadOnlyFileSystem:
        return ERROR_WRITE_PROTECT;
    case FileFault::NotAFolder:
        return ERROR_DIRECTORY;
    case FileFault::NameTooLong:
        return ERROR_FILENAME_EXCED_RANGE;
    case FileFault::NoSpace:
        return ERROR_DISK_FULL;
    case FileFault::InUse:
        return ERROR_SHARING_VIOLATION;
    case FileFault::AlreadyExists:
        return ERROR_FILE_EXISTS;
    case FileFault::TooLarge:
        return ERROR_FILE_TOO_LARGE;
    default:
        return ERROR_IO_DEVICE;
    }
}

// Writes at most 1 MiB per call so the count fits a DWORD, and loops until everything is out. A
// write that puts zero bytes counts as a failure, so the loop cannot spin. The result is false
// when the process has no standard error handle.
bool writeStandardError(const char* data, std::size_t size) noexcept {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return false;
    }
    while (size > 0) {
        DWORD put = 0;
        if (!WriteFile(error, data, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20)), &put,
                       nullptr) ||
            put == 0) {
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

// Text too long for its buffer (256 characters for the caption, 1024 for the text, terminator
// included) makes MultiByteToWideChar return 0. In that case no box is shown and the result is
// false.
bool showErrorBox(const char* caption, const char* text) noexcept {
    // Fixed buffers: the box is shown when memory has run out.
    static wchar_t wideCaption[256];
    static wchar_t wideText[1024];
    if (MultiByteToWideChar(CP_UTF8, 0, caption, -1, wideCaption, 256) == 0 ||
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wideText, 1024) == 0) {
        return false;
    }
    return MessageBoxW(nullptr, wideText, wideCaption, MB_OK | MB_ICONERROR | MB_TASKMODAL) != 0;
}

} // namespace detail

// ERROR_DISK_QUOTA_EXCEEDED, which the MinGW headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

// Several codes fold into one fault: network and drive errors count as NotFound, and an exceeded
// quota counts as NoSpace. Any code not listed gives Other.
FileFault faultOfSystemError(int code) {
    switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return FileFault::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return FileFault::NoPermission;
    case ERROR_WRITE_PROTECT:
        return FileFault::ReadOnlyFileSystem;
    case ERROR_DIRECTORY:
        return FileFault::NotAFolder;
    case ERROR_FILENAME_EXCED_RANGE:
        return FileFault::NameTooLong;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
        return FileFault::NoSpace;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return FileFault::InUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return FileFault::AlreadyExists;
    default:
        return FileFault::Other;
    }
}

// The declared size is checked first and reserved. Each piece is checked again because the file
// may grow. For example, with maxBytes 100 and a size of 60, a later 50-byte piece exceeds the 40
// left and throws. The check keeps bytes.size() at or below maxBytes, so the subtraction never
// wraps.
std::string readFileBytes(const fs::path& path, std::uint64_t maxBytes) {
    Handle file(openDiskFile(path));
    auto tooLarge = [&] {
        return detail::makeFileError(FileOperation::Read, path, FileFault::TooLarge, 0, maxBytes);
    };
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        throw fileError(FileOperation::Read, path, static_cast<int>(GetLastError()));
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        throw tooLarge();
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    const bool read = readPieces(file.get(), [&](std::string_view piece) {
        // The file may grow while it is read.
        if (piece.size() > maxBytes - bytes.size()) {
            throw tooLarge();
        }
        bytes.append(piece);
    });
    if (!read) {
        throw fileError(FileOperation::Read, path, static_cast<int>(GetLastError()));
    }
    return bytes;
}

// Goes through the same refusal of devices, pipes and folders as readFileBytes, then hashes the
// whole file.
std::string fileSha256Hex(const fs::path& path) {
    Handle file(openDiskFile(path));
    Sha256 hash;
    if (!readPieces(file.get(), [&](std::string_view piece) { hash.update(piece); })) {
        throw fileError(FileOperation::Read, path, static_cast<int>(GetLastError()));
    }
    return hash.finishHex();
}

namespace detail {

namespace {

// Handles are kept as intptr_t, with -1 meaning none. -1 has the same bits as
// INVALID_HANDLE_VALUE.
HANDLE asHandle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

} // namespace

WriterSystem::~WriterSystem() {
    close();
}

// Records the target and its full path and opens nothing. A full path without a file name, such as
// one ending in a separator, gives ERROR_DIRECTORY.
int WriterSystem::open(const fs::path& target) {
    m_target = target;
    m_full = fullPath(target);
    if (!m_full.has_filename()) {
        return ERROR_DIRECTORY;
    }
    return 0;
}

// Reports whether something holds the target name, and what it is. A device name is reported as an
// existing device without being opened.
TargetLook WriterSystem::look() {
    TargetLook look;
    if (isDeviceName(m_full)) {
        look.exists = true;
        look.notAFile = FileFault::IsADevice;
        return look;
    }
    // A look at what holds the name, without following a link there.
    Handle existing(
        CreateFileW(m_full.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // A missing file, or a missing folder on the way, reads as "not there" with code 0.
    if (!existing.valid()) {
        const DWORD code = GetLastError();
        // A missing folder on the way: making the temporary file beside it tells the real cause.
        look.code = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                        ? 0
                        : static_cast<int>(code);
        return look;
    }
    look.exists = true;
    if (const auto kind = notADiskFile(existing.get())) {
        look.notAFile = kind;
        return look;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(existing.get(), &info)) {
        look.code = static_cast<int>(GetLastError());
        return look;
    }
    // Only a plain file is marked read-only. A read-only link or other reparse point is not.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        look.notAFile = FileFault::IsAFolder;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) &&
               !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        look.readOnly = true;
    }
    return look;
}

// Always unsupported here, so the caller has to fall back to create with a name.
int WriterSystem::createUnnamed() {
    // Windows has no file without a name that could be given one later.
    return ERROR_NOT_SUPPORTED;
}

// The temporary file goes in the target's folder, so the later MoveFileExW stays on one volume.
// CREATE_NEW fails on an existing name, which nameTaken recognises. No one else may read or write
// the file while it is open.
int WriterSystem::create(const std::string& name) {
    const fs::path temporary = m_full.parent_path() / name;
    // Shared for deletion, so that a stop can remove the name while the file is open.
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return static_cast<int>(GetLastError());
    }
    m_file = reinterpret_cast<std::intptr_t>(file);
    m_temporary = temporary.native();
    m_temporaryPath = temporary;
    return 0;
}

// The two codes CREATE_NEW gives for a name that already exists.
bool WriterSystem::nameTaken(int code) {
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

// The code reported for a write that was stopped.
int WriterSystem::stoppingCode() {
    return ERROR_OPERATION_ABORTED;
}

namespace {

// Writes at most 1 GiB per call so the count fits a DWORD. put may be less than size, and the
// caller writes the rest. A successful write of zero bytes is reported as ERROR_DISK_FULL. On a
// failure, put is left as it was.
int writeOnce(HANDLE file, const char* data, std::size_t size, OVERLAPPED* position,
              std::size_t& put) {
    DWORD done = 0;
    if (!WriteFile(file, data, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &done,
                   position)) {
        return static_cast<int>(GetLastError());
    }
    put = done;
    return done == 0 ? ERROR_DISK_FULL : 0;
}

} // namespace

int WriterSystem::write(const char* data, std::size_t size, std::size_t& put) {
    return writeOnce(asHandle(m_file), data, size, nullptr, put);
}

// The offset is split into two 32-bit halves: 0x100000010 gives OffsetHigh 1 and Offset 0x10. With
// a handle opened for plain synchronous I/O, WriteFile writes there and waits.
int WriterSystem::writeAt(std::uint64_t offset, const char* data, std::size_t size,
                          std::size_t& put) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return writeOnce(asHandle(m_file), data, size, &position, put);
}

int WriterSystem::flush() {
    return FlushFileBuffers(asHandle(m_file)) ? 0 : static_cast<int>(GetLastError());
}

// Fills volume, file number and write time only, and leaves size to the caller. The write time
// here is provisional; settle reads it again after closing.
int WriterSystem::identify(WrittenFile& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(asHandle(m_file), &info)) {
        return static_cast<int>(GetLastError());
    }
    file.volume = info.dwVolumeSerialNumber;
    file.fileNumber = fileNumberOf(info);
    file.modified = writeTimeOf(info);
    return 0;
}

// Closing twice is harmless, because the handle is marked as none before CloseHandle runs.
int WriterSystem::close() {
    if (m_file == -1) {
        return 0;
    }
    const HANDLE file = asHandle(m_file);
    m_file = -1;
    return CloseHandle(file) ? 0 : static_cast<int>(GetLastError());
}

// On success the temporary name is forgotten, so a later removeTemporary deletes nothing. On
// failure the name is kept, so removeTemporary can still delete the file.
int WriterSystem::moveIntoPlace(bool replace, bool flushed) {
    if (!kormalt::platform::moveIntoPlace(m_temporary, m_full.native(), replace, flushed)) {
        return static_cast<int>(GetLastError());
    }
    m_temporary.clear();
    return 0;
}

// Takes the new write time only if volume and file number still match. A file that someone else
// put under the name in between lends no time. The second argument is not used.
void WriterSystem::settle(WrittenFile& file, bool) noexcept {
    // The file system sets the last-write time once the handle is closed; it is read again
    // from the file in place, provided that is still ours.
    Handle placed(CreateFileW(m_full.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION now{};
    if (placed.valid() && GetFileInformationByHandle(placed.get(), &now) &&
        now.dwVolumeSerialNumber == file.volume && fileNumberOf(now) == file.fileNumber) {
        file.modified = writeTimeOf(now);
    }
}

// A failed delete is ignored, and the name is cleared either way.
void WriterSystem::removeTemporary() noexcept {
    if (!m_temporary.empty()) {
        DeleteFileW(m_temporary.c_str());
    }
    m_temporary.clear();
}

} // namespace detail

// The size is taken once, at opening. readAt refuses ranges beyond it even if the file grows
// later.
ReadableFile::ReadableFile(const fs::path& path) {
    Handle file(openDiskFile(path));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        throw fileError(FileOperation::Read, path, static_cast<int>(GetLastError()));
    }
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    m_handle = reinterpret_cast<std::intptr_t>(file.release());
}

ReadableFile::~ReadableFile() {
    if (m_handle != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    }
}

// The range test is written so it cannot overflow: with m_size 100, offset 90 and length 20, the
// test 20 > 10 refuses it. Each read names its own offset, takes at most 1 GiB, and fails if it
// gets zero bytes because the file shrank.
bool ReadableFile::readAt(std::uint64_t offset, void* destination, std::size_t length) const {
    if (offset > m_size || length > m_size - offset) {
        return false;
    }
    auto* out = static_cast<char*>(destination);
    while (length > 0) {
        const DWORD want = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(m_handle), out, want, &got, &at) || got == 0) {
            return false;
        }
        out += got;
        offset += got;
        length -= got;
    }
    return true;
}

} // namespace kormalt::platform
