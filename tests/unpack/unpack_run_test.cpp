// The unpack run with the fake converter standing in for the carried one.

#include "converter/archive_builder.hpp"
#include "platform/platform.hpp"
#include "recording_observer.hpp"
#include "support/fake_converter.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"
#include "unpack/list_folder.hpp"
#include "unpack/messages.hpp"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace kormalt::unpack::testing {
namespace {

using ::testing::HasSubstr;

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

class UnpackRunTest : public ::testing::Test {
protected:
    fs::path game() const { return m_scratch.path() / "My Game"; }
    fs::path converterFile() const { return game() / "converter.exe"; }
    // The fake records under the folder it was handed: "<game>/" + "/gamedataUnpack/".
    fs::path unpackFolder() const { return game() / "gamedataUnpack"; }

    void SetUp() override { fs::create_directories(game()); }

    UnpackOutcome runWith(Edition edition, bool releaseSwitchOn = true) {
        UnpackRun run({edition, releaseSwitchOn, game()}, port, &observer);
        run.setConverterWriter(fakeConverter());
        return run.run();
    }

    // What the person reads of a run: its messages on the way, then the closing one that the
    // front-end makes from the outcome.
    std::vector<std::string> said(const UnpackOutcome& outcome) const {
        std::vector<std::string> all = port.messages;
        all.push_back(outcomeText(outcome));
        return all;
    }

    // The kept archives in the order the game mounts them: by name, byte by byte (std::string
    // compares its characters as unsigned), whatever order the folder lists them in.
    static std::vector<std::string> expectedOrder(std::vector<std::string> kept) {
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    TempFolder m_scratch;
    RecordingPort port;
    RecordingObserver observer;
};

TEST_F(UnpackRunTest, ListFolderAppendsFilesOnlyAndKeepsWhatWasThere) {
    writeFile(game() / "gamedata.db0", "");
    writeFile(game() / ".hidden", "");
    writeFile(game() / "gamedata" / "inner.db", "");
    // A link to a folder is listed as a folder, where the system lets us make one.
    std::error_code noLinks;
    fs::create_directory_symlink(game() / "gamedata", game() / "linked", noLinks);
    std::vector<std::string> list{"earlier"};
    listFolder(game(), list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "earlier");
    std::vector<std::string> found(list.begin() + 1, list.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{".hidden", "gamedata.db0"}));

    listFolder(game() / "missing", list);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(UnpackRunTest, SocRunUnpacksTheKeptArchivesInTheGamesOrder) {
    writeFile(game() / "gamedata.db0", "first");
    writeFile(game() / "gamedata.db1", "second");
    writeFile(game() / "Gamedata.db2", "wrong case");
    writeFile(game() / "readme.txt", "");
    writeFile(game() / "gamedata" / "inside.txt", "");

    const UnpackOutcome outcome = runWith(Edition::SoC);

    const auto order = expectedOrder({"gamedata.db0", "gamedata.db1"});
    EXPECT_EQ(outcome.workList, order);
    ASSERT_EQ(observer.lists.size(), 2u);
    EXPECT_TRUE(observer.lists[0].empty()) << "the work list is cleared first";
    EXPECT_EQ(observer.lists[1], order);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.converterStarts, 2u);
    EXPECT_EQ(port.steps,
              (std::vector<ProgressStep>{{0, 2, ""}, {1, 2, order[0]}, {2, 2, order[1]}}));
    EXPECT_EQ(said(outcome), std::vector<std::string>{"Все!!!"});
    EXPECT_FALSE(fs::exists(converterFile()));

    const auto calls = recordedCalls(unpackFolder());
    ASSERT_EQ(calls.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string archive = platform::pathToUtf8(game() / order[i]);
        EXPECT_EQ(calls[i], converterArguments(archive, "2947ru", kSeparator));
    }
    // Both archives went into the one unpack folder beside them.
    EXPECT_EQ(readFile(unpackFolder() / "gamedata.db0.out"), "first");
    EXPECT_EQ(readFile(unpackFolder() / "gamedata.db1.out"), "second");
}

TEST_F(UnpackRunTest, FormatFlagFollowsTheSwitchOnlyForSoc) {
    writeFile(game() / "gamedata.db0", "");
    writeFile(game() / "gamedata.db1", "");
    writeFile(game() / "resources.db0", "");
    struct Case {
        Edition edition;
        bool switchOn;
        std::string flag;
        std::size_t archives;
    };
    for (const Case& c : std::vector<Case>{{Edition::SoC, false, "-2947ww", 2},
                                           {Edition::CS, true, "-xdb", 3},
                                           {Edition::CoP, false, "-xdb", 1}}) {
        fs::remove_all(unpackFolder());
        runWith(c.edition, c.switchOn);
        const auto calls = recordedCalls(unpackFolder());
        ASSERT_EQ(calls.size(), c.archives);
        for (const auto& call : calls) {
            EXPECT_EQ(call[2], c.flag);
        }
    }
}

TEST_F(UnpackRunTest, TheWorkListGoesByNameByteByByteAsTheGameMountsTheArchives) {
    for (const char* name : {"gamedata.dba", "gamedata.db10", "gamedata.db2", "gamedata.dbZ",
                             "gamedata.db1", "gamedata.db\xD1\x8F", "gamedata.db0"}) {
        writeFile(game() / platform::pathFromUtf8(name), "");
    }
    const std::vector<std::string> order = {"gamedata.db0",       "gamedata.db1", "gamedata.db10",
                                            "gamedata.db2",       "gamedata.dbZ", "gamedata.dba",
                                            "gamedata.db\xD1\x8F"};
    const UnpackOutcome outcome = runWith(Edition::SoC);
    EXPECT_EQ(outcome.workList, order);
    EXPECT_EQ(observer.lists.back(), order);
    const auto calls = recordedCalls(unpackFolder());
    ASSERT_EQ(calls.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(calls[i], converterArguments(
                                platform::pathToUtf8(game() / platform::pathFromUtf8(order[i])),
                                "2947ru", kSeparator));
    }
}

TEST_F(UnpackRunTest, CopRunKeepsTheConfigsArchive) {
    for (const char* name :
         {"resources.db0", "resources.db1", "configs.db", "patch.db", "Resources.db2"}) {
        writeFile(game() / name, "");
    }
    const auto outcome = runWith(Edition::CoP);
    EXPECT_EQ(outcome.workList, expectedOrder({"resources.db0", "resources.db1", "configs.db"}));
    EXPECT_EQ(recordedCalls(unpackFolder()).size(), 3u);
}

TEST_F(UnpackRunTest, FolderWithoutArchivesStillWritesAndRemovesTheConverter) {
    writeFile(game() / "readme.txt", "");
    bool written = false;
    UnpackRun run({Edition::SoC, true, game()}, port, &observer);
    run.setConverterWriter([&](const fs::path& target) {
        written = true;
        return fakeConverter()(target);
    });
    const auto outcome = run.run();
    EXPECT_TRUE(written);
    EXPECT_TRUE(outcome.workList.empty());
    EXPECT_EQ(outcome.converterStarts, 0u);
    EXPECT_EQ(port.steps, (std::vector<ProgressStep>{{0, 0, ""}}));
    EXPECT_EQ(said(outcome), std::vector<std::string>{"Все!!!"});
    EXPECT_FALSE(fs::exists(converterFile()));
    EXPECT_FALSE(fs::exists(unpackFolder()))
        << "the program itself never creates the unpack folder";
}

TEST_F(UnpackRunTest, TheWorkListIsClearedBeforeAnythingElse) {
    // A folder that another run holds: the run ends at once, the list shown still cleared.
    writeFile(game() / "gamedata.db0", "");
    const platform::FolderLock other = platform::FolderLock::tryLock(game());
    ASSERT_TRUE(other.held());
    runWith(Edition::SoC);
    EXPECT_TRUE(port.steps.empty()) << "the progress bar keeps its last position";
    EXPECT_EQ(observer.lists, std::vector<std::vector<std::string>>{{}});
    EXPECT_FALSE(fs::exists(converterFile()));
}

TEST_F(UnpackRunTest, SecondRunShowsOnlyItsOwnArchives) {
    writeFile(game() / "gamedata.db0", "");
    runWith(Edition::SoC);
    fs::remove(game() / "gamedata.db0");
    writeFile(game() / "gamedata.db7", "");
    const auto second = runWith(Edition::SoC);
    EXPECT_EQ(second.workList, std::vector<std::string>{"gamedata.db7"});
    EXPECT_EQ(observer.lists.back(), std::vector<std::string>{"gamedata.db7"});
    EXPECT_EQ(recordedCalls(unpackFolder()).size(), 2u);
    EXPECT_FALSE(fs::exists(converterFile()));
}

TEST_F(UnpackRunTest, FailedArchiveIsNamedAndTheRunGoesOn) {
    writeFile(game() / "gamedata.db0", "stderr broken table in gamedata.db0\nexit 3\n");
    writeFile(game() / "gamedata.db1", "");
    const auto outcome = runWith(Edition::SoC);
    EXPECT_EQ(outcome.end, RunEnd::Finished);
    EXPECT_EQ(outcome.converterStarts, 2u);
    EXPECT_EQ(outcome.failed, std::vector<std::string>{"gamedata.db0"});
    EXPECT_FALSE(outcome.succeeded());
    ASSERT_EQ(said(outcome).size(), 1u);
    EXPECT_EQ(said(outcome)[0],
              "Все!!!\n\nНе удалось распаковать архивы (1 из 2):\ngamedata.db0: broken table in "
              "gamedata.db0");
    EXPECT_EQ(port.steps.back(), (ProgressStep{2, 2, outcome.workList.back()}));
    EXPECT_EQ(observer.lines,
              (std::vector<std::pair<std::string, bool>>{{"broken table in gamedata.db0", true}}));
}

TEST_F(UnpackRunTest, FailedStartShowsTheSystemTextPerArchive) {
    // The first converter run moves the converter file away, so every later start fails.
    for (const char* name : {"gamedata.db0", "gamedata.db1", "gamedata.db2"}) {
        writeFile(game() / name, "move-self\n");
    }
    const auto outcome = runWith(Edition::SoC);
    const auto& order = outcome.workList;
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(outcome.converterStarts, 1u);
    EXPECT_EQ(outcome.failed, (std::vector<std::string>{order[1], order[2]}));
    const std::string systemText = platform::systemErrorText(ENOENT);
    EXPECT_EQ(said(outcome),
              (std::vector<std::string>{systemText, systemText, finishedText(outcome)}));
    EXPECT_EQ(outcome.failureReasons, (std::vector<std::string>{systemText, systemText}));
    EXPECT_EQ(port.steps, (std::vector<ProgressStep>{
                              {0, 3, ""}, {1, 3, order[0]}, {2, 3, order[1]}, {3, 3, order[2]}}));
}

TEST_F(UnpackRunTest, ConverterMissingAfterWritingStopsBeforeAnyStart) {
    writeFile(game() / "gamedata.db0", "");
    writeFile(game() / "readme.txt", "");
    UnpackRun run({Edition::SoC, true, game()}, port, &observer);
    run.setConverterWriter([](const fs::path&) { return platform::WrittenFile{}; });
    const auto outcome = run.run();
    EXPECT_EQ(outcome.end, RunEnd::NoConverter);
    EXPECT_EQ(outcome.converterStarts, 0u);
    EXPECT_TRUE(outcome.workList.empty()) << "the unfiltered listing never becomes the work list";
    EXPECT_TRUE(port.steps.empty());
    ASSERT_EQ(said(outcome).size(), 1u);
    EXPECT_THAT(said(outcome)[0], HasSubstr("converter.exe"));
    EXPECT_FALSE(outcome.succeeded());
}

TEST_F(UnpackRunTest, ErrorsOfTheConverterWritePassThroughAndLeaveNoConverter) {
    writeFile(game() / "gamedata.db0", "");
    {
        UnpackRun run({Edition::SoC, true, game()}, port, &observer);
        // The disk fills up while the converter is written: nothing stays under its name or
        // under a temporary one.
        run.setConverterWriter(fakeConverter());
        platform::WriteFaults faults;
        faults.failAfterBytes = 1000;
        platform::setWriteFaultsForTests(faults);
        try {
            run.run();
            ADD_FAILURE() << "no error";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.fault(), platform::FileFault::NoSpace);
        }
        platform::clearWriteFaultsForTests();
        EXPECT_EQ(treeOf(game()), (std::map<std::string, std::string>{{"gamedata.db0", ""}}));
        EXPECT_TRUE(port.steps.empty());
    }
}

TEST_F(UnpackRunTest, ConverterOutputIsPassedOn) {
    writeFile(game() / "gamedata.db0", "progress 4\nstderr skipped ..\\evil.txt\n");
    const auto outcome = runWith(Edition::SoC);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(observer.progress,
              (std::vector<std::pair<long long, long long>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(observer.lines,
              (std::vector<std::pair<std::string, bool>>{{"skipped ..\\evil.txt", true}}));
}

TEST_F(UnpackRunTest, CancelEndsTheRunningConverterAndKeepsWhatWasUnpacked) {
    for (const char* name : {"gamedata.db0", "gamedata.db1", "gamedata.db2"}) {
        writeFile(game() / name, "sleep-ms 0\n");
    }
    // The second archive of the work list hangs until it is cancelled.
    const std::vector<std::string> listing =
        expectedOrder({"gamedata.db0", "gamedata.db1", "gamedata.db2"});
    writeFile(game() / listing[1], "sleep-ms 600000\n");

    UnpackRun run({Edition::SoC, true, game()}, port, &observer);
    run.setConverterWriter(fakeConverter());
    UnpackOutcome outcome;
    std::thread worker([&] { outcome = run.run(); });
    const fs::path hanging = unpackFolder() / (listing[1] + ".started");
    while (!fs::exists(hanging)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.cancel();
    worker.join();

    EXPECT_EQ(outcome.end, RunEnd::Cancelled);
    EXPECT_EQ(outcome.converterStarts, 2u);
    EXPECT_TRUE(outcome.failed.empty()) << "a cancelled archive is no failed one";
    // The closing message names the archive the cancel cut short.
    EXPECT_EQ(outcome.cutShort, listing[1]);
    EXPECT_EQ(said(outcome),
              std::vector<std::string>{std::string(kCancelledText) + "\n\nАрхив " + listing[1] +
                                       " распакован не до конца: записанные из него файлы целы, "
                                       "остальные не распакованы."});
    EXPECT_EQ(port.steps.back(), (ProgressStep{1, 3, listing[0]}));
    EXPECT_FALSE(fs::exists(converterFile()));
    EXPECT_TRUE(fs::exists(unpackFolder() / (listing[0] + ".out")));
    EXPECT_EQ(recordedCalls(unpackFolder()).size(), 2u);
}

TEST_F(UnpackRunTest, PlayersFilesUnderTheConvertersNamesAreNeverTouched) {
    writeFile(game() / "gamedata.db0", "");
    writeFile(game() / "converter.exe", "the player's own converter");
    // A link under the next name, to a file outside the game folder.
    writeFile(m_scratch.path() / "elsewhere.exe", "outside");
    std::error_code noLinks;
    fs::create_symlink(m_scratch.path() / "elsewhere.exe", game() / "converter-1.exe", noLinks);
    const bool linked = !noLinks;
    const auto before = treeOf(m_scratch.path());

    const UnpackOutcome outcome = runWith(Edition::SoC);
    EXPECT_TRUE(outcome.succeeded());
    const fs::path used = game() / (linked ? "converter-2.exe" : "converter-1.exe");
    EXPECT_EQ(outcome.converter, used);
    EXPECT_EQ(readFile(unpackFolder() / "fake-programs.log"), platform::pathToUtf8(used) + "\n");
    // Afterwards the folder holds what it held, and what the run unpacked.
    auto after = treeOf(m_scratch.path());
    for (auto it = after.begin(); it != after.end();) {
        it = it->first.rfind("My Game/gamedataUnpack", 0) == 0 ? after.erase(it) : std::next(it);
    }
    EXPECT_EQ(after, before);
    if (linked) {
        EXPECT_TRUE(fs::is_symlink(game() / "converter-1.exe"));
    }
}

TEST_F(UnpackRunTest, AnotherRunInTheFolderStopsThisOneBeforeItTouchesAnything) {
    writeFile(game() / "gamedata.db0", "");
    const platform::FolderLock other = platform::FolderLock::tryLock(game());
    ASSERT_TRUE(other.held());
    const auto before = treeOf(game());
    const UnpackOutcome outcome = runWith(Edition::SoC);
    EXPECT_EQ(outcome.end, RunEnd::FolderBusy);
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_EQ(said(outcome), std::vector<std::string>{folderBusyText(game())});
    EXPECT_THAT(said(outcome)[0], HasSubstr(platform::pathToUtf8(game())));
    EXPECT_EQ(treeOf(game()), before);
    EXPECT_TRUE(port.steps.empty());
}

TEST_F(UnpackRunTest, AConverterStoppedFromOutsideIsNamedAsCutShort) {
    // A converter's own statuses are 0 to 3; 137 is what a POSIX shell reports for SIGKILL.
    writeFile(game() / "gamedata.db0", "exit 137\n");
    const UnpackOutcome outcome = runWith(Edition::SoC);
    EXPECT_EQ(outcome.failed, std::vector<std::string>{"gamedata.db0"});
    ASSERT_EQ(outcome.failureReasons.size(), 1u);
    EXPECT_EQ(outcome.failureReasons[0],
              "конвертер прерван (код 137), архив распакован не до конца");
    EXPECT_THAT(said(outcome).back(), HasSubstr("gamedata.db0: конвертер прерван"));
}

// "Конфиги" over a game folder in mount order: the converter's work is done in this process, so
// no converter is written; the log, the progress and a cancel are those of a converter run.
class ConfigsRunTest : public UnpackRunTest {
protected:
    void SetUp() override {
        UnpackRunTest::SetUp();
        writeFile(game() / "fsgame.ltx",
                  "$arch_dir$ = false| false| $fs_root$\r\n"
                  "$arch_dir_resources$ = false| false| $fs_root$| resources\\\r\n"
                  "$arch_dir_patches$ = false| true| $fs_root$| patches\\\r\n"
                  "$game_data$ = false| true| $fs_root$| gamedata\\\r\n");
        pack("resources/configs.db", {{"configs\\system.ltx", "resources"},
                                      {"scripts\\a.script", "a"},
                                      {"textures\\t.dds", "dds"}});
        pack("resources/resources.db0", {{"textures\\u.dds", "dds"}});
        pack("patches/xpatch_02.db", {{"configs\\system.ltx", "patch"}});
    }
    void pack(const std::string& archive,
              std::initializer_list<std::pair<std::string, std::string>> files) {
        converter::testing::ArchiveBuilder b;
        b.header = "[header]\r\nentry_point = $fs_root$\\gamedata\\\r\n";
        for (const auto& [name, text] : files) {
            b.addFile(name, converter::testing::bytesOf(text), true);
        }
        const converter::Bytes bytes = b.build();
        writeFile(game() / archive,
                  std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    UnpackOutcome runConfigs(UnpackObserver& watching) {
        UnpackRun run({Edition::CoP, true, game() / "resources", true}, port, &watching);
        m_running = &run;
        run.setConverterWriter([this](const fs::path& target) {
            ++m_writes;
            return fakeConverter()(target);
        });
        UnpackOutcome outcome = run.run();
        m_running = nullptr;
        return outcome;
    }
    static std::string native(const std::string& name) {
        return platform::pathToUtf8(platform::pathFromUtf8(name).make_preferred());
    }
    fs::path unpacked() const { return game() / "resources" / "gamedataUnpack"; }

    UnpackRun* m_running = nullptr;
    int m_writes = 0;
};

TEST_F(ConfigsRunTest, TheConvertersWorkIsDoneHereArchiveByArchiveWithoutAConverterFile) {
    const UnpackOutcome outcome = runConfigs(observer);
    ASSERT_TRUE(outcome.succeeded())
        << (outcome.failureReasons.empty() ? std::string() : outcome.failureReasons.front());
    const std::vector<std::string> order{native("resources/configs.db"),
                                         native("patches/xpatch_02.db")};
    EXPECT_EQ(outcome.workList, order);
    EXPECT_EQ(observer.lists.back(), order);
    EXPECT_EQ(observer.started, order);
    EXPECT_EQ(port.notes,
              std::vector<std::string>{"Архивов без конфигов и скриптов пропущено: 1."});
    EXPECT_EQ(m_writes, 0);
    EXPECT_EQ(outcome.converterStarts, 0u);
    EXPECT_TRUE(outcome.converter.empty());
    // The converter's own progress lines, archive by archive.
    EXPECT_EQ(observer.progress,
              (std::vector<std::pair<long long, long long>>{{0, 2}, {2, 2}, {0, 1}, {1, 1}}));
    EXPECT_EQ(port.steps,
              (std::vector<ProgressStep>{{0, 2, ""}, {1, 2, order[0]}, {2, 2, order[1]}}));
    std::map<std::string, std::string> tree = treeOf(unpacked());
    std::erase_if(tree, [](const auto& item) { return item.first.back() == '/'; });
    EXPECT_EQ(tree, (std::map<std::string, std::string>{{"configs/system.ltx", "patch"},
                                                        {"scripts/a.script", "a"}}));
    for (const auto& [name, bytes] : treeOf(game())) {
        EXPECT_EQ(name.find("converter"), std::string::npos) << name;
        EXPECT_EQ(name.find(".kormalt-"), std::string::npos) << name;
    }
}

TEST_F(ConfigsRunTest, ACancelStopsTheRunBetweenFilesAndNamesTheArchiveCutShort) {
    struct CancelOnStart : RecordingObserver {
        UnpackRun** run = nullptr;
        void archiveStarted(std::size_t index, const std::string& name) override {
            RecordingObserver::archiveStarted(index, name);
            (*run)->cancel();
        }
    } cancelling;
    cancelling.run = &m_running;
    const UnpackOutcome outcome = runConfigs(cancelling);
    EXPECT_EQ(outcome.end, RunEnd::Cancelled);
    EXPECT_EQ(outcome.cutShort, native("resources/configs.db"));
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(cancelling.started, std::vector<std::string>{native("resources/configs.db")});
    EXPECT_EQ(said(outcome).back(),
              std::string(kCancelledText) + "\n\nАрхив " + native("resources/configs.db") +
                  " распакован не до конца: записанные из него файлы целы, остальные не "
                  "распакованы.");
    for (const auto& [name, bytes] : treeOf(unpacked())) {
        EXPECT_EQ(name.back(), '/') << "no file is begun after the cancel: " << name;
    }
}

} // namespace
} // namespace kormalt::unpack::testing
