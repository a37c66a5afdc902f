#pragma once

// Errors of the operating-system layer: the one error type, and for files its typed cause.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kormalt::platform {

// An error raised by the platform, carrying the user-visible text (UTF-8), for instance
// "Cannot open file "C:\x.ltx". Access is denied." It is not caught by the core's routines.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
    IsALink,            // a symbolic link stands where a folder was meant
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
    // The program refused what stands at the path (a folder, a pipe, a file marked read-only)
    // before the system failed at anything; such a refusal may still carry the code that the
    // system would give for it.
    bool refused() const { return m_refused || m_systemCode == 0; }
    FileError& markRefused() {
        m_refused = true;
        return *this;
    }

private:
    FileOperation m_operation;
    std::filesystem::path m_path;
    FileFault m_fault;
    int m_systemCode;
    bool m_refused = false;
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

// The program's own plain English words for a cause, without a full stop, as the converter's
// messages have them: "no space left on the disk". A fault without a system code is worded by
// the code that stands for it; a system code the words do not cover gets the system's text.
std::string faultTextEnglish(FileFault fault, int systemCode);
// What stands where a file was meant, in the same words: "a folder", "a FIFO (named pipe)", "a
// device", "a socket"; empty for the other faults.
std::string kindTextEnglish(FileFault fault);

// Builds the FileError for a failed system call on a path (the code picks the fault).
FileError fileError(FileOperation operation, const std::filesystem::path& path, int systemCode);

// The system's text for an error number (errno on POSIX, GetLastError() on Windows). On POSIX
// always the C locale's English text; on Windows the system's, in its display language.
std::string systemErrorText(int code);

} // namespace kormalt::platform
