// Packs a generated game-like tree (about 1 GiB in 30,000 files: text that compresses, binaries
// that do not), then times unpacking the archive with the converter against `tar -xf` of a tar of
// the same tree, alternating, and prints both times, the ratio and the throughput.
//
//   converter_bench [--work <folder>] [--files N] [--mib M] [--rounds R] [--keep]
//
// The work folder (default: ./converter-bench-work) needs about five times the tree's size.

#include "../support/child_measure.hpp"
#include "../support/rng.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kormalt::bench::Rng;
using kormalt::bench::runCommand;
using kormalt::bench::settleDisk;
using kormalt::bench::shellQuoted;

namespace {

// Writes `files` files under root and returns the bytes actually written, which differ from
// `bytes` because each size is drawn at random around an average.
std::uint64_t generate(const fs::path& root, int files, std::uint64_t bytes) {
    static const char* words[] = {"inv_name", "inv_weight", "cost", "visual",    "description",
                                  "=",        "\r\n",       "[",    "]",         "stalker",
                                  "<string",  "id=",        "text", "</string>", "function",
                                  "local",    "end",        "if",   "then",      "return"};
    static const char* textExtensions[] = {".ltx", ".xml", ".script"};
    static const char* binaryExtensions[] = {".dds", ".ogg", ".ogf", ".omf"};
    // The seed is fixed rather than taken from the clock.
    Rng rng{0x9E3779B97F4A7C15ull};
    // Two thirds of the files are text and hold about 30 % of the bytes.
    const int textFiles = files * 2 / 3;
    // With 30,000 files and 1 GiB, 20,000 are text of average 16,106 bytes, and the remaining
    // bytes spread over 10,000 binaries of average 75,162 bytes.
    const std::uint64_t textAverage = bytes * 3 / 10 / std::uint64_t(textFiles);
    // main keeps files at 3 or more, so textFiles is at least 2 and files - textFiles at least 1,
    // and neither divisor is zero.
    const std::uint64_t binaryAverage =
        (bytes - textAverage * std::uint64_t(textFiles)) / std::uint64_t(files - textFiles);
    std::uint64_t total = 0;
    std::vector<char> buffer;
    for (int i = 0; i < files; ++i) {
        const bool text = i < textFiles;
        const std::uint64_t average = text ? textAverage : binaryAverage;
        // Sizes fall between a fifth of the average and 1.8 times it, with the average as the
        // mean; an average of 100 gives 20 to 180 bytes.
        const std::uint64_t size = average / 5 + rng.next() % (average * 8 / 5 + 1);
        // Files spread over 37 groups and 11 subfolders per kind; since 37 and 11 share no factor,
        // up to 407 folders get used.
        const fs::path folder = root / (text ? "config" : "textures") /
                                ("group" + std::to_string(i % 37)) /
                                ("sub" + std::to_string(i % 11));
        fs::create_directories(folder);
        const std::string name =
            "file" + std::to_string(i) + (text ? textExtensions[i % 3] : binaryExtensions[i % 4]);
        // One buffer is reused for every file; resize only changes its length, and the loops below
        // overwrite every byte up to that length.
        buffer.resize(size);
        if (text) {
            std::size_t at = 0;
            while (at < size) {
                const std::uint64_t r = rng.next();
                std::string piece = words[r % 20];
                // Each piece is one of the 20 words plus a space, and about one in three also gets
                // a number from 0 to 999; the last piece is cut off at the file's size.
                piece += (r >> 8) % 3 == 0 ? " " + std::to_string((r >> 16) % 1000) + " " : " ";
                for (char c : piece) {
                    if (at < size) {
                        buffer[at++] = c;
                    }
                }
            }
        } else {
            // Each random 64-bit value fills eight bytes, lowest byte first; the final word is
            // used only partly when the size is not a multiple of 8.
            for (std::size_t at = 0; at < size; at += 8) {
                const std::uint64_t r = rng.next();
                for (std::size_t k = 0; k < 8 && at + k < size; ++k) {
                    buffer[at + k] = char(r >> (8 * k));
                }
            }
        }
        std::ofstream(folder / name, std::ios::binary)
            .write(buffer.data(), std::streamsize(buffer.size()));
        total += size;
    }
    return total;
}

// Checks that every folder of `a` exists in `b`, that every other entry of `a` is a regular file
// in `b` with the same size, and that both hold the same number of regular files; only then does
// it compare contents with diff.
bool sameTree(const fs::path& a, const fs::path& b) {
    std::size_t count = 0;
    for (const auto& e : fs::recursive_directory_iterator(a)) {
        const fs::path other = b / e.path().lexically_relative(a);
        if (e.is_directory()) {
            if (!fs::is_directory(other)) {
                return false;
            }
            continue;
        }
        ++count;
        // A size mismatch or a missing file returns false at once, before the costlier content
        // comparison.
        if (!fs::is_regular_file(other) || fs::file_size(other) != e.file_size()) {
            return false;
        }
    }
    // Counting the files of `b` catches extra files that the walk over `a` cannot see.
    std::size_t otherCount = 0;
    for (const auto& e : fs::recursive_directory_iterator(b)) {
        otherCount += e.is_regular_file() ? 1 : 0;
    }
    // diff -rq exits with 0 only when no file differs; its output is discarded.
    return count == otherCount &&
           std::system(
               ("diff -rq " + shellQuoted(a) + " " + shellQuoted(b) + " > /dev/null").c_str()) == 0;
}

// Takes the vector by value so the caller's order is kept; with an even count this gives the upper
// of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    fs::path work = "converter-bench-work";
    int files = 30000;
    std::uint64_t mib = 1024;
    int rounds = 3;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (a == "--files" && i + 1 < argc) {
            // Fewer than 3 files would leave generate with no text or no binary files to divide
            // by.
            files = std::max(3, std::atoi(argv[++i]));
        } else if (a == "--mib" && i + 1 < argc) {
            mib = std::uint64_t(std::max(1, std::atoi(argv[++i])));
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--keep") {
            keep = true;
        } else {
            std::fprintf(stderr, "usage: converter_bench [--work <folder>] [--files N] [--mib M] "
                                 "[--rounds R] [--keep]\n");
            return 2;
        }
    }
    // The path is made absolute because it is embedded in shell commands and in the converter's
    // -dir argument.
    work = fs::absolute(work);
    const fs::path tree = work / "tree";
    const fs::path archive = work / "gamedata.db";
    const fs::path tarball = work / "tree.tar";
    // Anything left in the work folder from an earlier run is removed before generating.
    fs::remove_all(work);
    fs::create_directories(work);

    std::printf("generating %d files, %llu MiB in %s\n", files, (unsigned long long)mib,
                tree.c_str());
    const std::uint64_t bytes = generate(tree, files, mib << 20);
    std::printf("packing (converter -pack) and taring\n");
    const double packSeconds =
        runCommand(std::string("'") + CONVERTER_EXE + "' -pack " + shellQuoted(tree) +
                   " -xdb -out " + shellQuoted(archive) + " > /dev/null");
    // -C with "." stores the tree's paths relative to its root, so extracting into out-tar
    // rebuilds the same layout.
    runCommand("tar -cf " + shellQuoted(tarball) + " -C " + shellQuoted(tree) + " .");

    std::vector<double> tarTimes;
    std::vector<double> converterTimes;
    for (int r = 0; r < rounds; ++r) {
        const fs::path tarOut = work / "out-tar";
        const fs::path converterOut = work / "out-converter";
        // Each round starts from empty output folders, so both tools write every file anew instead
        // of overwriting.
        fs::remove_all(tarOut);
        fs::remove_all(converterOut);
        // tar -C needs its target folder to exist beforehand.
        fs::create_directories(tarOut);
        // Each timed command is preceded by settleDisk, so neither tool starts right after the
        // other's writes.
        settleDisk();
        tarTimes.push_back(
            runCommand("tar -xf " + shellQuoted(tarball) + " -C " + shellQuoted(tarOut)));
        settleDisk();
        // The command line the unpack driver builds: the archive's folder, a doubled separator.
        converterTimes.push_back(runCommand(std::string("'") + CONVERTER_EXE + "' -unpack " +
                                            shellQuoted(archive) + " -xdb -dir '" + work.string() +
                                            "//out-converter/' > /dev/null"));
        std::printf("round %d: tar %.2f s, converter %.2f s\n", r + 1, tarTimes.back(),
                    converterTimes.back());
    }
    // Only the last round's converter output is compared with the source tree.
    const bool same = sameTree(tree, work / "out-converter");

    const double tarTime = median(tarTimes);
    const double converterTime = median(converterTimes);
    // Throughput uses decimal megabytes, 1e6 bytes, matching the printed sizes.
    const double mb = double(bytes) / 1e6;
    std::printf("\nfiles                 %d\n", files);
    std::printf("unpacked bytes        %.1f MB\n", mb);
    std::printf("archive size          %.1f MB (packed in %.2f s)\n",
                double(fs::file_size(archive)) / 1e6, packSeconds);
    std::printf("tar -xf               %.2f s  %.0f MB/s (median of %d)\n", tarTime, mb / tarTime,
                rounds);
    std::printf("converter -unpack     %.2f s  %.0f MB/s (median of %d)\n", converterTime,
                mb / converterTime, rounds);
    std::printf("ratio converter/tar   %.2f\n", converterTime / tarTime);
    std::printf("output matches tree   %s\n", same ? "yes" : "NO");
    if (!keep) {
        fs::remove_all(work);
    }
    // A mismatched output turns the whole benchmark into a failure, even when all timings were
    // obtained.
    return same ? 0 : 1;
}
