#pragma once

// Files as the converter needs them: positional reads from one archive by several threads, and
// whole-file writes with large buffers. One implementation per system (file_io_posix.cpp,
// file_io_win.cpp).

#include "converter/byte_source.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kormalt::converter {

class InputFile final : public ByteSource {
public:
    InputFile() = default;
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(const std::filesystem::path& path, std::string& error);
    std::uint64_t size() const override { return m_size; }
    bool readAt(std::uint64_t offset, void* destination, std::size_t length) const override;

private:
    std::intptr_t m_handle = -1;
    std::uint64_t m_size = 0;
};

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or truncates a regular file; a symbolic link in its place is refused, not followed.
    bool create(const std::filesystem::path& path, std::string& error);
    bool write(const void* data, std::size_t length, std::string& error);
    // On some systems this moves the position that write() continues from: call it last.
    bool writeAt(std::uint64_t offset, const void* data, std::size_t length, std::string& error);
    bool close(std::string& error);

private:
    std::intptr_t m_handle = -1;
};

// The text of the last system error, for messages.
std::string lastSystemError();

// A path from UTF-8 text and back, whatever the system's own path encoding is.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

} // namespace kormalt::converter
