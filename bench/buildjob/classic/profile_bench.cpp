// Reading a filter profile with many masks: the time readFilterProfile takes for profiles of
// 1,000 to 32,000 keys in one section, and the time per key.
//
//   kormalt_bench_profile [--keys 1000,8000,32000]

#include "buildjob/classic/classic_list.hpp"
#include "platform/platform.hpp"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    std::vector<int> counts{1000, 8000, 32000};
    // The key list is read only when --keys is the sole option pair; std::stoi throws on an item
    // that is not a number.
    if (argc == 3 && std::string(argv[1]) == "--keys") {
        counts.clear();
        std::stringstream list(argv[2]);
        for (std::string item; std::getline(list, item, ',');) {
            counts.push_back(std::stoi(item));
        }
    }
    const fs::path folder = fs::temp_directory_path() / "kormalt-bench-profile";
    fs::create_directories(folder);
    std::printf("%8s %12s %12s\n", "keys", "total ms", "us per key");
    for (int count : counts) {
        // One [wpn] section with keys 1 to count and CRLF line ends; count 2 gives "1=wpn_mask_1"
        // and "2=wpn_mask_2".
        std::string text = "[wpn]\r\n";
        for (int i = 1; i <= count; ++i) {
            text += std::to_string(i) + "=wpn_mask_" + std::to_string(i) + "\r\n";
        }
        const fs::path file = folder / "config_cop.ini";
        // The same file is rewritten for each count, and the writing stays outside the timed span.
        kormalt::platform::writeFileBytes(file, text);
        const auto start = Clock::now();
        const auto profile = kormalt::classic::readFilterProfile(file);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Each generated key must come back as one mask; otherwise the benchmark stops with status
        // 1 before printing that row.
        if (static_cast<int>(profile.wpn.size()) != count) {
            std::fprintf(stderr, "read %zu masks of %d\n", profile.wpn.size(), count);
            return 1;
        }
        // Time per key in microseconds: 8,000 keys read in 40 ms print 5.00.
        std::printf("%8d %12.1f %12.2f\n", count, ms, ms * 1000.0 / count);
    }
    // The folder holds only the one profile file, so removing it leaves nothing behind.
    fs::remove_all(folder);
    return 0;
}
