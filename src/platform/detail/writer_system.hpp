#pragma once

// Internal to the platform layer: the few steps of a whole-or-nothing write that each system
// does its own way. The writer's algorithm (common/file_writer.cpp) runs them in order; every
// step answers 0 or the system's error code (errno, GetLastError()).

#include "platform/errors.hpp"
#include "platform/safe_files.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kormalt::platform::detail {

// What holds the target's name before the write.
struct TargetLook {
    int code = 0;                      // the look itself failed
    bool exists = false;               // something holds the name (a file, a link, ...)
    std::optional<FileFault> notAFile; // a folder, FIFO, device or socket: refused
    bool readOnly = false;             // a regular file that refuses writing: refused
};

class WriterSystem {
public:
    WriterSystem() = default;
    ~WriterSystem(); // closes what is open; removes nothing
    WriterSystem(const WriterSystem&) = delete;
    WriterSystem& operator=(const WriterSystem&) = delete;

    // Takes hold of the target's folder, in which every later step happens.
    int open(const std::filesystem::path& target);
    TargetLook look();
    // Makes the temporary file `name` in the folder, never over anything that holds the name.
    int create(const std::string& name);
    // Makes the file without any name in the folder, where the system can put one under its
    // name once it is complete (Linux); a crash then leaves nothing behind. Not 0: the system
    // cannot, and create() is used instead.
    int createUnnamed();
    static bool nameTaken(int code);
    // The temporary file's path, as a stop handler removes it.
    const std::filesystem::path& temporaryPath() const { return m_temporaryPath; }
    // One system write, at the end or at an offset; `put` says how much it took.
    int write(const char* data, std::size_t size, std::size_t& put);
    int writeAt(std::uint64_t offset, const char* data, std::size_t size, std::size_t& put);
    int flush();
    // The file's volume, number and last-write time, while it is still open.
    int identify(WrittenFile& file);
    int close();
    // Puts the closed temporary file under the target's name; `replace`: over what holds it.
    int moveIntoPlace(bool replace, bool flushed);
    // After the move: the folder's entry to the disk, the identity as the file now has it.
    void settle(WrittenFile& file, bool flushed) noexcept;
    // Drops the temporary file if it is still there.
    void removeTemporary() noexcept;

    static int stoppingCode();

private:
    std::intptr_t m_folder = -1; // POSIX: the folder's descriptor
    std::intptr_t m_file = -1;   // the temporary file's descriptor or HANDLE
    std::filesystem::path m_target;
    std::filesystem::path m_full; // Windows: the target's full path
    std::filesystem::path m_temporaryPath;
    std::filesystem::path::string_type m_name;      // the target's name in its folder
    std::filesystem::path::string_type m_temporary; // set while the temporary file exists
    bool m_withoutName = false;                     // made by createUnnamed, not yet named
    std::intptr_t m_unnamed = -1; // POSIX: a descriptor of it kept open after close()
    std::optional<unsigned> m_keptPermissions;
};

} // namespace kormalt::platform::detail
