// The spawn list read from a game's whole configuration, over a generated tree shaped like the
// largest mod platform's (about 6,000 files and 40 MB, items reached through pattern includes,
// 500 DLTX mod files), beside `cat` of the files the read takes in. Both run as child processes
// of their own, timed from start to exit; the figures are the best of the runs, and the read's
// peak memory (the kernel's account of the whole process) against the bytes it read.
//
//   kormalt_bench_gameconfig [--runs 5] [--scale 1.0] [--keep]

#include "../support/child_measure.hpp"
#include "gameconfig/configuration.hpp"
#include "gameconfig/items.hpp"
#include "gamefiles/folder_tree.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace bench = kormalt::bench;

namespace {

// Every file generate wrote, with the total of their lengths, for the summary line.
struct Generated {
    std::vector<fs::path> files;
    std::uintmax_t bytes = 0;
};

// Creates any missing folders, writes the text as binary so the CRLF line ends stay as given, and
// records the path and length.
void writeFile(Generated& g, const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    g.files.push_back(path);
    g.bytes += text.size();
}

// A section of `keys` lines of generated settings.
std::string section(const std::string& header, int keys, int seed) {
    // The header line, then `keys` lines named key_0 upwards, each with a number derived from
    // seed, a quoted text and a trailing note.
    std::string s = header + "\r\n";
    for (int k = 0; k < keys; ++k) {
        s += "key_" + std::to_string(k) + "                  = " + std::to_string(seed * 31 + k) +
             ", 0.25, \"text " + std::to_string(k) + "\" ; note\r\n";
    }
    return s;
}

// An item is a section inheriting `base` through the ":base" suffix, with `keys` generated lines
// plus the class, inv_name, description and visual lines and a blank line.
std::string item(const std::string& name, const std::string& base, const char* cls, int keys,
                 int seed) {
    return section("[" + name + "]:" + base, keys, seed) + "class = " + cls + "\r\ninv_name = st_" +
           name + "\r\ndescription = st_" + name + "_descr\r\nvisual = dynamics\\" + name +
           ".ogf\r\n\r\n";
}

// At scale 1 this writes 8 fixed files plus 1,800 weapon, 700 outfit, 1,500 item, 1,500 misc and
// 500 mod files, 6,008 in all.
Generated generate(const fs::path& gamedata, double scale) {
    Generated g;
    const fs::path configs = gamedata / "configs";
    // Counts are truncated; a scale of 0.001 gives 1 weapon and 0 outfits.
    const int weapons = static_cast<int>(1800 * scale);
    const int outfits = static_cast<int>(700 * scale);
    const int items = static_cast<int>(1500 * scale);
    const int misc = static_cast<int>(1500 * scale);
    const int mods = static_cast<int>(500 * scale);
    // Pattern includes stand in the folder they search, as a pattern with a folder part matches
    // nothing.
    std::string system = "#include \"defines.ltx\"\r\n#include \"items\\item_base.ltx\"\r\n"
                         "#include \"misc\\misc.ltx\"\r\n";
    system += section("[system_settings]", 40, 1);
    writeFile(g, configs / "system.ltx", system);
    writeFile(g, configs / "defines.ltx",
              section("[weapon_base]", 60, 2) + section("[outfit_base]", 40, 3) +
                  section("[item_base]", 30, 4));
    writeFile(g, configs / "items" / "item_base.ltx",
              "#include \"weapons\\weapons.ltx\"\r\n#include \"outfits\\outfits.ltx\"\r\n"
              "#include \"items\\items.ltx\"\r\n");
    // Each list file holds a single pattern include that picks up the generated files beside it.
    writeFile(g, configs / "items" / "weapons" / "weapons.ltx", "#include \"w_*.ltx\"\r\n");
    writeFile(g, configs / "items" / "outfits" / "outfits.ltx", "#include \"o_*.ltx\"\r\n");
    writeFile(g, configs / "items" / "items" / "items.ltx", "#include \"items_*.ltx\"\r\n");
    writeFile(g, configs / "misc" / "misc.ltx", "#include \"misc_*.ltx\"\r\n");
    for (int i = 0; i < weapons; ++i) {
        const std::string n = std::to_string(i);
        // One in ten in a subfolder, as the platforms keep them by maker.
        const fs::path folder = configs / "items" / "weapons" / (i % 10 == 0 ? "extra" : "");
        // Each weapon file holds the item section and a separate hud section of 60 keys.
        writeFile(g, folder / ("w_gen" + n + ".ltx"),
                  item("wpn_gen" + n, "weapon_base", "WP_AK74", 110, i) +
                      section("[wpn_gen" + n + "_hud]", 60, i));
    }
    for (int i = 0; i < outfits; ++i) {
        const std::string n = std::to_string(i);
        writeFile(g, configs / "items" / "outfits" / ("o_gen" + n + ".ltx"),
                  item("outfit_gen" + n, "outfit_base", "E_STLK", 120, i) +
                      section("[outfit_gen" + n + "_immunities]", 40, i));
    }
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        std::string text;
        for (int k = 0; k < 4; ++k) {
            text += item("item_gen" + n + "_" + std::to_string(k), "item_base",
                         k == 3 ? "II_FOOD" : "S_EXPLO", 25, i * 4 + k);
        }
        writeFile(g, configs / "items" / "items" / ("items_gen" + n + ".ltx"), text);
    }
    for (int i = 0; i < misc; ++i) {
        const std::string n = std::to_string(i);
        std::string text;
        for (int k = 0; k < 6; ++k) {
            text += section("[misc_gen" + n + "_" + std::to_string(k) + "]", 25, i + k);
        }
        writeFile(g, configs / "misc" / ("misc_gen" + n + ".ltx"), text);
    }
    for (int i = 0; i < mods; ++i) {
        const std::string n = std::to_string(i);
        std::string text;
        for (int k = 0; k < 6; ++k) {
            // Mod i touches weapons 6i to 6i+5, wrapping past the last one: at scale 1 the 3,000
            // blocks cover the 1,800 weapons more than once; max keeps the modulo from dividing by
            // zero when the scale leaves no weapons.
            const std::string w = std::to_string((i * 6 + k) % std::max(1, weapons));
            // Each block is marked with "!" and has a key line with ">", a key with "!" and a
            // plain key.
            text += "![wpn_gen" + w + "]\r\ninv_name = st_mod" + n + "\r\n>key_3 = extra" + n +
                    "\r\n!key_4\r\nkey_200 = " + n + "\r\n\r\n";
        }
        // Each mod also adds one new section with "@", based on item_base.
        text += "@[mod_item" + n +
                "]:item_base\r\nclass = II_FOOD\r\ninv_name = m\r\n"
                "description = d\r\nvisual = v.ogf\r\n";
        // Every 50th mod, 10 at scale 1, also adds a "!!" line naming one of the generated items.
        if (i % 50 == 0) {
            text += "!![item_gen" + n + "_0]\r\n";
        }
        // Numbers below 1,000 are padded to three digits, so 7 becomes "007" and the first
        // thousand names sort in numeric order.
        writeFile(g,
                  configs / ("mod_system_gen" +
                             std::string(i < 10    ? "00"
                                         : i < 100 ? "0"
                                                   : "") +
                             n + ".ltx"),
                  text);
    }
    return g;
}

// The child: the read as a build does it, from listing the folder to the spawn list's lines;
// writes the figures and the files it read to `report`.
int childRead(const fs::path& gamedata, const fs::path& report) {
    // Runs in the child process started by main with --child: lists the folder, reads the
    // configuration with the stock item options, and collects the items.
    const kormalt::gamefiles::FolderTree tree(gamedata);
    const auto config = kormalt::gameconfig::readConfiguration(
        tree, kormalt::gameconfig::itemReadOptions(kormalt::Edition::CoP));
    const auto items = kormalt::gameconfig::collectItems(config);
    std::size_t lineBytes = 0;
    for (const std::string& line : items.lines()) {
        // Two bytes are added per line for its line end.
        lineBytes += line.size() + 2;
    }
    std::ofstream out(report);
    // First line: bytes read, files read, items, problems, 1 or 0 for mod platform rules, and the
    // list's bytes; after it comes one file path per line, joined to gamedata by main.
    out << config.bytesRead() << ' ' << config.files().size() << ' ' << items.total() << ' '
        << config.problems().size() << ' '
        << (config.rules() == kormalt::gameconfig::Rules::ModPlatform) << ' ' << lineBytes << '\n';
    for (const auto& file : config.files()) {
        out << file.path << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The benchmark runs itself again as the child, so a read has a process of its own and its
    // peak memory is not mixed with the parent's.
    if (argc == 4 && std::string(argv[1]) == "--child") {
        return childRead(argv[2], argv[3]);
    }
    int runs = 5;
    double scale = 1.0;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--scale" && i + 1 < argc) {
            scale = std::atof(argv[++i]);
        } else if (a == "--keep") {
            keep = true;
        } else {
            std::cerr << "usage: " << argv[0] << " [--runs 5] [--scale 1.0] [--keep]\n";
            return 2;
        }
    }
    // The child is found by its fixed name in the program's own folder, not through argv[0].
    const fs::path self = kormalt::platform::programFolder() / "kormalt_bench_gameconfig";
    const fs::path work =
        fs::temp_directory_path() / ("kormalt-bench-config-" + std::to_string(getpid()));
    const fs::path gamedata = work / "gamedata";
    const Generated generated = generate(gamedata, scale);
    const fs::path report = work / "report.txt";

    // One read first: it names the files the read takes in, which `cat` then reads too.
    bench::runProgramOrExit({self.string(), "--child", gamedata.string(), report.string()});
    // Only the first run's report is read; the timed runs below overwrite it without it being read
    // again.
    std::ifstream in(report);
    std::uint64_t bytesRead = 0;
    std::size_t files = 0, itemCount = 0, problems = 0, listBytes = 0;
    int platformRules = 0;
    in >> bytesRead >> files >> itemCount >> problems >> platformRules >> listBytes;
    std::vector<std::string> cat{"cat"};
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            cat.push_back((gamedata / line).string());
        }
    }
    // The untimed cat after the untimed read puts every file in the page cache, so the first timed
    // run of either side does not pay for the disk.
    bench::runProgramOrExit(cat); // both sides read from the page cache

    double readBest = 1e9, catBest = 1e9, readPeak = 0;
    // cat and the read alternate in every round; each side keeps its best time, and the read keeps
    // its highest peak.
    for (int r = 0; r < runs; ++r) {
        catBest = std::min(catBest, bench::runProgramOrExit(cat).seconds);
        const bench::Figures child =
            bench::runProgramOrExit({self.string(), "--child", gamedata.string(), report.string()});
        readBest = std::min(readBest, child.seconds);
        readPeak = std::max(readPeak, child.peakMb);
    }
    std::printf("tree: %zu files, %.1f MB generated; the read took in %zu files, %.1f MB "
                "(%s rules), %zu items, %zu problems\n",
                generated.files.size(), generated.bytes / 1e6, files, bytesRead / 1e6,
                platformRules ? "mod platform" : "stock", itemCount, problems);
    std::printf("%-28s %10s %10s %8s\n", "", "read", "cat", "ratio");
    std::printf("%-28s %10.4f %10.4f %8.2f\n", "whole process, s (best)", readBest, catBest,
                readBest / catBest);
    // The ratio is peak MB per MB read: a 120 MB peak over 40,000,000 bytes read, 38.1 MB, prints
    // 3.15.
    std::printf("%-28s %10.1f %10.1f %8.2f\n", "peak memory vs bytes read, MB", readPeak,
                bytesRead / 1048576.0, readPeak * 1048576.0 / static_cast<double>(bytesRead));
    std::printf("best of %d runs; cat: `cat` of the same %zu files to /dev/null, process start "
                "included.\n",
                runs, files);
    // Without --keep the generated tree and the report are removed; with it their folder is
    // printed.
    if (!keep) {
        fs::remove_all(work);
    } else {
        std::printf("kept: %s\n", work.string().c_str());
    }
    return 0;
}
