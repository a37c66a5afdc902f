// The list of unfinished files a stop removes, and the stop's note: the parts that are the same
// on every system.

#include "platform/detail/unfinished_files.hpp"

#include "platform/unfinished_files.hpp"

namespace kormalt::platform {

namespace detail {

namespace {

// Constant-initialized, so that the lists' hundreds of kilobytes stay untouched zero pages until
// a write takes a slot: a program's start does not pay for them.
constinit UnfinishedFiles g_files;
constinit InterruptNote<4096> g_note;
constinit std::atomic<bool> g_watched{false};

} // namespace

UnfinishedFiles& unfinishedFiles() {
    return g_files;
}

InterruptNote<4096>& stopNote() {
    return g_note;
}

bool unfinishedFilesWatched() {
    return g_watched.load(std::memory_order_acquire);
}

void watchUnfinishedFiles() {
    g_watched.store(true, std::memory_order_release);
}

} // namespace detail

void setStopNote(std::string_view line) {
    detail::stopNote().set(line);
}

} // namespace kormalt::platform
