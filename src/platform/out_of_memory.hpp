#pragma once

// Ending the program with its own message when memory runs out.

#include <functional>
#include <string_view>

namespace kormalt::platform {

// Makes running out of memory end the program with its own message instead of the runtime's
// abort: a std::bad_alloc that reaches std::terminate (from a thread, a destructor, a noexcept
// function or main) writes `message` and a line end to standard error and ends the process with
// `exitCode`. Nothing is allocated on that way out. Any other reason for std::terminate goes to
// the handler that was there before. A program without standard error (a Windows desktop
// program started from Explorer) shows the message in a system message box captioned
// `boxCaption` instead, when one is given.
void endOnOutOfMemory(std::string_view message, int exitCode, std::string_view boxCaption = {});

// For a program's main: installs endOnOutOfMemory and runs body; a std::bad_alloc out of the
// body ends the program the same way.
int runEndingOnOutOfMemory(std::string_view message, int exitCode, const std::function<int()>& body,
                           std::string_view boxCaption = {});

} // namespace kormalt::platform
