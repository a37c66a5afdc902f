#pragma once

// Stop requests from outside: Ctrl+C, SIGTERM, a closed console.

#include <filesystem>
#include <functional>

namespace kormalt::platform {

// A console program asked from outside to stop: Ctrl+C or Ctrl+Break, SIGTERM, SIGHUP (its
// terminal closed), its console window closed, logoff or shutdown. Once installStopHandlers has
// run, the first request removes the file named with removeFileOnStop at once and calls onStop;
// the program then ends its work in its own time and calls endAsStopRequested. A second request
// ends the process at once. A closed output pipe no longer ends the program (POSIX: SIGPIPE is
// ignored), so that its writes fail instead and it still cleans up.
// POSIX: onStop runs inside the signal handler and may do only what such a handler may (store to
// a lock-free atomic); a signal the program was started with ignored (nohup) stays ignored.
// Windows: onStop runs on the system's handler thread; for a closed console, logoff or shutdown,
// which end the process once the handler returns, the handler first waits some seconds for the
// program to let go of its file (removeFileOnStop with an empty path) and removes it if it is
// still named.
void installStopHandlers(void (*onStop)() noexcept);
// The request that came: 0 for none, otherwise the system's number for it (the signal, or the
// console control event plus one).
int stopRequest();
// Ends the process as the request would have ended it without the handlers (POSIX: the same
// signal with its default action; Windows: the exit status of a Ctrl+C). Returns at once when no
// request came.
void endAsStopRequested();
// The one file a stop request removes at once; an empty path: none. Name a file with requests
// held (holdStopRequestsDuring) around making it, so that no request finds it made but not named.
void removeFileOnStop(const std::filesystem::path& file);
// Runs work with stop requests held back: one that comes meanwhile is acted on when work returns.
void holdStopRequestsDuring(const std::function<void()>& work);

} // namespace kormalt::platform
