// Whole-or-nothing writes on every system: a target holds its old bytes or all of the new ones,
// a link at the target is replaced and never written through, what is no file is refused before
// anything is written, and no temporary file stays behind after a failure.

#include "platform/platform.hpp"
#include "support/file_errors.hpp"
#include "support/files.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using kormalt::testing::fileErrorOf;
using kormalt::testing::readFile;
using kormalt::testing::TempFolder;
using platform::FileFault;

void put(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted: what a write leaves there, temporary files included.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(platform::pathToUtf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string created(const fs::path& path) {
    return "Cannot create file \"" + platform::pathToUtf8(path) + "\". ";
}

class SafeWrite : public ::testing::Test {
protected:
    void TearDown() override { platform::clearWriteFaultsForTests(); }
    fs::path in(std::string_view name) const {
        return m_temp.path() / platform::pathFromUtf8(name);
    }
    TempFolder m_temp;
};

TEST_F(SafeWrite, ReplacesTheFileAndTellsWhatItWrote) {
    const fs::path target = in("список спавна.ltx");
    put(target, "an older and much longer content of the file");
    const std::string bytes("a\r\nb\0\xFF", 6);
    const platform::WrittenFile written = platform::writeFileWhole(target, bytes);
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(written.path, target);
    EXPECT_EQ(written.size, bytes.size());
    EXPECT_EQ(written.sha256, platform::sha256Hex(bytes));
    EXPECT_NE(written.fileNumber, 0u);
    EXPECT_EQ(namesIn(m_temp.path()), std::vector<std::string>{"список спавна.ltx"});

    // The older entry point writes the same way.
    platform::writeFileBytes(target, "second");
    EXPECT_EQ(readFile(target), "second");
    EXPECT_EQ(namesIn(m_temp.path()).size(), 1u);
}

TEST_F(SafeWrite, StreamingWriterTouchesTheTargetOnlyAtCommit) {
    const fs::path target = in("gamedata.db0");
    put(target, "old");
    {
        platform::FileWriter writer(target);
        writer.write("first piece, ");
        writer.write("");
        writer.write("second piece");
        EXPECT_EQ(writer.bytesWritten(), 25u);
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(namesIn(m_temp.path()).size(), 2u) << "the temporary file sits beside it";
        const auto names = namesIn(m_temp.path());
        EXPECT_TRUE(platform::isWriterTemporaryName(names[0]) ||
                    platform::isWriterTemporaryName(names[1]));
        const platform::WrittenFile written = writer.commit();
        EXPECT_EQ(written.sha256, platform::sha256Hex("first piece, second piece"));
        EXPECT_THROW(writer.write("more"), std::logic_error);
    }
    EXPECT_EQ(readFile(target), "first piece, second piece");
    EXPECT_EQ(namesIn(m_temp.path()), std::vector<std::string>{"gamedata.db0"});
}

TEST_F(SafeWrite, AWriterLeftWithoutCommitLeavesNothingBehind) {
    const fs::path target = in("spawn_list.ltx");
    put(target, "old");
    {
        platform::FileWriter dropped(target);
        dropped.write("new but never committed");
    }
    platform::FileWriter abandoned(in("fresh.ltx"));
    abandoned.write("x");
    abandoned.abandon();
    abandoned.abandon();
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(namesIn(m_temp.path()), std::vector<std::string>{"spawn_list.ltx"});
}

TEST_F(SafeWrite, AHardLinkAtTheTargetIsReplacedNotWrittenThrough) {
    const fs::path outside = in("outside.txt");
    put(outside, "the player's own file");
    const fs::path folder = in("out");
    fs::create_directory(folder);
    const fs::path target = folder / "spawn_list.ltx";
    fs::create_hard_link(outside, target);
    platform::writeFileWhole(target, "the new list");
    EXPECT_EQ(readFile(target), "the new list");
    EXPECT_EQ(readFile(outside), "the player's own file");
    EXPECT_EQ(fs::hard_link_count(outside), 1u);
}

TEST_F(SafeWrite, ASymbolicLinkAtTheTargetIsReplacedNotFollowed) {
    const fs::path outside = in("outside.txt");
    put(outside, "the player's own file");
    const fs::path folder = in("out");
    fs::create_directory(folder);
    const fs::path target = folder / "spawn_list.ltx";
    if (!kormalt::testing::makeFileSymlink(outside, target)) {
        GTEST_SKIP() << "this system does not let the test make symbolic links";
    }
    platform::writeFileWhole(target, "the new list");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
    EXPECT_EQ(readFile(target), "the new list");
    EXPECT_EQ(readFile(outside), "the player's own file");
}

TEST_F(SafeWrite, AFolderAtTheTargetIsRefusedBeforeAnythingIsWritten) {
    const fs::path target = in("scripts");
    fs::create_directory(target);
    const auto error = fileErrorOf([&] { platform::writeFileWhole(target, "x"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault(), FileFault::IsAFolder);
    EXPECT_EQ(error->operation(), platform::FileOperation::Write);
    EXPECT_EQ(error->what(), created(target) + "Is a directory");
    EXPECT_EQ(error->russianText(), "Не удалось записать файл \"" + platform::pathToUtf8(target) +
                                        "\": это папка, а не файл.");
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(namesIn(m_temp.path()), std::vector<std::string>{"scripts"});
}

TEST_F(SafeWrite, AMissingFolderIsNamedInBothLanguages) {
    const fs::path target = in("none") / "f.ltx";
    const auto error = fileErrorOf([&] { platform::writeFileBytes(target, "x"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault(), FileFault::NotFound);
    EXPECT_EQ(std::string(error->what()).rfind(created(target), 0), 0u) << error->what();
    EXPECT_EQ(error->russianText(), "Не удалось записать файл \"" + platform::pathToUtf8(target) +
                                        "\": нет такого файла или папки.");
    EXPECT_FALSE(fs::exists(in("none")));
}

// Each fault as a full disk, a cut write or a failed rename shows it: the old content stays,
// no temporary file is left, and the error names the target and the cause.
TEST_F(SafeWrite, InjectedFaultsLeaveTheTargetAsItWas) {
    struct Case {
        const char* name;
        platform::WriteFaults faults;
        FileFault expected;
    };
    platform::WriteFaults noSpaceAtOnce;
    noSpaceAtOnce.failAfterBytes = 0;
    platform::WriteFaults noSpaceMidway;
    noSpaceMidway.failAfterBytes = 1000;
    platform::WriteFaults cutShortMidway;
    cutShortMidway.shortWrites = true;
    cutShortMidway.failAfterBytes = 77;
    platform::WriteFaults readOnlyMidway;
    readOnlyMidway.failAfterBytes = 5;
    readOnlyMidway.failAs = FileFault::ReadOnlyFileSystem;
    platform::WriteFaults failedFlush;
    failedFlush.failFlush = true;
    platform::WriteFaults failedRename;
    failedRename.failRename = true;
    const Case cases[] = {
        {"no space at the first byte", noSpaceAtOnce, FileFault::NoSpace},
        {"no space after 1000 bytes", noSpaceMidway, FileFault::NoSpace},
        {"short writes, then no space", cutShortMidway, FileFault::NoSpace},
        {"read-only after 5 bytes", readOnlyMidway, FileFault::ReadOnlyFileSystem},
        {"failed flush", failedFlush, FileFault::Other},
        {"failed rename", failedRename, FileFault::NoPermission},
    };
    const std::string old = "the old list, whole";
    const std::string bytes(4000, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = in("spawn_list.ltx");
        put(target, old);
        platform::setWriteFaultsForTests(c.faults);
        const auto error = fileErrorOf([&] { platform::writeFileWhole(target, bytes); });
        platform::clearWriteFaultsForTests();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->fault(), c.expected);
        EXPECT_EQ(std::string(error->what()).rfind(created(target), 0), 0u) << error->what();
        EXPECT_GT(std::string(error->what()).size(), created(target).size());
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(namesIn(m_temp.path()), std::vector<std::string>{"spawn_list.ltx"});
    }
}

TEST_F(SafeWrite, ShortWritesStillGiveTheWholeFile) {
    platform::WriteFaults faults;
    faults.shortWrites = true;
    platform::setWriteFaultsForTests(faults);
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes.push_back(static_cast<char>(i * 7));
    }
    const fs::path target = in("unpacked.xml");
    platform::FileWriter writer(target);
    writer.write(bytes.substr(0, 1234));
    writer.write(bytes.substr(1234));
    const auto written = writer.commit();
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(written.sha256, platform::sha256Hex(bytes));
}

// A deferred write skips only the flush: with flushing made to fail, it still succeeds, and a
// failure in the writing itself still leaves the old file.
TEST_F(SafeWrite, DeferredWritesSkipOnlyTheFlush) {
    const fs::path target = in("gamedata/textures/a.dds");
    fs::create_directories(target.parent_path());
    platform::WriteFaults faults;
    faults.failFlush = true;
    platform::setWriteFaultsForTests(faults);
    EXPECT_TRUE(fileErrorOf([&] { platform::writeFileWhole(target, "flushed"); }));
    EXPECT_FALSE(fs::exists(target));
    platform::writeFileWhole(target, "deferred", platform::FileWriter::Durability::Deferred);
    EXPECT_EQ(readFile(target), "deferred");

    faults.failAfterBytes = 3;
    platform::setWriteFaultsForTests(faults);
    EXPECT_TRUE(fileErrorOf([&] {
        platform::writeFileWhole(target, "cut short", platform::FileWriter::Durability::Deferred);
    }));
    EXPECT_EQ(readFile(target), "deferred");
    EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"a.dds"});
}

// In a folder the program has just made (the unpack's case), where the system can, the file has
// no name at all until it is complete; it still appears whole or not at all, leaves nothing
// behind when it fails, and replaces what came to its name after all.
TEST_F(SafeWrite, AFileInAFolderJustMadeAppearsWholeAtCommitOnly) {
    const fs::path folder = in("gamedataUnpack/configs");
    fs::create_directories(folder);
    platform::FileWriter::Options options;
    options.durability = platform::FileWriter::Durability::Deferred;
    options.folderIsNew = true;
    const fs::path target = folder / "system.ltx";
    {
        platform::FileWriter writer(target, options);
        writer.write("first, ");
        writer.write("second");
        EXPECT_FALSE(fs::exists(target));
        const platform::WrittenFile written = writer.commit();
        EXPECT_EQ(written.sha256, platform::sha256Hex("first, second"));
        EXPECT_NE(written.fileNumber, 0u);
    }
    EXPECT_EQ(readFile(target), "first, second");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"system.ltx"});

    {
        platform::FileWriter dropped(folder / "dropped.ltx", options);
        dropped.write("never committed");
    }
    platform::WriteFaults faults;
    faults.failRename = true;
    platform::setWriteFaultsForTests(faults);
    EXPECT_TRUE(fileErrorOf([&] {
        platform::FileWriter failing(folder / "failing.ltx", options);
        failing.write("never named");
        failing.commit();
    }));
    platform::clearWriteFaultsForTests();
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"system.ltx"});

    // The caller was wrong about the folder: the file there is replaced as by any other write.
    platform::FileWriter again(target, options);
    again.write("replaced");
    again.commit();
    EXPECT_EQ(readFile(target), "replaced");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"system.ltx"});
}

TEST_F(SafeWrite, AFailedStreamingWriteEndsTheWriter) {
    platform::WriteFaults faults;
    faults.failAfterBytes = 10;
    platform::setWriteFaultsForTests(faults);
    const fs::path target = in("gamedata.db1");
    platform::FileWriter writer(target);
    writer.write("0123456789");
    EXPECT_THROW(writer.write("x"), platform::FileError);
    EXPECT_THROW(writer.commit(), std::logic_error);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(m_temp.path()));
}

TEST_F(SafeWrite, CreateNewNeverReplacesAnything) {
    const fs::path taken = in("converter.exe");
    put(taken, "the player's own converter");
    const auto refused = fileErrorOf([&] { platform::writeNewFile(taken, "ours"); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->fault(), FileFault::AlreadyExists);
    EXPECT_EQ(readFile(taken), "the player's own converter");

    const fs::path folder = in("folder.exe");
    fs::create_directory(folder);
    EXPECT_TRUE(fileErrorOf([&] { platform::writeNewFile(folder, "ours"); }));

    // A name taken after the writer started: the file put there meanwhile stays.
    const fs::path raced = in("converter-1.exe");
    platform::FileWriter writer(raced, platform::FileWriter::Mode::CreateNew);
    writer.write("ours");
    put(raced, "someone else's");
    const auto lost = fileErrorOf([&] { writer.commit(); });
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->fault(), FileFault::AlreadyExists);
    EXPECT_EQ(readFile(raced), "someone else's");

    const fs::path free = in("converter-2.exe");
    const platform::WrittenFile written = platform::writeNewFile(free, "ours");
    EXPECT_EQ(readFile(free), "ours");
    EXPECT_EQ(written.sha256, platform::sha256Hex("ours"));
    EXPECT_EQ(namesIn(m_temp.path()),
              (std::vector<std::string>{"converter-1.exe", "converter-2.exe", "converter.exe",
                                        "folder.exe"}));
}

TEST_F(SafeWrite, RemovalTakesOnlyTheVeryFileThatWasWritten) {
    const std::string bytes = "the carried converter";
    // Ours and untouched: removed; then there is nothing left to remove.
    const auto ours = platform::writeNewFile(in("converter.exe"), bytes);
    EXPECT_EQ(platform::removeWrittenFile(ours), platform::RemoveOutcome::Removed);
    EXPECT_FALSE(fs::exists(ours.path));
    EXPECT_EQ(platform::removeWrittenFile(ours), platform::RemoveOutcome::Missing);

    // A copy of the same bytes put under the name, with its own time as copies keep it: not the
    // file we wrote, even where the system hands the freed file number to the copy.
    const auto replaced = platform::writeNewFile(in("converter.exe"), bytes);
    fs::remove(replaced.path);
    put(replaced.path, bytes);
    fs::last_write_time(replaced.path, fs::last_write_time(replaced.path) - std::chrono::hours(1));
    EXPECT_EQ(platform::removeWrittenFile(replaced), platform::RemoveOutcome::Different);
    EXPECT_EQ(readFile(replaced.path), bytes);
    fs::remove(replaced.path);

    // The same file, changed in place.
    const auto changed = platform::writeNewFile(in("converter.exe"), bytes);
    {
        std::fstream edit(changed.path, std::ios::in | std::ios::out | std::ios::binary);
        edit.seekp(0);
        edit.put('T');
    }
    EXPECT_EQ(platform::removeWrittenFile(changed), platform::RemoveOutcome::Different);
    EXPECT_EQ(readFile(changed.path), "The carried converter");

    // A folder in its place.
    fs::remove(changed.path);
    fs::create_directory(changed.path);
    EXPECT_EQ(platform::removeWrittenFile(changed), platform::RemoveOutcome::Different);
    EXPECT_TRUE(fs::is_directory(changed.path));
}

TEST_F(SafeWrite, RemovalByHashKeepsAnyOtherContent) {
    const fs::path file = in("ui_main_menu.script");
    put(file, "a mod's own menu");
    EXPECT_EQ(platform::removeFileWithHash(file, platform::sha256Hex("our menu")),
              platform::RemoveOutcome::Different);
    EXPECT_EQ(readFile(file), "a mod's own menu");
    std::string upper = platform::sha256Hex("a mod's own menu");
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(platform::removeFileWithHash(file, upper), platform::RemoveOutcome::Removed);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(platform::removeFileWithHash(file, upper), platform::RemoveOutcome::Missing);
}

TEST_F(SafeWrite, TemporaryNamesAreRecognised) {
    EXPECT_TRUE(platform::isWriterTemporaryName(".kormalt-0123456789abcdef.tmp"));
    for (const char* other : {"kormalt-0123456789abcdef.tmp", ".kormalt-0123456789ABCDEF.tmp",
                              ".kormalt-0123456789abcde.tmp", ".kormalt-0123456789abcdef.txt",
                              ".kormalt.lock", "spawn_list.ltx"}) {
        EXPECT_FALSE(platform::isWriterTemporaryName(other)) << other;
    }
}

// --- Reads --------------------------------------------------------------------------------------

TEST_F(SafeWrite, ReadsRefuseFoldersAndFilesOverTheLimit) {
    const fs::path folder = in("configs");
    fs::create_directory(folder);
    const auto notFile = fileErrorOf([&] { platform::readFileBytes(folder); });
    ASSERT_TRUE(notFile);
    EXPECT_EQ(notFile->fault(), FileFault::IsAFolder);
    EXPECT_EQ(notFile->what(),
              "Cannot open file \"" + platform::pathToUtf8(folder) + "\". Is a directory");
    EXPECT_EQ(notFile->russianText(), "Не удалось прочитать файл \"" +
                                          platform::pathToUtf8(folder) +
                                          "\": это папка, а не файл.");

    const fs::path file = in("system.ltx");
    put(file, std::string(100, 'x'));
    EXPECT_EQ(platform::readFileBytes(file, 100).size(), 100u);
    EXPECT_EQ(platform::readFileBytes(file).size(), 100u);
    const auto large = fileErrorOf([&] { platform::readFileBytes(file, 99); });
    ASSERT_TRUE(large);
    EXPECT_EQ(large->fault(), FileFault::TooLarge);
    EXPECT_EQ(large->what(), "Cannot open file \"" + platform::pathToUtf8(file) +
                                 "\". File is larger than 99 bytes, the most this program reads");
    put(file, std::string(std::size_t{3} << 20, 'x'));
    const auto megabytes = fileErrorOf([&] { platform::readFileBytes(file, 2u << 20); });
    ASSERT_TRUE(megabytes);
    EXPECT_EQ(megabytes->russianText(), "Не удалось прочитать файл \"" +
                                            platform::pathToUtf8(file) + "\": файл больше 2 МБ.");

    EXPECT_EQ(platform::fileSha256Hex(file), platform::sha256Hex(std::string(3u << 20, 'x')));
    EXPECT_TRUE(fileErrorOf([&] { platform::fileSha256Hex(folder); }));
}

TEST_F(SafeWrite, AMissingFileKeepsTheOpenMessage) {
    const fs::path missing = in("none.ltx");
    const auto error = fileErrorOf([&] { platform::readFileBytes(missing); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault(), FileFault::NotFound);
    const std::string start = "Cannot open file \"" + platform::pathToUtf8(missing) + "\". ";
    EXPECT_EQ(std::string(error->what()).rfind(start, 0), 0u) << error->what();
    EXPECT_GT(std::string(error->what()).size(), start.size());
}

} // namespace
