#pragma once

// The one seam through which tests make file writes fail as a full disk, a read-only disk or a
// crash would, without the real thing. The programs themselves never set it; with nothing set,
// the writer asks nothing.

#include "platform/errors.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

namespace kormalt::platform {

enum class WriteStep {
    makeFolder, // one folder made for files to come (makeFolder, makeFolders)
    create,     // the temporary file beside a target
    write,      // one system call that writes file bytes
    flush,      // the flush of the file to the disk before it is put in place
    rename,     // the temporary file put in place under the target's name
};

enum class WriteFault {
    none,
    shortWrite, // the system writes only part of what it was given, and says so
    noSpace,
    noPermission,
    readOnlyFileSystem,
    ioError,
};

// What the seam answers for one step: the fault, and for a short write the most bytes the write
// may take (without a limit: half of what it was given).
struct WriteFaultAnswer {
    WriteFault fault = WriteFault::none;
    std::size_t most = std::numeric_limits<std::size_t>::max();
    WriteFaultAnswer(WriteFault f = WriteFault::none,
                     std::size_t m = std::numeric_limits<std::size_t>::max())
        : fault(f), most(m) {}
};

// Asked before each step with the path the step is for (the target, not the temporary file) and,
// for writes, the bytes written to that file so far (for a positional write, its offset). Called
// from several threads at once. A writer keeps the hook that was set when it started.
using WriteFaultHook = std::function<WriteFaultAnswer(
    WriteStep step, const std::filesystem::path& path, std::uint64_t done)>;

// Sets the hook for the writes that start from now on; an empty hook removes it.
void setWriteFaultHook(WriteFaultHook hook);
// What the hook set now answers (none without one), for steps outside a writer.
WriteFaultAnswer writeFaultAt(WriteStep step, const std::filesystem::path& path,
                              std::uint64_t done);

// The usual faults as a hook, for every file alike, so that tests can run out of disk space, cut
// a write short or fail a rename without a full disk.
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
// setWriteFaultHook with the hook for these faults; clearWriteFaultsForTests removes it.
void setWriteFaultsForTests(const WriteFaults& faults);
void clearWriteFaultsForTests();

} // namespace kormalt::platform
