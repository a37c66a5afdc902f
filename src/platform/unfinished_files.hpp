#pragma once

// For programs that end at once when they are stopped (the archive converter) rather than wind
// down as stop_requests.hpp has it: the unfinished files of their writers go with them.

#include <string_view>

namespace kormalt::platform {

// Once this has run, SIGINT, SIGTERM or SIGHUP (Windows: Ctrl+C, Ctrl+Break, a closed console,
// logoff or shutdown) removes the temporary file of every FileWriter under way, writes the last
// line given to setStopNote to standard error, and ends the program as the stop would have ended
// it without the handler (the parent sees the signal). Any number of stops, taken by any of the
// program's threads, end it once and only after that clean-up. A signal the program was started
// with ignored (nohup) stays ignored. Once per process, before the writers start.
void removeUnfinishedFilesOnStop();

// The line standard error gets when the program is stopped during the work it names; empty:
// none.
void setStopNote(std::string_view line);

} // namespace kormalt::platform
