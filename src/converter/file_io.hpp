#pragma once

// Files as the converter needs them: positional reads from one archive by several threads, and
// whole-file writes with large buffers that appear under their names complete or not at all.
// Over the platform's files library, the same on every system.

#include "converter/byte_source.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/safe_files.hpp"
#include "platform/unfinished_files.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kormalt::converter {

// Opens regular files only: a FIFO, a device or a folder under an archive's name is refused at
// once and named as such, so that it can neither hang the program nor feed it endless bytes.
class InputFile final : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(const std::filesystem::path& path, std::string& error);
    std::uint64_t size() const override { return m_file ? m_file->size() : 0; }
    bool readAt(std::uint64_t offset, void* destination, std::size_t length) const override {
        return m_file && m_file->readAt(offset, destination, length);
    }

private:
    std::optional<platform::ReadableFile> m_file;
};

// A file written whole or not at all, through the platform's writer: the bytes go to a temporary
// file beside the target, and commit() renames it over the target's name: a link or a hard link
// there is replaced, never written through, and the file under the name is either the old one or
// the complete new one. A folder, a FIFO, a device or a file marked read-only at the target is
// refused and left as it is. Until commit() succeeds the temporary file is removed again on every
// way out: a failure, the destructor, or a stop once platform::removeUnfinishedFilesOnStop() has
// run. Failures come as the cause in the converter's words.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `folderIsNew`: this program made the target's folder, so nothing stands at the target
    // that could be refused, and the look at it is spared.
    bool create(const std::filesystem::path& target, std::string& error, bool folderIsNew = false);
    bool write(const void* data, std::size_t length, std::string& error);
    // On some systems this moves the position that write() continues from: call it last.
    bool writeAt(std::uint64_t offset, const void* data, std::size_t length, std::string& error);
    // `durable`: the bytes reach the disk before the rename, for a file worth the wait.
    bool commit(std::string& error, bool durable = false);
    // Removes the temporary file; the target stays as it was.
    void abandon();

private:
    bool put(std::optional<std::uint64_t> offset, const void* data, std::size_t length,
             std::string& error);
    std::optional<platform::FileWriter> m_writer;
};

// The cause of a file error in the converter's words: "no space left on the disk", "a FIFO
// (named pipe) is in the way", "a device, not a file".
std::string causeOf(const platform::FileError& error);

// The longest name a temporary file beside a target gets (platform::isWriterTemporaryName); a
// path check leaves room for it.
inline constexpr std::size_t kMaxTemporaryNameLength = 32;

// Makes one folder; an existing folder is fine, a link or a file in its place is refused, so
// that nothing is written outside the folder it belongs to. `made` tells which of the two it was.
bool makeFolder(const std::filesystem::path& path, std::string& error, bool* made = nullptr);
// Makes a folder and the missing folders above it, following links the user's path holds.
bool makeFolders(const std::filesystem::path& path, std::string& error);

using platform::maxSystemPathLength;
using platform::pathFromUtf8;
using platform::pathToUtf8;
using platform::systemPathLength;

} // namespace kormalt::converter
