#pragma once

// Internal to the platform layer: what the portable parts of the safe file work (messages, fault
// injection, the out-of-memory exit) ask of each system's implementation, and what they give it.

#include "platform/errors.hpp"
#include "platform/safe_files.hpp"
#include "platform/write_faults.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kormalt::platform::detail {

// --- Given by each system -----------------------------------------------------------------------

// The path as messages show it (Windows: the full path, as Explorer would show it).
std::filesystem::path pathForMessages(const std::filesystem::path& path);

// What a named pipe is called in the converter's words ("a FIFO (named pipe)", "a pipe").
const char* pipeKindText();

// The system's error code that stands for an injected fault (ENOSPC, ERROR_DISK_FULL, ...).
int systemCodeOfFault(FileFault fault);

// Writes bytes to standard error without allocating, for the last words of a dying process;
// false when the process has no standard error to write to.
bool writeStandardError(const char* data, std::size_t size) noexcept;

// Shows UTF-8 text in the system's error message box and waits until it is closed, where the
// system has one (Windows); false when nothing could be shown.
bool showErrorBox(const char* caption, const char* text) noexcept;

// Removes the file at `path` when it is a regular file whose content has the hash `sha256`
// (lower-case hex) and, when `identity` is given, is that very file; a failure's cause goes into
// `failure` when it is given (see removeFileWithHash).
RemoveOutcome removeChecked(const std::filesystem::path& path, const WrittenFile* identity,
                            const std::string& sha256, std::optional<FileError>* failure);

// --- Given by the portable part -----------------------------------------------------------------

// A FileError with the cause in the program's words: the system's text when systemCode is not 0,
// otherwise the fixed text of the refusal. `limit` is the reader's limit, for TooLarge.
FileError makeFileError(FileOperation operation, const std::filesystem::path& path, FileFault fault,
                        int systemCode, std::uint64_t limit = 0);

// The seam's hook as it is set now; null when none is.
std::shared_ptr<const WriteFaultHook> currentWriteFaultHook();

// The system's error code that stands for a fault the seam injects.
int systemCodeOfWriteFault(WriteFault fault);

// The writer's temporary name for a fresh random number.
std::string temporaryName();

} // namespace kormalt::platform::detail
