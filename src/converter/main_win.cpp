// The converter as a program of its own: a front-end starts it once per archive.
//
//   converter -unpack <archive> -2947ru|-2947ww|-xdb -dir <folder>
//   converter -pack <folder> -2947ru|-2947ww|-xdb -out <archive>
//
// Standard output: the only line meant for programs is
//   progress <done> <total>
// (files handled so far and files in the archive, decimal, one blank between), written when the
// work starts, after every 256 files, and once more at the end with done equal to total. Other
// lines on standard output are for people and may change. Standard error holds one line per
// problem, beginning "error: " or "warning: ".
//
// Exit status: 0 every file written, 1 some files not written, 2 the archive cannot be read or
// the output cannot be made, 3 wrong command line.
//
// The command line is read raw: the program that starts us passes no program name (the line
// begins with a blank) and leaves the last quote open, which the C runtime's argv would hide.

#include "converter/cmdline.hpp"
#include "converter/file_io.hpp"
#include "platform/unfinished_files.hpp"
#include "text/unicode.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <cstdio>
#include <iostream>
#include <new>
#include <windows.h>

namespace {

int run() {
    std::ios::sync_with_stdio(false);
    // Messages are UTF-8; the console's own code page is given back afterwards, since the
    // console may belong to the user's shell.
    const UINT consoleCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    const wchar_t* raw = GetCommandLineW();
    const auto pieces = kormalt::converter::splitWindowsCommandLine<wchar_t>(
        std::wstring_view(raw != nullptr ? raw : L""));
    std::vector<std::string> args;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        args.push_back(kormalt::text::utf16ToUtf8(pieces[i]));
    }
    const int status = kormalt::converter::runConverter(args, std::cout, std::cerr);
    std::cout.flush();
    if (consoleCodePage != 0) {
        SetConsoleOutputCP(consoleCodePage);
    }
    return status;
}

} // namespace

int main() {
    kormalt::platform::removeUnfinishedFilesOnStop();
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::fputs("error: not enough memory; the converter stopped\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: the converter stopped: %s\n", e.what());
    }
    return 2;
}
