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

#include "converter/cmdline.hpp"
#include "converter/file_io.hpp"
#include "platform/unfinished_files.hpp"

#include <cstdio>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    kormalt::platform::removeUnfinishedFilesOnStop();
    try {
        std::ios::sync_with_stdio(false);
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        return kormalt::converter::runConverter(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::fputs("error: not enough memory; the converter stopped\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: the converter stopped: %s\n", e.what());
    }
    return 2;
}
