// Spawn list builds over generated Call of Pripyat-like weapon trees of about 1x, 10x and 100x the
// size of the game's own, each beside the time `cat` takes to read the same files, and the build's
// peak memory. Every figure comes from a fresh child process, so one run cannot warm the next
// beyond the page cache, which both sides share.
//
//   kormalt_bench_spawn_list [--scales 1,10,100] [--runs 3] [--keep]

#include "../support/child_measure.hpp"
#include "buildjob/spawn_build.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace bench = kormalt::bench;
using kormalt::bench::Clock;

namespace {

class QuietPort : public kormalt::UserPort {
public:
    void showMessage(const std::string&) override {}
};

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A tree shaped like the game's weapons folder: weapons.ltx including one file per weapon and one
// upgrade file per weapon, each weapon with its hud section and a long list of keys, plus the
// misc files of the other steps. Scale 1 is about the game's 74 files and 1.1 MB.
std::vector<fs::path> generate(const fs::path& root, int scale) {
    std::vector<fs::path> files;
    const fs::path weapons = root / "configs" / "weapons";
    const int count = 36 * scale;
    std::string top = "; generated weapons tree\r\n#include \"delayed_action_fuse.ltx\"\r\n";
    for (int i = 0; i < count; ++i) {
        top += "#include \"upgrades\\w_gen" + std::to_string(i) + "_up.ltx\"\r\n";
    }
    for (int i = 0; i < count; ++i) {
        top += "#include \"w_gen" + std::to_string(i) + ".ltx\"\r\n";
    }
    for (int i = 0; i < 30; ++i) {
        top += "\r\n[ammo_gen" + std::to_string(i) + "]:ammo_base\r\ninv_name = ammo-gen-" +
               std::to_string(i) + "\r\ncost = 120\r\nbox_size = 30\r\n";
    }
    writeFile(weapons / "weapons.ltx", top);
    files.push_back(weapons / "weapons.ltx");
    writeFile(weapons / "delayed_action_fuse.ltx", "[delayed_action_fuse]\r\ntime = 5\r\n");
    files.push_back(weapons / "delayed_action_fuse.ltx");
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        std::string w =
            "[wpn_gen" + n + "]:identity_immunities,default_weapon_params ; weapon " + n + "\r\n";
        for (int k = 0; k < 400; ++k) {
            w += "key_" + std::to_string(k) + "                 = " + std::to_string(k * 7 + i) +
                 ", 0.25, text\r\n";
        }
        w += "\r\n[wpn_gen" + n + "_hud]\r\n";
        for (int k = 0; k < 150; ++k) {
            w += "hud_key_" + std::to_string(k) + "             = 0.0" + std::to_string(k) +
                 ", 1.5, -0.2\r\n";
        }
        writeFile(weapons / ("w_gen" + n + ".ltx"), w);
        files.push_back(weapons / ("w_gen" + n + ".ltx"));
        std::string up;
        for (int k = 0; k < 24; ++k) {
            up += "[up_" + std::to_string(k) + "_wpn_gen" + n +
                  "]\r\ncost = 300\r\nvalue = +5\r\nsection = up_sect_" + std::to_string(k) +
                  "\r\nproperty = prop_damage\r\nprecondition_functor = "
                  "inventory_upgrades.pre\r\n\r\n";
        }
        writeFile(weapons / "upgrades" / ("w_gen" + n + "_up.ltx"), up);
        files.push_back(weapons / "upgrades" / ("w_gen" + n + "_up.ltx"));
    }
    const fs::path misc = root / "configs" / "misc";
    for (const char* name :
         {"outfit.ltx", "artefacts.ltx", "items.ltx", "quest_items.ltx", "unique_items.ltx"}) {
        std::string m;
        for (int k = 0; k < 20 * scale; ++k) {
            m += "[" + std::string(name, 4) + "_gen" + std::to_string(k) + "]\r\ninv_name = x\r\n";
        }
        writeFile(misc / name, m);
        files.push_back(misc / name);
    }
    return files;
}

long selfPeakKb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child's work: one build; gives its own time and writes the memory it added and the list's
// length to `report`.
double childBuild(const fs::path& gamedata, const fs::path& output, const fs::path& report) {
    QuietPort port;
    kormalt::platform::collateNoCase("a", "b"); // the collator's set-up is not part of a build
    const long before = selfPeakKb();
    kormalt::buildjob::BuildInput input{kormalt::Edition::CoP, gamedata, {}};
    // The classic build over the six files; the whole configuration has a benchmark of its own.
    input.options.source = kormalt::buildjob::ListSource::Classic;
    input.options.outputBase = output;
    input.options.listOnly = true;
    const auto start = Clock::now();
    kormalt::buildjob::BuildResult result = kormalt::buildjob::runBuild(input, port);
    const double seconds = kormalt::bench::secondsSince(start);
    std::ofstream(report) << before << ' ' << selfPeakKb() << ' ' << result.spawnList.size()
                          << '\n';
    return fs::exists(result.spawnListFile) ? seconds : -1.0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> scales{1, 10, 100};
    int runs = 3;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--scales" && i + 1 < argc) {
            scales.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                scales.push_back(std::stoi(item));
            }
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::stoi(argv[++i]));
        } else if (a == "--keep") {
            keep = true;
        } else {
            std::cerr << "usage: " << argv[0] << " [--scales 1,10,100] [--runs 3] [--keep]\n";
            return 2;
        }
    }
    // The install path lookup reads the Wine prefix's registry file, whose size has nothing to do
    // with the tree: it is timed once on its own, in a child of its own so that the registry it
    // holds stays out of the builds' memory, and kept out of the builds.
    {
        const bench::Figures lookup = bench::inChild([] {
            const auto start = Clock::now();
            kormalt::platform::readMachineRegistryString(
                kormalt::editionInfo(kormalt::Edition::CoP).registryKey,
                kormalt::kInstallPathValue);
            return bench::secondsSince(start);
        });
        std::printf("install path lookup (registry of the Wine prefix): %.4f s, not part of the "
                    "figures below\n",
                    lookup.seconds);
        setenv("WINEPREFIX", "/nonexistent-kormalt-bench-prefix", 1);
    }
    const fs::path work = fs::temp_directory_path() / ("kormalt-bench-" + std::to_string(getpid()));
    std::printf("%-6s %7s %10s %11s %11s %7s %13s %13s %8s %8s\n", "scale", "files", "MB",
                "build s", "cat s", "ratio", "peak RSS MB", "added MB", "added/B", "lines");
    for (int scale : scales) {
        const fs::path tree = work / ("x" + std::to_string(scale));
        const std::vector<fs::path> files = generate(tree / "gamedata", scale);
        std::uintmax_t bytes = 0;
        for (const auto& f : files) {
            bytes += fs::file_size(f);
        }
        std::vector<std::string> cat{"cat"};
        for (const auto& f : files) {
            cat.push_back(f.string());
        }
        bench::runProgramOrExit(cat); // both sides read from the page cache
        double buildBest = 1e9, catBest = 1e9, peak = 0;
        long added = 0;
        std::size_t lines = 0;
        for (int r = 0; r < runs; ++r) {
            catBest = std::min(catBest, bench::runProgramOrExit(cat).seconds);
            const fs::path report = tree / "report.txt";
            const bench::Figures child =
                bench::inChild([&] { return childBuild(tree / "gamedata", tree / "out", report); });
            if (!child.ok) {
                std::cerr << "the build failed\n";
                return 1;
            }
            long before = 0, after = 0;
            std::ifstream(report) >> before >> after >> lines;
            buildBest = std::min(buildBest, child.seconds);
            peak = std::max(peak, child.peakMb);
            added = std::max(added, after - before);
        }
        std::printf("%-6d %7zu %10.1f %11.4f %11.4f %7.2f %13.1f %13.1f %8.2f %8zu\n", scale,
                    files.size(), bytes / 1e6, buildBest, catBest, buildBest / catBest, peak,
                    added / 1024.0, added * 1024.0 / static_cast<double>(bytes), lines);
        std::fflush(stdout);
        if (!keep) {
            fs::remove_all(tree);
        }
    }
    if (!keep) {
        fs::remove_all(work);
    }
    std::printf(
        "build s: the build inside its process (profile beside the program, spawn list alone);\n"
        "cat s: `cat` of the same files to /dev/null, process start included; best of %d runs.\n"
        "peak RSS: the build process as a whole; added: its peak growth during the build.\n",
        runs);
    return 0;
}
