// The files from outside that every command may read before it starts its own work, at their
// bounds: a libraryfolders.vdf of 1 MB listing as many Steam libraries as it can hold, and a Wine
// prefix's system.reg of 64 MB with the keys looked up at its end. The finder's pass over all
// three editions (what `kormalt-cli --help` prints) is timed beside reading and parsing the same
// file once, which no finder can beat. Each figure comes from a child process of its own.
//
//   kormalt_bench_outside_files [--keep]

#include "../support/child_measure.hpp"
#include "gamefind/game_finder.hpp"
#include "gamefind/vdf.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using kormalt::bench::Clock;
namespace gamefind = kormalt::gamefind;
namespace platform = kormalt::platform;

namespace {

// Creates the parent folders first, so a caller can write straight into a fresh temporary tree;
// binary mode keeps the text byte for byte, with its bare '\n' line ends.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The older form ("N" "path"): one entry per library, so the most libraries per megabyte.
std::size_t writeLibraries(const fs::path& file) {
    // Each entry line is added only if the text stays within VdfLimits. The byte check also counts
    // the two bytes of the closing "}\n", and the entry check stops at count + 2, so the file ends
    // just under both bounds. The first line, "0" "/nonexistent/l0", takes 22 bytes.
    std::string text = "\"libraryfolders\"\n{\n";
    std::size_t count = 0;
    const gamefind::VdfLimits limits;
    for (;; ++count) {
        const std::string n = std::to_string(count);
        const std::string line = "\"" + n + "\" \"/nonexistent/l" + n + "\"\n";
        // On the break, count is the number of lines written, and the baseline checks its parse
        // against that number.
        if (text.size() + line.size() + 2 > limits.maxBytes || count + 2 > limits.maxEntries) {
            break;
        }
        text += line;
    }
    text += "}\n";
    writeFile(file, text);
    return count;
}

// Filler keys go first until the text reaches `bytes`, and the STALKER-COP key goes last, so a
// lookup has to pass over the whole file. The folders and the dosdevices/c: link to ../drive_c
// give the prefix the layout of a Wine prefix.
void writeRegistry(const fs::path& prefix, std::size_t bytes) {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
                       "#arch=win64\n\n";
    // The size is checked before each key is added, so the file ends up larger than `bytes` by
    // less than one filler key.
    for (std::size_t n = 0; text.size() < bytes; ++n) {
        const std::string id = std::to_string(n);
        text += "[Software\\\\Vendor" + id +
                "\\\\Product] 1700000000\n#time=1d9a0b1c2d3e4f5\n"
                "\"InstallPath\"=\"C:\\\\Program Files\\\\Vendor" +
                id +
                "\"\n"
                "\"Version\"=dword:00000001\n\n";
    }
    text += "[Software\\\\Wow6432Node\\\\GSC Game World\\\\STALKER-COP] 1700000000\n"
            "\"InstallPath\"=\"C:\\\\Games\\\\CoP\"\n\n";
    writeFile(prefix / "system.reg", text);
    fs::create_directories(prefix / "drive_c");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
}

// A row prints the child's seconds and peak memory, and marks it "(failed)" when the child did not
// report success.
void row(const char* what, const kormalt::bench::Figures& f) {
    std::printf("  %-48s %9.3f s %9.0f MB%s\n", what, f.seconds, f.peakMb,
                f.ok ? "" : "  (failed)");
}

} // namespace

int main(int argc, char** argv) {
    // Only the first argument is looked at; any other argument is ignored.
    const bool keep = argc > 1 && std::string(argv[1]) == "--keep";
    // The process id in the name keeps two runs at the same time from sharing a work folder.
    const fs::path work =
        fs::temp_directory_path() / ("kormalt-bench-outside-" + std::to_string(::getpid()));
    const fs::path steam = work / "steam";
    const fs::path vdf = steam / "steamapps" / "libraryfolders.vdf";
    const std::size_t libraries = writeLibraries(vdf);
    const fs::path prefix = work / "prefix";
    writeRegistry(prefix, std::size_t{64} << 20);
    const fs::path home = work / "home";
    fs::create_directories(home);

    std::printf("libraryfolders.vdf: %.2f MB, %zu libraries, no registry\n",
                static_cast<double>(fs::file_size(vdf)) / (1 << 20), libraries);
    // WINEPREFIX points at a folder that is never created, so this first section has no registry.
    setenv("WINEPREFIX", (work / "no-prefix").c_str(), 1);
    // The figure counts only if the parse succeeds and gives back exactly as many library paths as
    // writeLibraries wrote; otherwise -1 marks it as failed.
    row("baseline: read and parse the file once", kormalt::bench::inChild([&] {
            const auto start = Clock::now();
            const auto root = gamefind::parseVdf(platform::readFileBytes(vdf));
            return root && gamefind::steamLibraryPaths(*root).size() == libraries
                       ? kormalt::bench::secondsSince(start)
                       : -1.0;
        }));
    // Only the Steam folder is set in the search places, and three lines (one per edition) are
    // expected, or the figure fails.
    row("finder over the three editions (--help)", kormalt::bench::inChild([&] {
            gamefind::SearchPlaces places;
            places.steamFolders = {steam};
            const auto start = Clock::now();
            return gamefind::foundGameLines(places).size() == 3
                       ? kormalt::bench::secondsSince(start)
                       : -1.0;
        }));

    std::printf("system.reg: %.2f MB, the looked-up keys at its end, no Steam\n",
                static_cast<double>(fs::file_size(prefix / "system.reg")) / (1 << 20));
    // From here on, the prefix with the 64 MB system.reg is in use, and HOME points at an empty
    // folder for the section without Steam.
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    // This baseline only reads the file, while the finder must also search it.
    row("baseline: read the file once", kormalt::bench::inChild([&] {
            const auto start = Clock::now();
            return platform::readFileBytes(prefix / "system.reg").size() > 0
                       ? kormalt::bench::secondsSince(start)
                       : -1.0;
        }));
    row("finder over the three editions (15 lookups)", kormalt::bench::inChild([&] {
            const auto start = Clock::now();
            const auto lines = gamefind::foundGameLines(gamefind::systemSearchPlaces());
            return lines.size() == 3 ? kormalt::bench::secondsSince(start) : -1.0;
        }));
    // The key is written in capitals, while system.reg spells it in mixed case. The figure counts
    // only if a value comes back.
    row("one lookup of a key at the end", kormalt::bench::inChild([&] {
            const auto start = Clock::now();
            const auto value = platform::readMachineRegistryString(
                "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath");
            return value ? kormalt::bench::secondsSince(start) : -1.0;
        }));
    // The error_code overload keeps a failed cleanup from throwing at the end of the run.
    if (!keep) {
        std::error_code ec;
        fs::remove_all(work, ec);
    } else {
        std::printf("kept: %s\n", work.c_str());
    }
    return 0;
}
