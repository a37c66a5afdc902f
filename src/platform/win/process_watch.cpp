// The watched child start on Windows: CreateProcessW with the child's standard output and
// standard error on pipes, and only those pipes (plus the NUL device as input) handed down.

#include "platform/detail/line_splitter.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"
#include "platform/win/wide.hpp"

#include <array>
#include <string>
#include <vector>
#include <windows.h>

namespace kormalt::platform {

namespace {

// The Windows quoting rules of the C runtime, for a caller that gave arguments but no line.
std::wstring quoteArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    HANDLE get() const { return m_handle; }
    HANDLE* out() {
        reset();
        return &m_handle;
    }
    void reset() {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};

using detail::LineSplitter;

// Reads what the pipe holds now without blocking; false once the writer has gone.
bool drain(Handle& pipe, LineSplitter& lines) {
    std::array<char, 16384> buffer;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &available, nullptr)) {
            pipe.reset();
            return false;
        }
        if (available == 0) {
            return true;
        }
        DWORD got = 0;
        const DWORD want =
            available < buffer.size() ? available : static_cast<DWORD>(buffer.size());
        if (!ReadFile(pipe.get(), buffer.data(), want, &got, nullptr) || got == 0) {
            pipe.reset();
            return false;
        }
        lines.feed(buffer.data(), got);
    }
}

// The child's command line: the caller's raw line, or the program and arguments quoted.
std::wstring commandLineOf(const ProcessStart& start) {
    if (!start.commandLine.empty()) {
        return win::toWide(start.commandLine);
    }
    std::wstring line = quoteArgument(start.program.wstring());
    for (const auto& arg : start.args) {
        line += L' ';
        line += quoteArgument(win::toWide(arg));
    }
    return line;
}

// The child's standard handles when its output is captured: the pipes' write ends and the NUL
// device, handed down alone through the start's attribute list. Lives until the child is started.
struct CapturedStart {
    Handle outRead, outWrite, errRead, errWrite, input;
    std::vector<unsigned char> attributeStore;
    std::array<HANDLE, 3> handed{};

    ~CapturedStart() {
        if (!attributeStore.empty()) {
            DeleteProcThreadAttributeList(
                reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStore.data()));
        }
    }

    // Fills in the start information; 0 or the system's error number.
    DWORD prepare(STARTUPINFOEXW& info) {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(outRead.out(), outWrite.out(), &inheritable, 0) ||
            !CreatePipe(errRead.out(), errWrite.out(), &inheritable, 0)) {
            return GetLastError();
        }
        SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);
        *input.out() = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, 0, nullptr);
        info.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        info.StartupInfo.hStdInput = input.get();
        info.StartupInfo.hStdOutput = outWrite.get();
        info.StartupInfo.hStdError = errWrite.get();

        // Only the three standard handles go to the child, whatever else this process holds.
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<unsigned char> store(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(store.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            return GetLastError();
        }
        attributeStore = std::move(store);
        info.lpAttributeList =
            reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStore.data());
        std::size_t count = 0;
        if (input.get() != INVALID_HANDLE_VALUE) {
            handed[count++] = input.get();
        } else {
            info.StartupInfo.hStdInput = nullptr;
        }
        handed[count++] = outWrite.get();
        handed[count++] = errWrite.get();
        UpdateProcThreadAttribute(info.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                  handed.data(), count * sizeof(HANDLE), nullptr, nullptr);
        return 0;
    }
};

// Ends the child at once when the watch asks for it; true when it did.
bool stopIfAsked(HANDLE process, const ProcessWatch& watch, ProcessResult& result) {
    if (!(watch.shouldStop && watch.shouldStop())) {
        return false;
    }
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    result.stopped = true;
    return true;
}

// Hands on the child's lines until it ends or the watch stops it.
void followOutput(HANDLE process, Handle& outRead, Handle& errRead, const ProcessWatch& watch,
                  ProcessResult& result) {
    LineSplitter outLines(watch, false);
    LineSplitter errLines(watch, true);
    for (;;) {
        const DWORD wait = WaitForSingleObject(process, 20);
        if (outRead.get() != nullptr) {
            drain(outRead, outLines);
        }
        if (errRead.get() != nullptr) {
            drain(errRead, errLines);
        }
        if (wait != WAIT_TIMEOUT || stopIfAsked(process, watch, result)) {
            break;
        }
    }
    outLines.finish();
    errLines.finish();
}

} // namespace

ProcessResult runProcessWatched(const ProcessStart& start, const ProcessWatch& watch) {
    ProcessResult result;
    const bool capture = static_cast<bool>(watch.onOutputLine);

    const std::wstring application = start.program.wstring();
    const std::wstring commandLine = commandLineOf(start);
    std::vector<wchar_t> lineBuffer(commandLine.begin(), commandLine.end());
    lineBuffer.push_back(L'\0');
    const std::wstring folder = start.workingFolder.wstring();

    STARTUPINFOEXW info{};
    info.StartupInfo.cb = sizeof(info);
    info.StartupInfo.dwFlags = STARTF_FORCEONFEEDBACK;
    DWORD flags = NORMAL_PRIORITY_CLASS;
    if (start.hideWindow) {
        // No console for a console child, not even a hidden one: its output comes through the
        // pipes, and a console window would flash up where the terminal is not conhost.
        flags |= CREATE_NO_WINDOW;
        info.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
        info.StartupInfo.wShowWindow = SW_HIDE;
    }
    CapturedStart captured;
    if (capture) {
        if (const DWORD error = captured.prepare(info); error != 0) {
            result.errorText = systemErrorText(static_cast<int>(error));
            return result;
        }
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    PROCESS_INFORMATION process{};
    const BOOL ok = CreateProcessW(
        application.c_str(), lineBuffer.data(), nullptr, nullptr, capture ? TRUE : FALSE, flags,
        nullptr, folder.empty() ? nullptr : folder.c_str(), &info.StartupInfo, &process);
    if (!ok) {
        result.errorText = systemErrorText(static_cast<int>(GetLastError()));
        return result;
    }
    result.started = true;
    // The converter is a console program, which has no input queue: this returns at once. It
    // matters only for a windowed child, which is not read from before it is ready.
    WaitForInputIdle(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    // Only the child keeps the write ends, so that the pipes close when it ends.
    captured.outWrite.reset();
    captured.errWrite.reset();
    captured.input.reset();

    if (capture) {
        followOutput(process.hProcess, captured.outRead, captured.errRead, watch, result);
    } else {
        while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT &&
               !stopIfAsked(process.hProcess, watch, result)) {
        }
    }
    DWORD exitCode = 0;
    if (GetExitCodeProcess(process.hProcess, &exitCode)) {
        result.exitCode = static_cast<int>(exitCode);
    }
    CloseHandle(process.hProcess);
    return result;
}

} // namespace kormalt::platform
