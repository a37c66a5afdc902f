// Time and peak memory of the converter on hostile tables of growing size, to show that both
// grow in proportion to the table: deep names in many folders (their top folders blocked by
// files, so that the figures are the plan's and not the disk's), and names longer than the
// system's path limit. Each run is the program itself in a process of its own.
//
//   converter_plan_bench [--work <folder>] [--largest-mib M]

#include "../support/child_measure.hpp"
#include "converter/chunks.hpp"
#include "converter/file_table.hpp"
#include "converter/lzhuf.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kormalt::converter::Bytes;

namespace {

void writeArchive(const fs::path& path, const std::vector<kormalt::converter::TableEntry>& table,
                  std::size_t& tableBytes) {
    using namespace kormalt::converter;
    const Bytes raw = serializeFileTable(table);
    tableBytes = raw.size();
    const Bytes payload = lzhufEncode(raw);
    Bytes out;
    appendU32(out, kDataChunk);
    appendU32(out, 0);
    appendU32(out, kTableChunk | kCompressedFlag);
    appendU32(out, std::uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

// Entries of 1,900 nested folders below a top folder of their own, about 3.8 KB each.
std::vector<kormalt::converter::TableEntry> deepNames(std::size_t bytes, const fs::path& out) {
    std::string chain;
    for (int d = 0; d < 1900; ++d) {
        chain += "a\\";
    }
    std::vector<kormalt::converter::TableEntry> table;
    for (std::size_t total = 0; total < bytes;) {
        const std::string top = "top" + std::to_string(table.size());
        table.push_back({top + "\\" + chain + "f.txt", 0, 0, 0, 0});
        total += table.back().name.size() + 18;
        std::ofstream(out / top) << "in the way";
    }
    return table;
}

// Entries whose names are 60,000 characters long.
std::vector<kormalt::converter::TableEntry> overlongNames(std::size_t bytes) {
    std::string name;
    while (name.size() < 60000) {
        name += "b\\";
    }
    std::vector<kormalt::converter::TableEntry> table;
    for (std::size_t total = 0; total < bytes; total += name.size() + 18) {
        table.push_back({name + std::to_string(table.size()), 0, 0, 0, 0});
    }
    return table;
}

} // namespace

int main(int argc, char** argv) {
    fs::path work = "converter-plan-bench-work";
    std::size_t largestMib = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (a == "--largest-mib" && i + 1 < argc) {
            largestMib = std::size_t(std::max(1, std::atoi(argv[++i])));
        } else {
            std::fprintf(stderr, "usage: converter_plan_bench [--work <folder>] "
                                 "[--largest-mib M]\n");
            return 2;
        }
    }
    std::printf("%-10s %12s %10s %10s %10s %8s\n", "names", "table bytes", "entries", "seconds",
                "peak MiB", "status");
    for (const char* shape : {"deep", "overlong"}) {
        for (std::size_t kib = 64; kib <= largestMib * 1024; kib *= 4) {
            fs::remove_all(work);
            fs::create_directories(work / "out");
            const auto table = std::string(shape) == "deep" ? deepNames(kib << 10, work / "out")
                                                            : overlongNames(kib << 10);
            std::size_t tableBytes = 0;
            writeArchive(work / "hostile.db", table, tableBytes);
            const kormalt::bench::Figures f = kormalt::bench::runProgram(
                {CONVERTER_EXE, "-unpack", (work / "hostile.db").string(), "-xdb", "-dir",
                 (work / "out").string(), "-threads", "1"},
                true);
            std::printf("%-10s %12zu %10zu %10.3f %10.1f %8d\n", shape, tableBytes, table.size(),
                        f.seconds, f.peakMb, f.exitCode);
            std::fflush(stdout);
        }
    }
    fs::remove_all(work);
    return 0;
}
