// Packing a tree in each game's style and unpacking it with the command line the unpack driver
// builds gives the same tree back, byte for byte.
#include "converter/archive_reader.hpp"
#include "converter/chunks.hpp"
#include "converter/names.hpp"
#include "converter/reporter.hpp"
#include "converter/unpack.hpp"
#include "test_support.hpp"

#include <atomic>
#include <cstdlib>

using namespace kormalt::converter;
using namespace kormalt::converter::testing;
namespace fs = std::filesystem;

namespace {

// Fills the buffer with a xorshift32 sequence, keeping the low byte of each step, so the same size
// and seed always give the same bytes. Such output hardly compresses. The seed must be nonzero: a
// zero state stays zero and every byte would be 0.
Bytes noise(std::size_t size, std::uint32_t seed) {
    Bytes b(size);
    std::uint32_t x = seed;
    for (auto& v : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = std::uint8_t(x);
    }
    return b;
}

// Builds text from eleven fixed fragments chosen by a linear congruential step, each followed by a
// space, then cuts it to exactly size bytes. The last fragment may therefore be cut short. Equal
// seeds give equal text, which is how the tree gets identical bodies.
Bytes prose(std::size_t size, std::uint32_t seed) {
    static const char* words[] = {"stalker", "anomaly",   "artefact",   "bandit", "zone",  "= 1",
                                  "\r\n",    "[section]", "inv_weight", "cost",   "; note"};
    std::string s;
    std::uint32_t x = seed;
    while (s.size() < size) {
        x = x * 1664525u + 1013904223u;
        // The upper bits are used because the low bits of this step repeat with a short period;
        // the result is always in the range 0 to 10, indexing the eleven words.
        s += words[(x >> 16) % 11];
        s += ' ';
    }
    s.resize(size);
    return bytesOf(s);
}

// The tree every style is packed from: text that compresses and text too small to gain, binaries,
// an empty file, identical bodies, a body larger than one copy piece, a name in the game's code
// page, and an empty folder.
void makeTree(const fs::path& root) {
    writeFile(root / "config/system.ltx", prose(20000, 1));
    writeFile(root / "config/ui/ui_main.xml", prose(6000, 2));
    writeFile(root / "config/tiny.ltx", bytesOf("a = 1\r\n"));
    writeFile(root / "config/empty.ltx", {});
    writeFile(root / "scripts/_g.script", prose(9000, 3));
    writeFile(root / "scripts/copy_of_g.script", prose(9000, 3));
    writeFile(root / "textures/ui/ui_icons.dds", noise(50000, 4));
    writeFile(root / "textures/ui/same_icons.dds", noise(50000, 4));
    // That is 9 × 1048576 + 17 = 9437201 bytes, so the body ends 17 bytes into a further mebibyte
    // rather than on a round size.
    writeFile(root / "sounds/ambient/big.ogg", noise((9 << 20) + 17, 5));
    writeFile(root / fs::path(u8"мод/описание.txt"),
              bytesOf("\xCF\xF0\xE8\xE2\xE5\xF2")); // "Привет"
    // Only the folder is created, with nothing inside it, so the round trip must carry folder
    // entries as well as files.
    fs::create_directories(root / "levels/empty_folder");
}

// One packing style. flag is passed unchanged to both -pack and -unpack, header says whether a
// header chunk must be present, and key is the one the file table must decode with.
struct Style {
    const char* flag;
    bool header;
    TableKey key;
};

constexpr Style kStyles[] = {
    {"-2947ru", false, TableKey::russian},
    {"-2947ww", false, TableKey::worldwide},
    {"-xdb", true, TableKey::none},
};

// Scans the archive's chunks and returns the raw bytes of the table chunk, taken from offset up to
// offset + size. It uses EXPECT rather than ASSERT so the caller keeps running, and it returns an
// empty buffer when no table chunk is found.
Bytes tablePayloadOf(const Bytes& archive) {
    MemorySource source(archive);
    std::vector<Chunk> chunks;
    std::string error;
    EXPECT_TRUE(scanChunks(source, chunks, error)) << error;
    const auto table = findChunk(chunks, kTableChunk);
    EXPECT_TRUE(table && table->compressed);
    return table ? Bytes(archive.begin() + std::ptrdiff_t(table->offset),
                         archive.begin() + std::ptrdiff_t(table->offset + table->size))
                 : Bytes{};
}

// Linear search over the decoded entries by exact, case-sensitive name. Names are compared in the
// archive's backslash form. Returns null when nothing matches.
const TableEntry* entryNamed(const ArchiveContents& c, std::string_view name) {
    for (const auto& e : c.entries) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace

TEST(RoundTrip, EveryStylePacksAndUnpacksTheTreeByteForByte) {
    TempFolder tmp;
    makeTree(tmp / "tree");
    const auto original = snapshot(tmp / "tree");
    for (const Style& style : kStyles) {
        SCOPED_TRACE(style.flag);
        // Each style packs into its own folder, so the unpacked trees of the three styles cannot
        // mix.
        const fs::path game = tmp / (std::string("game") + style.flag);
        fs::create_directories(game);
        const fs::path archive = game / "gamedata.db0";
        const RunResult pack =
            runArgs({"-pack", (tmp / "tree").string(), style.flag, "-out", archive.string()});
        ASSERT_EQ(pack.status, 0) << pack.err;
        EXPECT_TRUE(pack.err.empty()) << pack.err;

        // The archive is what the game expects of this style.
        const Bytes bytes = readFile(archive);
        MemorySource source(bytes);
        std::vector<Chunk> chunks;
        std::string error;
        ASSERT_TRUE(scanChunks(source, chunks, error)) << error;
        EXPECT_EQ(findChunk(chunks, kHeaderChunk).has_value(), style.header);
        // The header chunk, when present, must come first; otherwise the archive must open with
        // the data chunk.
        EXPECT_EQ(chunks.front().id, style.header ? kHeaderChunk : kDataChunk);
        std::vector<TableEntry> entries;
        if (style.key != TableKey::none) {
            // For a keyed style, decoding the table without a key must fail. This shows the table
            // really is encrypted, so the keyed decode below proves something.
            EXPECT_FALSE(decodeTable(tablePayloadOf(bytes), TableKey::none, entries, error));
        }
        ASSERT_TRUE(decodeTable(tablePayloadOf(bytes), style.key, entries, error)) << error;
        ArchiveContents contents;
        // FormatFlag::unknown makes the reader work out the style from the bytes alone.
        ASSERT_TRUE(readArchive(source, FormatFlag::unknown, contents, error)) << error;
        if (style.header) {
            EXPECT_EQ(contents.headerText, "[header]\r\nauto_load = true\r\n"
                                           "entry_point = $fs_root$\\gamedata\\\r\n");
        }
        ASSERT_TRUE(contents.entries.front().isFolder());
        const auto* system = entryNamed(contents, "config\\system.ltx");
        const auto* tiny = entryNamed(contents, "config\\tiny.ltx");
        const auto* icons = entryNamed(contents, "textures\\ui\\ui_icons.dds");
        const auto* same = entryNamed(contents, "textures\\ui\\same_icons.dds");
        const auto* script = entryNamed(contents, "scripts\\_g.script");
        const auto* scriptCopy = entryNamed(contents, "scripts\\copy_of_g.script");
        ASSERT_TRUE(system && tiny && icons && same && script && scriptCopy);
        // Compression must save more than 16 bytes, not merely break even. With 20000 bytes of
        // repeating fragments it should save far more.
        EXPECT_LT(system->sizeCompressed + 16, system->sizeReal);
        // The seven-byte file is too small to gain from compression, and the noise file does not
        // compress, so both are expected to be stored as they are.
        EXPECT_TRUE(tiny->isStored());
        EXPECT_TRUE(icons->isStored());
        // Equal bodies must point at a single copy in the data.
        EXPECT_EQ(icons->ptr, same->ptr);
        EXPECT_EQ(script->ptr, scriptCopy->ptr);
        EXPECT_NE(entryNamed(contents, "\xEC\xEE\xE4\\\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5.txt"),
                  nullptr);
        // A folder entry is named with a trailing backslash.
        EXPECT_NE(entryNamed(contents, "levels\\empty_folder\\"), nullptr);

        // Unpacked as the driver asks for it: the folder of the archive, then a doubled separator.
        const RunResult unpack = runArgs(
            {"-unpack", archive.string(), style.flag, "-dir", game.string() + "//gamedataUnpack/"});
        ASSERT_EQ(unpack.status, 0) << unpack.err;
        EXPECT_TRUE(unpack.err.empty()) << unpack.err;
        EXPECT_EQ(snapshot(game / "gamedataUnpack"), original);
    }
}

// The archive is packed with the Russian key but unpacked with the worldwide flag. The unpack must
// still succeed and report which key actually read the table.
TEST(RoundTrip, OtherKeyAndNoKeyAreTriedAndTheOneThatWorkedIsNamed) {
    TempFolder tmp;
    writeFile(tmp / "tree/config/a.ltx", prose(3000, 9));
    const fs::path archive = tmp / "gamedata.db0";
    ASSERT_EQ(
        runArgs({"-pack", (tmp / "tree").string(), "-2947ru", "-out", archive.string()}).status, 0);
    const RunResult wrongFlag =
        runArgs({"-unpack", archive.string(), "-2947ww", "-dir", (tmp / "u1").string()});
    EXPECT_EQ(wrongFlag.status, 0) << wrongFlag.err;
    EXPECT_NE(wrongFlag.out.find("file table read with the Russian key"), std::string::npos)
        << wrongFlag.out;
    EXPECT_EQ(readFile(tmp / "u1/config/a.ltx"), prose(3000, 9));

    // The first game's .xdb: no header, no encryption, whatever flag the user gave.
    ArchiveBuilder plain;
    plain.addFile("config\\b.ltx", prose(2000, 7), true);
    writeFile(tmp / "mod.xdb0", plain.build());
    const RunResult xdb =
        runArgs({"-unpack", (tmp / "mod.xdb0").string(), "-2947ru", "-dir", (tmp / "u2").string()});
    EXPECT_EQ(xdb.status, 0) << xdb.err;
    EXPECT_NE(xdb.out.find("file table read without a key"), std::string::npos) << xdb.out;
    EXPECT_EQ(readFile(tmp / "u2/config/b.ltx"), prose(2000, 7));
}

TEST(RoundTrip, EntryPointOfACompressedHeaderPlacesTheFiles) {
    TempFolder tmp;
    ArchiveBuilder b;
    b.header = "[header]\r\nauto_load = false\r\nlevel_name = mp_pool\r\n"
               "entry_point = $game_levels$\\mp_pool\\\r\n";
    b.compressHeader = true;
    b.addFolder("textures\\");
    b.addFile("level.ltx", prose(500, 1), true);
    b.addFile("textures\\t.dds", noise(100, 2));
    b.addFile("Textures\\Upper.DDS", noise(100, 3));
    writeFile(tmp / "mp_pool.db", b.build());
    const RunResult r =
        runArgs({"-unpack", (tmp / "mp_pool.db").string(), "-xdb", "-dir", (tmp / "out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(snapshot(tmp / "out"),
              (std::map<std::string, Bytes>{{"levels/", {}},
                                            {"levels/mp_pool/", {}},
                                            {"levels/mp_pool/level.ltx", prose(500, 1)},
                                            {"levels/mp_pool/textures/", {}},
                                            {"levels/mp_pool/textures/t.dds", noise(100, 2)},
                                            {"levels/mp_pool/textures/upper.dds", noise(100, 3)}}));
}

// Both archives are given on one command line, and the later one wins for a name they share. A
// file that only the earlier archive holds is still written.
TEST(RoundTrip, LaterArchivesOfOneRunReplaceFilesOfEarlierOnes) {
    TempFolder tmp;
    ArchiveBuilder first;
    first.addFile("config\\a.ltx", bytesOf("old"));
    first.addFile("config\\only_first.ltx", bytesOf("kept"));
    ArchiveBuilder second;
    second.addFile("config\\a.ltx", bytesOf("new"));
    writeFile(tmp / "gamedata.db0", first.build());
    writeFile(tmp / "gamedata.db1", second.build());
    const RunResult r =
        runArgs({"-unpack", (tmp / "gamedata.db0").string(), (tmp / "gamedata.db1").string(),
                 "-xdb", "-dir", (tmp / "out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(tmp / "out/config/a.ltx"), bytesOf("new"));
    EXPECT_EQ(readFile(tmp / "out/config/only_first.ltx"), bytesOf("kept"));
}

// Checks the -only filter: the option is accepted in upper case, and a prefix may end in a
// backslash, a slash or nothing. The configs.db entry point puts its files under config/, while
// the mixed.db entry point gamedata puts its files at the output root.
TEST(RoundTrip, OnlyWritesTheEntriesBelowTheFoldersNamedAndCountsThemAlone) {
    TempFolder tmp;
    ArchiveBuilder configs;
    configs.header = "[header]\r\nentry_point = $game_config$\\\r\n";
    configs.addFolder("weapons\\");
    configs.addFile("system.ltx", bytesOf("root"), true);
    configs.addFile("weapons\\w_ak.ltx", bytesOf("ak"));
    ArchiveBuilder mixed;
    mixed.header = "[header]\r\nentry_point = gamedata\r\n";
    mixed.addFolder("textures\\");
    mixed.addFile("textures\\a.dds", noise(300, 1));
    mixed.addFile("Scripts\\Menu.script", bytesOf("menu"));
    mixed.addFile("configs\\ui\\x.xml", bytesOf("xml"));
    // configsx shares the letters of configs but is a different folder, so it must be left out;
    // sounds\scripts is left out because matching starts at the top folder.
    mixed.addFile("configsx\\trap.ltx", bytesOf("not below configs"));
    mixed.addFile("sounds\\scripts\\s.ogg", noise(10, 2));
    writeFile(tmp / "configs.db", configs.build());
    writeFile(tmp / "mixed.db", mixed.build());
    const RunResult r = runArgs(
        {"-unpack", (tmp / "configs.db").string(), (tmp / "mixed.db").string(), "-xdb", "-dir",
         (tmp / "out").string(), "-only", "config\\", "-only", "configs/", "-ONLY", "scripts"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(snapshot(tmp / "out"),
              (std::map<std::string, Bytes>{{"config/", {}},
                                            {"config/system.ltx", bytesOf("root")},
                                            {"config/weapons/", {}},
                                            {"config/weapons/w_ak.ltx", bytesOf("ak")},
                                            {"configs/", {}},
                                            {"configs/ui/", {}},
                                            {"configs/ui/x.xml", bytesOf("xml")},
                                            {"scripts/", {}},
                                            {"scripts/menu.script", bytesOf("menu")}}));
    // Each archive here has exactly two matching files. "progress 2 2" shows the total counts only
    // the entries that pass the filter, not all six entries of mixed.db.
    EXPECT_NE(r.out.find("progress 2 2"), std::string::npos) << r.out;
    // -only applies to unpacking alone; with -pack it is a usage error, and status 3 is the same
    // status the wrong lines below get.
    EXPECT_EQ(runArgs({"-pack", tmp.path().string(), "-xdb", "-out", (tmp / "x.db").string(),
                       "-only", "configs"})
                  .status,
              3);
}

TEST(RoundTrip, ProgressLinesCountFilesEveryFewHundredAndEndAtTheTotal) {
    TempFolder tmp;
    ArchiveBuilder b;
    b.header = "[header]\r\nentry_point = gamedata\r\n";
    b.addFolder("many\\");
    for (int i = 0; i < 600; ++i) {
        b.addFile("many\\f" + std::to_string(i) + ".txt", bytesOf(std::to_string(i)));
    }
    writeFile(tmp / "a.db", b.build());
    const RunResult r = runArgs({"-unpack", (tmp / "a.db").string(), "-xdb", "-dir",
                                 (tmp / "out").string(), "-threads", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> progress;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("progress ", 0) == 0) {
            progress.push_back(line);
        }
    }
    // With 600 files, progress is reported at 0, then at each multiple of 256 (256, 512), then
    // once at the total. Using two threads must not change these lines.
    EXPECT_EQ(progress, (std::vector<std::string>{"progress 0 600", "progress 256 600",
                                                  "progress 512 600", "progress 600 600"}));
    EXPECT_EQ(readFile(tmp / "out/many/f599.txt"), bytesOf("599"));
}

// A program that does the converter's work in its own process gets the very lines the program
// writes, one call each, and can stop it between two files.
TEST(RoundTrip, InProcessRunsGiveTheProgramsLinesAndStopBetweenFiles) {
    TempFolder tmp;
    ArchiveBuilder b;
    b.header = "[header]\r\nentry_point = gamedata\r\n";
    for (int i = 0; i < 300; ++i) {
        b.addFile("scripts\\s" + std::to_string(i) + ".script", prose(100 + i, 7u), i % 2 == 0);
    }
    // addFile returns the entry's index, and record() gives access to that entry's table record.
    const std::size_t wrongSum = b.addFile("scripts\\sum.script", bytesOf("short"));
    // Flipping the lowest bit of the stored checksum makes this one file fail its check.
    b.record(wrongSum).crc ^= 1; // a warning on standard error too
    writeFile(tmp / "a.db", b.build());
    // Both runs get the same arguments apart from the output folder, so their output differs only
    // in that path.
    const auto args = [&](const char* out) {
        return std::vector<std::string>{"-unpack", (tmp / "a.db").string(), "-xdb",
                                        "-dir",    (tmp / out).string(),    "-threads",
                                        "1"};
    };
    const RunResult program = runArgs(args("by-program"));
    ASSERT_EQ(program.status, 0) << program.err;

    std::string out;
    std::string err;
    // Collects the reporter's lines, sending error lines to err and the others to out, with one
    // newline after each so the result matches the child's stdout and stderr.
    Reporter lines([&](std::string_view line, bool isError) {
        (isError ? err : out).append(line).push_back('\n');
    });
    ASSERT_EQ(runConverter(args("in-process"), lines), 0) << err;
    const std::string folderOf = (tmp / "by-program").string();
    const std::string folderHere = (tmp / "in-process").string();
    // The child's output names its own folder, so that path is swapped for the in-process folder
    // before comparing. The search resumes just past each inserted path, so it never rescans the
    // text it just inserted.
    std::string expected = program.out;
    for (std::size_t at = expected.find(folderOf); at != std::string::npos;
         at = expected.find(folderOf, at + folderHere.size())) {
        expected.replace(at, folderOf.size(), folderHere);
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(err, program.err);
    EXPECT_NE(err.find("warning: "), std::string::npos);
    EXPECT_EQ(snapshot(tmp / "in-process"), snapshot(tmp / "by-program"));

    // The stop is seen before the next file is begun; what was written is whole.
    std::atomic<bool> stop{false};
    std::size_t progressLines = 0;
    Reporter stopping([&](std::string_view line, bool) {
        // There are 300 scripts plus sum.script, 301 files in all. The second progress line is
        // therefore "progress 256 301", the point where the stop is requested.
        if (line.rfind("progress ", 0) == 0 && ++progressLines == 2) {
            stop.store(true); // at 256 of 301
        }
    });
    EXPECT_EQ(runConverter(args("stopped"), stopping, &stop), kExitStopped);
    std::size_t written = 0;
    for (const auto& [name, bytes] : snapshot(tmp / "stopped")) {
        if (name.back() != '/') {
            ++written;
            // Each file that was written must be complete and equal to the one the full run wrote.
            EXPECT_EQ(bytes, readFile(tmp / "by-program" / name)) << name;
        }
    }
    // The stop takes effect only between files, so at least the 256 files already counted exist,
    // but not all 301.
    EXPECT_GE(written, 256u);
    EXPECT_LT(written, 301u);
    EXPECT_EQ(leftoverTemporaryFiles(tmp.path()), std::vector<std::string>{});
}

TEST(RoundTrip, PackRefusesTreesTheGameCannotHoldAndWritesNothing) {
    TempFolder tmp;
    // Windows itself cannot hold two names that differ only in case, nor a file named "con".
    const bool windows = fs::path::preferred_separator == '\\';
    if (!windows) {
        writeFile(tmp / "tree/config/A.ltx", bytesOf("1"));
        writeFile(tmp / "tree/config/a.ltx", bytesOf("2"));
        writeFile(tmp / "tree/con.txt", bytesOf("3"));
    }
    // This name cannot be written in the game's code page, so the pack fails on every platform.
    writeFile(tmp / "tree" / fs::path(u8"日本.txt"), bytesOf("4"));
    const RunResult r =
        runArgs({"-pack", (tmp / "tree").string(), "-xdb", "-out", (tmp / "out.db").string()});
    // Pack reports every problem together and exits with status 1. Neither the archive nor its
    // .part file may be left behind.
    EXPECT_EQ(r.status, 1);
    if (!windows) {
        EXPECT_NE(r.err.find("differs only in case"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("con.txt: Windows device name"), std::string::npos) << r.err;
    }
    EXPECT_NE(r.err.find("code page"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(tmp / "out.db"));
    EXPECT_FALSE(fs::exists(tmp / "out.db.part"));
}

TEST(RoundTrip, PackingIntoTheFolderItselfLeavesTheArchiveOut) {
    TempFolder tmp;
    writeFile(tmp / "tree/a.ltx", prose(100, 1));
    // The archive is written inside the very folder being packed.
    const fs::path archive = tmp / "tree/mod.xdb";
    ASSERT_EQ(runArgs({"-pack", (tmp / "tree").string(), "-xdb", "-out", archive.string()}).status,
              0);
    // A second pack over the first must not take the first archive in.
    ASSERT_EQ(runArgs({"-pack", (tmp / "tree").string(), "-xdb", "-out", archive.string()}).status,
              0);
    const RunResult r =
        runArgs({"-unpack", archive.string(), "-xdb", "-dir", (tmp / "out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only a.ltx comes back; the archive left by the first pack must not appear inside the second.
    EXPECT_EQ(snapshot(tmp / "out"), (std::map<std::string, Bytes>{{"a.ltx", prose(100, 1)}}));
}

TEST(CommandLineUse, HelpAndWrongLines) {
    const RunResult help = runArgs({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("-unpack"), std::string::npos);
    EXPECT_NE(help.out.find("progress <done> <total>"), std::string::npos);
    // Wrong lines tested: a missing archive, a missing -dir, a missing style flag, two style
    // flags, an unknown option, and zero threads. Each must give status 3 and exactly one line on
    // standard error.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"-unpack"},
                                               {"-unpack", "a.db", "-xdb"},
                                               {"-pack", "tree", "-out", "a.db"},
                                               {"-unpack", "a.db", "-xdb", "-2947ru", "-dir", "x"},
                                               {"-frobnicate"},
                                               {"-unpack", "a.db", "-dir", "x", "-threads", "0"}}) {
        const RunResult r = runArgs(args);
        EXPECT_EQ(r.status, 3) << args.front();
        EXPECT_EQ(r.errLines().size(), 1u) << r.err;
    }
}

#ifdef CONVERTER_EXE
// cmd.exe drops the first and the last quote of a line that starts with one; a pair around the
// whole line keeps the program's own quotes.
std::string shellLine(const std::string& line) {
    // Wrapping the whole line in one more pair of quotes is done only on Windows; elsewhere the
    // line passes through unchanged.
    return fs::path::preferred_separator == '\\' ? "\"" + line + "\"" : line;
}

// std::system with a UTF-8 line: on Windows the narrow call would hand it over in the ANSI code
// page, which may lack letters of the folders' names.
int runShell(const std::string& line) {
#ifdef _WIN32
    // The UTF-8 bytes are reinterpreted as char8_t so that fs::path converts them to the wide
    // string that _wsystem expects.
    const std::u8string utf8(reinterpret_cast<const char8_t*>(line.data()), line.size());
    return _wsystem(fs::path(utf8).wstring().c_str());
#else
    return std::system(line.c_str());
#endif
}

// Runs the built program through the shell in a folder whose name contains a space. It must unpack
// into the driver's doubled-separator folder, and must report a missing archive with a nonzero
// status and an error line.
TEST(CommandLineUse, TheProgramItselfUnpacksAndReportsItsStatus) {
    TempFolder tmp;
    ArchiveBuilder b;
    b.addFile("config\\a.ltx", prose(1000, 3), true);
    fs::create_directories(tmp / "My Games");
    writeFile(tmp / "My Games/gamedata.db0", b.build());
    const std::string exe = CONVERTER_EXE;
    const std::string game = (tmp / "My Games").string();
    // Every path is quoted because "My Games" contains a space. Both output streams go to out.txt
    // so the test's own output stays quiet.
    const std::string line = "\"" + exe + "\" -unpack \"" + game + "/gamedata.db0\" -xdb -dir \"" +
                             game + "//gamedataUnpack/\" > \"" + (tmp / "out.txt").string() +
                             "\" 2>&1";
    EXPECT_EQ(runShell(shellLine(line)), 0);
    EXPECT_EQ(readFile(tmp / "My Games/gamedataUnpack/config/a.ltx"), prose(1000, 3));
    const std::string missing = "\"" + exe + "\" -unpack \"" + game + "/none.db0\" -xdb -dir \"" +
                                game + "/x\" 2> \"" + (tmp / "err.txt").string() + "\"";
    const int status = runShell(shellLine(missing));
    EXPECT_NE(status, 0);
    const Bytes err = readFile(tmp / "err.txt");
    EXPECT_NE(std::string(err.begin(), err.end()).find("error: cannot open the archive"),
              std::string::npos);
}
#endif
