#pragma once

// Reading whole files, and simple file and folder work.

#include "platform/errors.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kormalt::platform {

// True when a regular file (not a folder) exists at the path.
bool fileExists(const std::filesystem::path& path);
// True when a folder exists at the path.
bool folderExists(const std::filesystem::path& path);

// Reads a whole regular file as bytes, with no size limit; a folder, FIFO, device or socket is
// refused and named (see the two-argument form below). Raises FileError "Cannot open file "%s".
// %s" (path, cause).
std::string readFileBytes(const std::filesystem::path& path);

// Writes the bytes whole or not at all, replacing what is at the path (writeFileWhole in
// safe_files.hpp): a link there is replaced, never written through. Raises FileError "Cannot create
// file "%s". %s".
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Creates the folder with every missing parent; reports nothing, returns whether it exists now.
bool createFolders(const std::filesystem::path& path);

// Removes a folder with all its content, as the shell's delete without confirmation does.
// True on success; false (and nothing raised) when it fails or there was nothing to remove.
bool removeFolder(const std::filesystem::path& path);

// The largest config file the build reads; anything larger is refused as TooLarge.
inline constexpr std::uint64_t kConfigFileSizeLimit = std::uint64_t{32} << 20;

// Reads a whole regular file, refusing one larger than maxBytes (FileFault::TooLarge). A folder,
// FIFO, device or socket in the file's place is refused and named as such without blocking and
// without being opened for reading. Errors: FileError for FileOperation::Read, "Cannot open
// file "%s". %s". The one-argument readFileBytes above has no size limit.
std::string readFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes);

// Makes one folder for files to come; an existing folder is fine, a link or a file in its place
// is refused (FileFault::IsALink, AlreadyExists), so that nothing is written outside the folder
// it belongs to. True when this call made it. Errors: FileError for FileOperation::Write.
bool makeFolder(const std::filesystem::path& path);
// Makes a folder and the missing folders above it, following links the user's path holds; a
// file in the folder's place is refused (AlreadyExists). Errors as makeFolder's.
void makeFolders(const std::filesystem::path& path);

// The length of a path as the system counts it when it is handed over (bytes on POSIX, UTF-16
// units of the absolute path on Windows), and the most the system takes.
std::size_t systemPathLength(const std::filesystem::path& path);
std::size_t maxSystemPathLength();

// A regular file open for reads at any offset, by several threads at once. A folder, FIFO,
// device or socket is refused as readFileBytes refuses it, so that it can neither hang the
// program nor feed it endless bytes.
class ReadableFile {
public:
    // Errors: FileError for FileOperation::Read.
    explicit ReadableFile(const std::filesystem::path& path);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    std::uint64_t size() const { return m_size; }
    // False when the range lies outside the file or reading failed.
    bool readAt(std::uint64_t offset, void* destination, std::size_t length) const;

private:
    std::intptr_t m_handle = -1;
    std::uint64_t m_size = 0;
};

} // namespace kormalt::platform
