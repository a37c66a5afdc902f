// Program arguments on Windows, from the wide command line, and a console that shows UTF-8.

#include "platform/program.hpp"
#include "platform/win/wide.hpp"

#include <cstdlib>

// windows.h comes first; the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace kormalt::platform {
namespace {

UINT g_savedOutputCodePage = 0;

void restoreConsole() {
    if (g_savedOutputCodePage != 0) {
        SetConsoleOutputCP(g_savedOutputCodePage);
    }
}

} // namespace

void shareMemoryAmongThreads() {
    // The Windows heap shares itself among the threads already.
}

std::vector<std::string> programArguments(int argc, char** argv) {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        // Without the wide line the ANSI argv is all there is.
        for (int i = 1; i < argc; ++i) {
            args.push_back(win::fromWide(win::decodeCodePage(CP_ACP, argv[i])));
        }
    } else {
        for (int i = 1; i < count; ++i) {
            args.push_back(win::fromWide(wide[i]));
        }
        LocalFree(wide);
    }
    // The program writes UTF-8; the console shows it as such while the program runs and gets its
    // own code page back afterwards.
    if (GetConsoleWindow() != nullptr && g_savedOutputCodePage == 0) {
        const UINT current = GetConsoleOutputCP();
        if (current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            g_savedOutputCodePage = current;
            std::atexit(restoreConsole);
        }
    }
    return args;
}

} // namespace kormalt::platform
