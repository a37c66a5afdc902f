// Child processes: started with an application name and a raw command line, awaited to their end.

#include "platform/process.hpp"

#include "platform/win/wide.hpp"

#include <windows.h>

namespace kormalt::platform {
namespace {

// The Windows rules for one argument: backslashes count only in front of a quote.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

} // namespace

ProcessResult runProcess(const ProcessStart& start) {
    const std::wstring application = start.program.native();
    std::wstring commandLine;
    if (!start.commandLine.empty()) {
        commandLine = win::toWide(start.commandLine);
    } else {
        appendQuoted(commandLine, application);
        for (const auto& arg : start.args) {
            commandLine += L' ';
            appendQuoted(commandLine, win::toWide(arg));
        }
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The busy cursor while the child starts up.
    startup.dwFlags = STARTF_FORCEONFEEDBACK;
    DWORD flags = NORMAL_PRIORITY_CLASS;
    if (start.hideWindow) {
        // A console child gets no console at all (a hidden one still flashes up where the
        // terminal is not conhost); a windowed child starts hidden. The caller shows progress.
        flags |= CREATE_NO_WINDOW;
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }

    const std::wstring folder = start.workingFolder.native();
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line buffer, so it gets a copy of its own.
    std::wstring mutableLine = commandLine;
    ProcessResult result;
    if (!CreateProcessW(application.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, flags,
                        nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        result.errorText = win::lastErrorText();
        return result;
    }
    result.started = true;
    // A console program has no message queue; the wait returns at once for it.
    WaitForInputIdle(info.hProcess, INFINITE);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD exitCode = 0;
    if (GetExitCodeProcess(info.hProcess, &exitCode))
        result.exitCode = static_cast<int>(exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return result;
}

} // namespace kormalt::platform
