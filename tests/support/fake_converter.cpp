// A stand-in for the archive converter in the driver's tests. It takes the converter's
// arguments, records them, and does what the "archive" asks for, one instruction a line:
//   exit N        end with status N
//   sleep-ms N    wait N milliseconds (writes "<archive>.started" into the unpack folder first)
//   progress N    print N progress lines as the converter does
//   stderr TEXT   write TEXT to standard error
//   move-self     rename the converter beside the archive, so that later starts fail
// It always creates the unpack folder, appends its arguments (separated by 0x1F) to
// fake-calls.log in it and the path it was started as to fake-programs.log, and writes
// "<archive name>.out" there with the archive's content.

#include "text/unicode.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// `path` with `suffix` added to its last part; paths are never built from narrow text, which
// Windows would read in the ANSI code page.
fs::path withSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// The arguments as UTF-8, as the real converter takes them; `self`: the file it was started from.
int run(const std::vector<std::string>& args, const std::string& self) {
    // "-only <folder>" pairs may stand between the flag and -dir; they are only recorded.
    std::size_t dir = 3;
    while (dir + 1 < args.size() && args[dir] == "-only") {
        dir += 2;
    }
    if (args.size() != dir + 2 || args[0] != "-unpack" || args[dir] != "-dir") {
        std::cerr << "fake converter: unexpected arguments\n";
        return 64;
    }
    const fs::path archive = pathOf(args[1]);
    const fs::path folder = pathOf(args[dir + 1]);
    std::error_code error;
    fs::create_directories(folder, error);
    {
        std::ofstream log(folder / "fake-calls.log", std::ios::app | std::ios::binary);
        for (std::size_t i = 0; i < args.size(); ++i) {
            log << (i ? "\x1f" : "") << args[i];
        }
        log << '\n';
        std::ofstream(folder / "fake-programs.log", std::ios::app | std::ios::binary)
            << self << '\n';
    }
    std::ifstream in(archive, std::ios::binary);
    if (!in) {
        std::cerr << "cannot open " << args[1] << '\n';
        return 2;
    }
    std::stringstream content;
    content << in.rdbuf();
    std::ofstream(withSuffix(folder / archive.filename(), ".out"), std::ios::binary)
        << content.str();

    std::string line;
    int status = 0;
    while (std::getline(content, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "exit") {
            words >> status;
        } else if (word == "sleep-ms") {
            long ms = 0;
            words >> ms;
            std::ofstream(withSuffix(folder / archive.filename(), ".started")) << "started";
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else if (word == "progress") {
            int count = 0;
            words >> count;
            for (int i = 1; i <= count; ++i) {
                std::cout << "progress " << i << " " << count << std::endl;
            }
        } else if (word == "stderr") {
            std::string rest;
            std::getline(words >> std::ws, rest);
            std::cerr << rest << std::endl;
        } else if (word == "move-self") {
            // Its own path is not in argv where the line carries no program name; a running
            // program can be renamed on every system, not always removed.
            const fs::path self = archive.parent_path() / "converter.exe";
            fs::rename(self, withSuffix(self, ".moved"), error);
        }
    }
    return status;
}

} // namespace

#ifdef _WIN32
// The narrow arguments are in the ANSI code page, which may lack letters of the folders' names.
// Its argv[0] is whatever the command line begins with, which need not be the program.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(kormalt::text::utf16ToUtf8(std::wstring_view(argv[i])));
    }
    wchar_t self[32768];
    const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
    return run(args, kormalt::text::utf16ToUtf8(std::wstring_view(self, length)));
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc), argv[0]);
}
#endif
