// Installing a build's output into fixture game folders (with Cyrillic names) and taking it out
// again: every byte of the game folder as it was, except what the player changed in between;
// writes that fail part-way; records changed by hand; the checks before the first write.

#include "install/game_install.hpp"
#include "install/install_record.hpp"
#include "install/install_steps.hpp"
#include "install/messages.hpp"
#include "platform/platform.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace {

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using namespace kormalt;
using namespace kormalt::install;
using kormalt::testing::TempFolder;

// What a front-end does around a run, as the window does it: offers the game found, asks for
// the folder when none is given, runs the checks, asks the question, runs. Keeps what the person
// was shown and asked.
struct Person {
    // Stands in for the folder dialog: when no folder is passed to around, this is the folder
    // picked; left unset, the run ends as cancelled with Problem::NoFolderChosen before anything
    // is checked or written.
    std::optional<fs::path> answer; // the folder dialog's answer; nullopt: cancelled
    // One entry per dialog shown: the folder that was preselected in it, or an empty path when no
    // game was offered.
    std::vector<fs::path> preselects;
    // The foundNote texts shown before the dialog, one for each game that was offered.
    std::vector<std::string> notes;
    // Every confirmation question asked, so a test can count them (one per confirmed run) and read
    // their wording.
    std::vector<std::string> questions;
    // The answer to the confirmation question; false makes around return Problem::AnsweredNo
    // without the second, confirmed run.
    bool confirmAnswer = true;

    // `folder` unset: the dialog is asked, with `offered` preselected.
    template <typename Run>
    Report around(Job job, const std::optional<fs::path>& folder,
                  const std::optional<gamefind::Candidate>& offered, Run run) {
        // The folder the run goes to: the given one, or else the dialog's answer.
        fs::path chosen;
        if (folder) {
            chosen = *folder;
        } else {
            // A found game is announced only when the dialog is about to be shown; a folder given
            // outright skips both the note and the preselect.
            if (offered) {
                notes.push_back(foundNote(*offered));
            }
            // An empty path records that the dialog opened with nothing preselected, so preselects
            // still grows by one per dialog.
            preselects.push_back(offered ? offered->folder : fs::path());
            // No answer means the dialog was cancelled: the run ends before `run` is called, so
            // nothing in the game folder is checked or touched.
            if (!answer) {
                return cancelled(job, Problem::NoFolderChosen);
            }
            chosen = *answer;
        }
        // foundWhere is computed once and passed to both runs, so the question and the final run
        // use the same description of where the game was found.
        const std::string where = foundWhere(chosen, offered);
        // First pass with confirmed = false: the checks run and, if they pass, the report comes
        // back as AwaitsConfirmation instead of writing.
        Report report = run(chosen, where, false);
        // Refusals, failures and NothingToUndo end the run here; the question is asked only when
        // the checks passed.
        if (report.outcome != Outcome::AwaitsConfirmation) {
            return report;
        }
        // The question is built from the unconfirmed report, so it can name what the run would do.
        questions.push_back(job == Job::Install ? installQuestion(report)
                                                : uninstallQuestion(report));
        // Answering no yields Cancelled with the chosen folder kept in the report, and the
        // confirmed run never starts.
        if (!confirmAnswer) {
            return cancelled(job, Problem::AnsweredNo, chosen);
        }
        // Second pass with confirmed = true does the actual work; the checks run again because the
        // folder may have changed while the question was open.
        return run(chosen, where, true);
    }
};

// Inputs of one install run, held by the fixture and changed between calls in the tests.
struct Options {
    // Unset: the dialog is asked, with a game found in searchPlaces preselected.
    std::optional<fs::path> gameFolder;
    // The build folder handed to installIntoGame; the tests point it at the build, at a folder
    // that does not exist, at another edition's build or at the game folder itself.
    fs::path from;
    // Unset: a default-built SearchPlaces is searched for a game to offer.
    std::optional<gamefind::SearchPlaces> searchPlaces;
    // Passed on unchanged to installIntoGame; the Enhanced Edition test shows that without it that
    // edition is refused.
    bool allowEnhancedEdition = false;
};

// Runs an install the way the window does: a game is looked up only when no folder is given, then
// Person::around asks and runs twice.
Report installAsking(Edition edition, Person& person, const Options& options) {
    // No search happens when a folder is given, so tests with a fixed gameFolder never depend on
    // what is installed on the machine.
    const auto offered =
        options.gameFolder
            ? std::nullopt
            : offeredGame(edition, options.searchPlaces.value_or(gamefind::SearchPlaces{}));
    // The lambda captures options by reference, so both passes use the same build folder and
    // Enhanced Edition flag.
    return person.around(Job::Install, options.gameFolder, offered,
                         [&](const fs::path& game, const std::string& where, bool confirmed) {
                             return installIntoGame(edition, {game, options.from, confirmed, where,
                                                              options.allowEnhancedEdition});
                         });
}

// Like installAsking, but an unset edition lets offeredGameForUninstall offer a game of any
// edition, as TheGameFoundIsOfferedAndTheQuestionNamesIt relies on.
Report uninstallAsking(std::optional<Edition> edition, Person& person,
                       const std::optional<fs::path>& gameFolder,
                       const std::optional<gamefind::SearchPlaces>& places) {
    // As with installs, a given folder means no search at all.
    const auto offered =
        gameFolder ? std::nullopt
                   : offeredGameForUninstall(edition, places.value_or(gamefind::SearchPlaces{}));
    return person.around(Job::Uninstall, gameFolder, offered,
                         [&](const fs::path& game, const std::string& where, bool confirmed) {
                             // Uninstalling needs no build folder or edition; the game's own
                             // install record says what to undo.
                             return uninstallFromGame({game, confirmed, where});
                         });
}

// Writes a fixture file, creating any missing parent folders first, so tests can put files at any
// depth in one call.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // Goes through the platform writer, so fault settings made with setWriteFaultsForTests apply
    // to fixture writes made while they are set.
    platform::writeFileBytes(file, bytes);
}

// Reads a file's raw bytes, keeping "\r\n" line ends as they are so they can be compared byte for
// byte.
std::string contentOf(const fs::path& file) {
    return platform::readFileBytes(file);
}

// Everything under a folder: each file with its bytes, each folder with "<folder>".
using Snapshot = std::map<std::string, std::string>;
// Builds the comparison map used throughout: relative generic path to bytes, with "<folder>" for
// folders, so empty folders left over or missing show up as differences too.
Snapshot snapshot(const fs::path& root) {
    Snapshot out;
    // recursive_directory_iterator does not follow folder links by default, so a link in the tree
    // appears as one entry and its target is not walked.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // lexically_relative makes names independent of the temp folder; generic form uses '/' on
        // every platform, so expected keys such as "gamedata/scripts/x" match on Windows as well.
        const std::u8string generic = entry.path().lexically_relative(root).generic_u8string();
        // The UTF-8 bytes are reused as std::string so the Cyrillic names compare the same
        // everywhere.
        const std::string name(reinterpret_cast<const char*>(generic.data()), generic.size());
        // An entry that is not a folder is read as a file; assigning by key means each path
        // appears once.
        out[name] = entry.is_directory() ? "<folder>" : contentOf(entry.path());
    }
    return out;
}

// Reads a u8 literal's bytes as a std::string, since char8_t text does not convert to std::string
// implicitly.
std::string u8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Each test gets its own temp folder with a CoP game under Cyrillic folder names and a matching
// CoP build.
class GameInstall : public ::testing::Test {
protected:
    // Declared first because m_game and m_build are initialised from its path; members initialise
    // in declaration order, so moving it lower would use it before it exists.
    TempFolder m_temp;
    // Cyrillic folder names in the path, so every file operation is tested on non-ASCII paths.
    fs::path m_game = m_temp.path() / platform::pathFromUtf8(u8(u8"Игры")) /
                      platform::pathFromUtf8(u8(u8"Зов Припяти"));
    fs::path m_build = m_temp.path() / platform::pathFromUtf8(u8(u8"сборка"));
    // The one Person used by every run in a test, so questions, notes and preselects add up across
    // runs.
    Person port;
    Options options;

    // Gives the game a mod's own main menu, which the build also carries, so each install has
    // exactly one game file to replace and back up.
    void SetUp() override {
        // A modded Call of Pripyat: its own main menu and configs in gamedata.
        put(m_game / "fsgame.ltx", "$game_data$ = false| false| $fs_root$| gamedata\\\r\n");
        put(m_game / "resources" / "resources.db0", "archive");
        put(m_game / "gamedata" / "scripts" / "ui_main_menu.script", "-- the mod's main menu\r\n");
        put(m_game / "gamedata" / "configs" / "system.ltx", "[mod]\r\n");
        // The build's spawn list; tests call writeBuild again with another spawn list to make a
        // second install differ from the first.
        writeBuild("[weapons]\r\nwpn_ak74\r\n");
        options.gameFolder = m_game;
        options.from = m_build;
    }
    // Undoes the write faults and step hook even when a test fails before its own cleanup, so they
    // cannot reach the next test.
    void TearDown() override {
        platform::clearWriteFaultsForTests();
        setStepHookForTests({});
    }

    // A build's output folder for CoP, with bytes of the test's own.
    void writeBuild(const std::string& spawnList, std::size_t layoutSize = 40) {
        // Only the gamedata subfolder gets files; options.from points at its parent.
        const fs::path out = m_build / "gamedata";
        // The spawn list comes last in the expected written order in the round-trip test, though
        // it is put first here.
        put(out / "scripts" / "spawn_list.ltx", spawnList);
        put(out / "scripts" / "ui_cheat_cop.script", "-- cheat window\r\n");
        put(out / "scripts" / "ui_main_menu.script", "-- the mod's main menu, hooked\r\n");
        put(out / "scripts" / "ui_cheat_main.script", "-- menu core\r\n");
        // layoutSize sets this one file's size, so a write fault that fails after a given number
        // of bytes can be made to hit only the layout: at 5000 bytes it passes a 3000-byte limit
        // that every other build file stays under.
        put(out / "configs" / "ui" / "ui_cheat_cop.xml", std::string(layoutSize, 'x'));
        put(out / "configs" / "text" / "rus" / "st_cheat_menu.xml", "<string_table/>\r\n");
        put(out / "configs" / "text" / "eng" / "st_cheat_menu.xml", "<string_table/>\r\n");
    }
    // Game-relative path to full path, written with '/' as the tests' expected strings are.
    fs::path inGame(const char* relative) const { return m_game / fs::path(relative); }
    // An install into whatever options say, CoP edition, through the confirming Person.
    Report install() { return installAsking(Edition::CoP, port, options); }
    // An uninstall from m_game, given outright so no search takes place.
    Report uninstall() { return uninstallAsking(Edition::CoP, port, m_game, std::nullopt); }
};

// Full install then uninstall, with two files changed in between: the changed ones stay,
// everything else returns byte for byte.
TEST_F(GameInstall, RoundTripKeepsWhatThePlayerChangedAndNamesIt) {
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    // The message is printed on failure so the cause of a refusal can be seen.
    ASSERT_EQ(installed.outcome, Outcome::Done) << messageOf(installed);
    // Seven build files; spawn_list.ltx is expected last even though writeBuild puts it first.
    EXPECT_EQ(
        installed.written,
        (std::vector<std::string>{
            "gamedata/scripts/ui_cheat_cop.script", "gamedata/scripts/ui_main_menu.script",
            "gamedata/scripts/ui_cheat_main.script", "gamedata/configs/ui/ui_cheat_cop.xml",
            "gamedata/configs/text/rus/st_cheat_menu.xml",
            "gamedata/configs/text/eng/st_cheat_menu.xml", "gamedata/scripts/spawn_list.ltx"}));
    // Only ui_main_menu.script existed in the game beforehand, so it is the only file copied aside
    // before being overwritten.
    EXPECT_EQ(installed.backedUp, std::vector<std::string>{"gamedata/scripts/ui_main_menu.script"});
    // Each install's copies go into their own folder under kormalt-backup in the game folder.
    EXPECT_EQ(installed.backupFolder.parent_path(), m_game / "kormalt-backup");
    EXPECT_EQ(messageOf(installed),
              "Меню спавна ЗП установлено в папку игры «" + platform::pathToUtf8(m_game) +
                  "»: записано файлов: 7. Заменённые файлы игры (1) сохранены в «" +
                  platform::pathToUtf8(installed.backupFolder) + "».");
    // One confirmation question for one run.
    EXPECT_EQ(port.questions.size(), 1u);
    // Every written file must hold exactly the build's bytes.
    for (const auto& file : installed.written) {
        EXPECT_EQ(contentOf(m_game / fs::path(file)), contentOf(m_build / fs::path(file))) << file;
    }
    // The backup keeps the game-relative layout under the backup folder.
    const fs::path copy = installed.backupFolder / "gamedata" / "scripts" / "ui_main_menu.script";
    EXPECT_EQ(contentOf(copy), "-- the mod's main menu\r\n");

    // The record lists every file written with its SHA-256, and the copy made.
    const RecordRead read = parseRecord(contentOf(installed.backupFolder / "manifest.txt"));
    ASSERT_TRUE(read.record) << read.error;
    // Only the folders the install had to create are recorded: scripts and configs already existed
    // in the game, so they are not in the list and uninstall does not remove them.
    EXPECT_EQ(read.record->folders,
              (std::vector<std::string>{"gamedata/configs/ui", "gamedata/configs/text",
                                        "gamedata/configs/text/rus", "gamedata/configs/text/eng"}));
    // One record line per file written, seven here.
    ASSERT_EQ(read.record->files.size(), 7u);
    for (const RecordedFile& file : read.record->files) {
        // The recorded hash must match the file as installed; uninstall later compares it to
        // decide whether the player changed the file.
        EXPECT_EQ(file.sha256, platform::fileSha256Hex(m_game / fs::path(file.path)));
        // Only the replaced file carries the hash of what it replaced.
        EXPECT_EQ(file.replacedSha256.has_value(),
                  file.path == "gamedata/scripts/ui_main_menu.script");
    }
    // files[1] is ui_main_menu.script, the second in the written order; its replaced hash is that
    // of the mod's original menu.
    EXPECT_EQ(read.record->files[1].replacedSha256,
              platform::sha256Hex("-- the mod's main menu\r\n"));

    // The player changes a file the install replaced and one it added.
    put(inGame("gamedata/scripts/ui_main_menu.script"), "-- the mod's next version\r\n");
    // After these two edits both files differ from the hashes recorded at install.
    put(inGame("gamedata/scripts/ui_cheat_main.script"), "-- edited by hand\r\n");
    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << messageOf(removed);
    // Both edited files are left in place and listed, the added one and the replaced one alike.
    EXPECT_EQ(removed.leftChanged,
              (std::vector<std::string>{"gamedata/scripts/ui_cheat_main.script",
                                        "gamedata/scripts/ui_main_menu.script"}));
    // Nothing is restored: the only backed-up file was edited, so its copy is not put back over
    // the edit.
    EXPECT_TRUE(removed.restored.empty());
    // Seven written minus the two left changed leaves five removed.
    EXPECT_EQ(removed.removed.size(), 5u);
    EXPECT_NE(messageOf(removed).find("Оставлены как есть файлы, изменённые после установки"),
              std::string::npos);
    // Paths in the message use native separators, hence make_preferred on the expected path.
    EXPECT_NE(messageOf(removed).find(platform::pathToUtf8(
                  inGame("gamedata/scripts/ui_cheat_main.script").make_preferred())),
              std::string::npos)
        << messageOf(removed);
    // The message names where the old game file's copy still lies, since it was not put back.
    EXPECT_NE(messageOf(removed).find("(прежний файл игры сохранён: " +
                                      platform::pathToUtf8(fs::path(copy).make_preferred()) + ")"),
              std::string::npos)
        << messageOf(removed);

    // Every byte as before, except the two changed files and the copy of the mod's own menu,
    // which stays for the player.
    Snapshot expected = before;
    // The two edited files keep the player's bytes.
    expected["gamedata/scripts/ui_main_menu.script"] = "-- the mod's next version\r\n";
    expected["gamedata/scripts/ui_cheat_main.script"] = "-- edited by hand\r\n";
    // The backup folder of this install stays because it still holds the mod's menu copy; only
    // that copy and the folders above it remain.
    const std::string kept =
        "kormalt-backup/" + platform::pathToUtf8(installed.backupFolder.filename());
    // "" gives the backup folder itself, then the two folders under it that hold the copy.
    for (const char* folder : {"", "/gamedata", "/gamedata/scripts"}) {
        expected[kept + folder] = "<folder>";
    }
    expected["kormalt-backup"] = "<folder>";
    expected[kept + "/gamedata/scripts/ui_main_menu.script"] = "-- the mod's main menu\r\n";
    // Everything else, including the created configs subfolders and the record, is gone.
    EXPECT_EQ(snapshot(m_game), expected);

    // Twice: nothing to undo.
    const Report again = uninstall();
    // The record was removed with the finished uninstall, so a second one finds nothing to undo.
    EXPECT_EQ(again.outcome, Outcome::NothingToUndo);
    EXPECT_EQ(messageOf(again), "Удалять нечего: в папке игры «" + platform::pathToUtf8(m_game) +
                                    "» нет записи об установке меню спавна.");
    // A run with nothing to undo changes nothing.
    EXPECT_EQ(snapshot(m_game), expected);
}

// Two installs in a row, then one uninstall that goes back to before the first.
TEST_F(GameInstall, ASecondInstallKeepsTheFirstBackupsAndUninstallGoesBackBeforeTheFirst) {
    const Snapshot before = snapshot(m_game);
    const Report first = install();
    ASSERT_EQ(first.outcome, Outcome::Done) << messageOf(first);
    // Taken so the test can show that the second install does not touch the first install's
    // copies.
    const Snapshot firstBackups = snapshot(first.backupFolder);
    // A different spawn list makes the second install write different bytes.
    writeBuild("[weapons]\r\nwpn_pm\r\n");
    const Report second = install();
    ASSERT_EQ(second.outcome, Outcome::Done) << messageOf(second);
    // The second install gets a backup folder of its own.
    EXPECT_NE(second.backupFolder, first.backupFolder);
    // All seven files now exist from the first install, so the second backs up all seven.
    EXPECT_EQ(second.backedUp.size(), 7u);
    EXPECT_EQ(snapshot(first.backupFolder), firstBackups);
    EXPECT_EQ(contentOf(inGame("gamedata/scripts/spawn_list.ltx")), "[weapons]\r\nwpn_pm\r\n");
    const RecordRead read = parseRecord(contentOf(second.backupFolder / "manifest.txt"));
    ASSERT_TRUE(read.record);
    // The record's sequence counts installs: this one is the second.
    EXPECT_EQ(read.record->sequence, 2u);

    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << messageOf(removed);
    // Only ui_main_menu.script is restored, from the first install's copy of the mod's menu, not
    // from the second's copy of the first install's hooked version.
    EXPECT_EQ(removed.restored, std::vector<std::string>{"gamedata/scripts/ui_main_menu.script"});
    // Seven files minus the one restored leaves six removed.
    EXPECT_EQ(removed.removed.size(), 6u);
    EXPECT_TRUE(removed.leftChanged.empty());
    // The result is the game as it was before the first install.
    EXPECT_EQ(snapshot(m_game), before);
    // Both records are gone after one uninstall.
    EXPECT_EQ(uninstall().outcome, Outcome::NothingToUndo);
}

// Makes the game look as if an install ended after writing its record but before some of its files
// and copies.
TEST_F(GameInstall, AnInstallStoppedHalfWayIsUndoneByUninstall) {
    // As if the program had been ended after the record and some of the files.
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done);
    // The mod's original menu back in place: the file holds the bytes the record gives as
    // replaced, as if the install never got to overwrite it.
    put(inGame("gamedata/scripts/ui_main_menu.script"), "-- the mod's main menu\r\n");
    // No copy either, as if the install ended before copying.
    fs::remove(installed.backupFolder / "gamedata" / "scripts" / "ui_main_menu.script");
    // The spawn list is gone, as if it was never written.
    fs::remove(inGame("gamedata/scripts/spawn_list.ltx"));
    const Report removed = uninstall();
    EXPECT_EQ(removed.outcome, Outcome::Done) << messageOf(removed);
    // Files that are absent or still hold their old bytes do not count as changed by the player.
    EXPECT_TRUE(removed.leftChanged.empty());
    EXPECT_EQ(snapshot(m_game), before);
}

// Three kinds of failed write during an install; each must be rolled back completely.
TEST_F(GameInstall, AWriteThatFailsPartWayLeavesTheGameFolderAsBefore) {
    struct Case {
        const char* name;
        platform::WriteFaults faults;
    };
    platform::WriteFaults layout; // the layout, written fourth, is the one file past this
    layout.failAfterBytes = 3000;
    platform::WriteFaults rename;
    rename.failRename = true;
    platform::WriteFaults flush;
    flush.failFlush = true;
    // A failed data write, a failed rename and a failed flush.
    const Case cases[] = {{"layout", layout}, {"rename", rename}, {"flush", flush}};
    // 5000 bytes for the layout, so the byte fault hits it.
    writeBuild("[weapons]\r\nwpn_ak74\r\n", 5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = snapshot(m_game);
        // Faults are on only for the install, so the snapshots are taken with normal reads and
        // writes.
        platform::setWriteFaultsForTests(c.faults);
        const Report report = install();
        platform::clearWriteFaultsForTests();
        EXPECT_EQ(report.outcome, Outcome::Failed);
        // The message must both say the run failed and say the game folder is as before.
        EXPECT_NE(messageOf(report).find("не удалась"), std::string::npos) << messageOf(report);
        EXPECT_NE(
            messageOf(report).find("Всё, что она успела записать, убрано: папка игры такая же, "
                                   "как до неё."),
            std::string::npos)
            << messageOf(report);
        // A failed run reports nothing as written, whatever it had written before the failure.
        EXPECT_TRUE(report.written.empty());
        // Only the byte fault fails at a known file, so only then is that file's name checked in
        // the message.
        if (std::string(c.name) == "layout") {
            // Three files and a copy were in place when the layout failed.
            EXPECT_NE(messageOf(report).find("ui_cheat_cop.xml"), std::string::npos)
                << messageOf(report);
        }
        // Written files, the backup copy and any created folders are all gone again.
        EXPECT_EQ(snapshot(m_game), before);
    }
    // Over an earlier install: that one's record and copies stay as they were.
    writeBuild("[weapons]\r\nwpn_ak74\r\n");
    ASSERT_EQ(install().outcome, Outcome::Done);
    const Snapshot afterFirst = snapshot(m_game);
    // A second build with a 5000-byte layout so the fault hits the second install.
    writeBuild("[weapons]\r\nwpn_pm\r\n", 5000);
    platform::setWriteFaultsForTests(layout);
    EXPECT_EQ(install().outcome, Outcome::Failed);
    platform::clearWriteFaultsForTests();
    // The failed second install leaves the first install's files, record and copies exactly as
    // they were.
    EXPECT_EQ(snapshot(m_game), afterFirst);
}

// Each refusal must name its reason and leave the game folder untouched.
TEST_F(GameInstall, ChecksBeforeTheFirstWriteStopWithNothingWritten) {
    // Takes a snapshot, runs an install and checks outcome, message fragment and unchanged folder.
    const auto refused = [&](const std::string& part) {
        const Snapshot before = snapshot(m_game);
        const Report report = install();
        EXPECT_EQ(report.outcome, Outcome::Refused) << messageOf(report);
        EXPECT_NE(messageOf(report).find(part), std::string::npos) << messageOf(report);
        EXPECT_EQ(snapshot(m_game), before);
    };
    // Not a game folder of this edition.
    fs::rename(m_game / "fsgame.ltx", m_game / "fsgame.bak");
    refused("не похожа на папку игры ЗП: в ней нет файла fsgame.ltx. Ничего не записано.");
    fs::rename(m_game / "fsgame.bak", m_game / "fsgame.ltx");
    // The intact CoP folder is refused for the SoC edition too.
    EXPECT_EQ(installAsking(Edition::SoC, port, options).outcome, Outcome::Refused);
    // No build, or a build of another game.
    options.from = m_temp.path() / "nothing";
    refused("нет списка спавна scripts/spawn_list.ltx");
    // A SoC build: its ui_cheat_soc files, with the layout under "config", make the build SoC, so
    // installing it into CoP is refused.
    options.from = m_temp.path() / "soc";
    put(options.from / "gamedata" / "scripts" / "spawn_list.ltx", "[weapons]\r\n");
    put(options.from / "gamedata" / "scripts" / "ui_cheat_soc.script", "-- soc\r\n");
    put(options.from / "gamedata" / "config" / "ui" / "ui_cheat_soc.xml", "<w/>");
    refused("меню спавна для ТЧ, а не для ЗП");
    options.from = m_build;
    // A folder where a file goes.
    fs::create_directories(inGame("gamedata/scripts/spawn_list.ltx"));
    refused("spawn_list.ltx» — не файл");
    fs::remove(inGame("gamedata/scripts/spawn_list.ltx"));
    // The build already lies in the game's gamedata.
    put(inGame("gamedata/scripts/spawn_list.ltx"), "[weapons]\r\n");
    // The game folder itself as the build: its gamedata holds a spawn list, so the build would be
    // copied onto itself.
    options.from = m_game;
    refused("Сборка и так лежит в папке gamedata этой игры");
    options.from = m_build;
    fs::remove(inGame("gamedata/scripts/spawn_list.ltx"));
    // The question answered no, the dialog cancelled.
    const Snapshot before = snapshot(m_game);
    // Checks pass, the question is answered no.
    port.confirmAnswer = false;
    EXPECT_EQ(install().outcome, Outcome::Cancelled);
    port.confirmAnswer = true;
    // No folder given and nothing offered from empty search places, with no dialog answer: the
    // dialog counts as cancelled.
    options.gameFolder.reset();
    options.searchPlaces = gamefind::SearchPlaces{};
    const Report cancelled = install();
    EXPECT_EQ(cancelled.outcome, Outcome::Cancelled);
    // The cancelled dialog has its own short message.
    EXPECT_EQ(messageOf(cancelled), "Папка не выбрана.");
    // Neither the "no" answer nor the cancelled dialog touched the game folder.
    EXPECT_EQ(snapshot(m_game), before);
}

// The game moved to a folder with this name; nothing else changes between the refused and allowed
// runs.
TEST_F(GameInstall, AnEnhancedEditionIsRefusedUnlessTheRiskIsTakenByName) {
    const fs::path ee = m_temp.path() / "STALKER Call of Prypiat - Enhanced Edition";
    // Makes sure the parent of the game folder exists before the move.
    fs::create_directories(m_game.parent_path());
    fs::rename(m_game, ee);
    // m_game follows the move, so inGame points into the renamed folder.
    m_game = ee;
    // The install is aimed at the renamed folder.
    options.gameFolder = ee;
    const Snapshot before = snapshot(ee);
    const Report refused = install();
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    // The refusal names the edition and the option that overrides it.
    EXPECT_NE(messageOf(refused).find("ЗП Enhanced Edition: у этого издания свой движок"),
              std::string::npos)
        << messageOf(refused);
    EXPECT_NE(messageOf(refused).find("--allow-enhanced-edition"), std::string::npos);
    EXPECT_EQ(snapshot(ee), before);

    // With the flag set the same folder is installed into, with a warning in the message.
    options.allowEnhancedEdition = true;
    const Report done = install();
    EXPECT_EQ(done.outcome, Outcome::Done) << messageOf(done);
    EXPECT_NE(messageOf(done).find("игра может не запуститься"), std::string::npos);
    EXPECT_TRUE(fs::exists(inGame("gamedata/scripts/spawn_list.ltx")));
}

// A folder link inside the game's gamedata must neither be written through on install nor deleted
// through on uninstall.
TEST_F(GameInstall, LinksOnTheWayAreNeitherWrittenNorRemovedThrough) {
    const fs::path outside = m_temp.path() / "outside";
    fs::create_directories(outside);
    // The real scripts folder moves out and a link to it takes its place.
    fs::rename(m_game / "gamedata" / "scripts", outside / "scripts");
    std::error_code ec;
    fs::create_directory_symlink(outside / "scripts", m_game / "gamedata" / "scripts", ec);
    // Without link support on this system the test cannot be set up and is skipped.
    if (ec) {
        GTEST_SKIP() << "no folder links here: " << ec.message();
    }
    // Snapshot of the link target, read directly, to prove nothing behind the link changed.
    const Snapshot away = snapshot(outside);
    const Report report = install();
    EXPECT_EQ(report.outcome, Outcome::Refused);
    EXPECT_NE(messageOf(report).find("ссылка"), std::string::npos) << messageOf(report);
    EXPECT_EQ(snapshot(outside), away);
    // The refusal comes before any backup folder is made.
    EXPECT_FALSE(fs::exists(m_game / "kormalt-backup"));

    // A record that leads through a link put there after the install changes nothing either.
    fs::remove(m_game / "gamedata" / "scripts");
    fs::rename(outside / "scripts", m_game / "gamedata" / "scripts");
    ASSERT_EQ(install().outcome, Outcome::Done);
    // After the install the folder becomes a link again, so the record's paths now lead through
    // it.
    fs::rename(m_game / "gamedata" / "scripts", outside / "scripts");
    fs::create_directory_symlink(outside / "scripts", m_game / "gamedata" / "scripts");
    const Snapshot linked = snapshot(outside);
    const Report removed = uninstall();
    // The uninstall refuses rather than remove files through the link.
    EXPECT_EQ(removed.outcome, Outcome::Refused) << messageOf(removed);
    EXPECT_NE(messageOf(removed).find("Ничего не изменено."), std::string::npos);
    EXPECT_EQ(snapshot(outside), linked);
}

// Record lines whose paths leave the game folder make uninstall refuse outright.
TEST_F(GameInstall, ATamperedRecordDeletesAndWritesNothing) {
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done);
    const fs::path record = installed.backupFolder / "manifest.txt";
    const std::string original = contentOf(record);
    // A file outside the game folder with the bytes the record names.
    const fs::path outside = m_temp.path() / "outside.txt";
    put(outside, "-- menu core\r\n");
    // The hash of the outside file's bytes, so the added line matches that file by hash and only
    // its path is wrong.
    const std::string sha = platform::sha256Hex("-- menu core\r\n");
    const Snapshot game = snapshot(m_game);
    // Three ways out of the game folder: '..' with slashes, an absolute path and '..' with
    // backslashes.
    for (const std::string& path : {std::string("gamedata/../../outside.txt"),
                                    platform::pathToUtf8(outside.generic_u8string()),
                                    std::string("gamedata\\..\\..\\outside.txt")}) {
        SCOPED_TRACE(path);
        // The original record plus one forged line per case, so each case is tested alone.
        platform::writeFileBytes(record, original + "file\t" + sha + "\t-\t" + path + "\n");
        const Report removed = uninstall();
        EXPECT_EQ(removed.outcome, Outcome::Refused);
        // The record is reported as damaged.
        EXPECT_NE(messageOf(removed).find("повреждена"), std::string::npos) << messageOf(removed);
        // The outside file is still there with its bytes.
        EXPECT_EQ(contentOf(outside), "-- menu core\r\n");
        // The record differs in every case, so it is left out; all other game files must be
        // unchanged.
        Snapshot now = snapshot(m_game);
        now.erase("kormalt-backup/" + platform::pathToUtf8(installed.backupFolder.filename()) +
                  "/manifest.txt");
        Snapshot was = game;
        was.erase("kormalt-backup/" + platform::pathToUtf8(installed.backupFolder.filename()) +
                  "/manifest.txt");
        EXPECT_EQ(now, was);
        // A later install does not build on it either.
        EXPECT_EQ(install().outcome, Outcome::Refused);
    }
    // With the record restored, the same install undoes normally.
    platform::writeFileBytes(record, original);
    EXPECT_EQ(uninstall().outcome, Outcome::Done);
}

// gamedata and scripts renamed with other letter case; the install must use the existing folders,
// not create lowercase ones next to them.
TEST_F(GameInstall, FoldersAreFoundWithoutRegardToCaseAsTheGameFindsThem) {
    fs::rename(m_game / "gamedata", m_game / "GameData");
    fs::rename(m_game / "GameData" / "scripts", m_game / "GameData" / "Scripts");
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done) << messageOf(installed);
    // Case-insensitive file systems cannot show a second folder, so the checks below only mean
    // something elsewhere.
    if (!kormalt::testing::kWindows) {
        // Written paths use the folder names as they exist in the game.
        EXPECT_EQ(installed.written.front(), "GameData/Scripts/ui_cheat_cop.script");
        EXPECT_FALSE(fs::exists(m_game / "gamedata"));
    }
    // The install went into the existing folder.
    EXPECT_EQ(contentOf(m_game / "GameData" / "Scripts" / "ui_main_menu.script"),
              "-- the mod's main menu, hooked\r\n");
    EXPECT_EQ(uninstall().outcome, Outcome::Done);
    // Uninstall finds the mixed-case folders too.
    EXPECT_EQ(snapshot(m_game), before);
}

// The game inside a Steam library is found, preselected and named in the question.
TEST_F(GameInstall, TheGameFoundIsOfferedAndTheQuestionNamesIt) {
    const fs::path steam = m_temp.path() / "Steam";
    // The game folder moves into the usual Steam library layout.
    const fs::path cop = steam / "steamapps" / "common" / "Stalker Call of Pripyat";
    fs::create_directories(cop.parent_path());
    fs::rename(m_game, cop);
    options.gameFolder.reset();
    // Only this Steam folder is searched, so the result does not depend on the machine.
    options.searchPlaces = gamefind::SearchPlaces{nullptr, {steam}};
    // The dialog's answer is the offered game.
    port.answer = cop;
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done) << messageOf(installed);
    // The dialog opened with the found game preselected.
    EXPECT_EQ(port.preselects.back(), cop);
    const std::string where = "библиотека Steam: " + platform::pathToUtf8(steam);
    // One note naming the game and the Steam library it was found in.
    EXPECT_EQ(port.notes, std::vector<std::string>{"Игра найдена: " + platform::pathToUtf8(cop) +
                                                   " (" + where + ")"});
    ASSERT_EQ(port.questions.size(), 1u);
    // rfind with position 0 checks that the question starts with the text; the part after it is
    // not checked.
    EXPECT_EQ(port.questions[0].rfind("Установить меню спавна ЗП в папку игры\n" +
                                          platform::pathToUtf8(cop) + "\n(игра найдена: " + where +
                                          ")?",
                                      0),
              0u)
        << port.questions[0];
    // Uninstall without an edition offers the first game found that holds a record.
    port.answer.reset();
    // With no answer the run cancels, but the preselect shows that the game with a record was
    // offered.
    EXPECT_EQ(uninstallAsking(std::nullopt, port, std::nullopt, options.searchPlaces).outcome,
              Outcome::Cancelled);
    EXPECT_EQ(port.preselects.back(), cop);
}

// --- Runs that meet what the player or a tool left in the game folder -------------------------

TEST_F(GameInstall, ADeletedBackupCopyLeavesThatFileAloneAndTakesTheRestOut) {
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done) << messageOf(installed);
    // The copy of the mod's original menu is deleted.
    fs::remove(installed.backupFolder / "gamedata" / "scripts" / "ui_main_menu.script");
    // The build carries seven files: the spawn list, the menu and the two text tables.
    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << messageOf(removed);
    // That file is listed apart from the files changed after install.
    EXPECT_EQ(removed.leftWithoutCopy,
              std::vector<std::string>{"gamedata/scripts/ui_main_menu.script"});
    EXPECT_TRUE(removed.leftChanged.empty());
    // Seven written minus the one without a copy leaves six removed.
    EXPECT_EQ(removed.removed.size(), 6u);
    // The message names the file whose copy is missing.
    EXPECT_NE(messageOf(removed).find(
                  "копий прежних файлов игры которых больше нет в папке kormalt-backup: " +
                  kormalt::testing::text(inGame("gamedata/scripts/ui_main_menu.script"))),
              std::string::npos)
        << messageOf(removed);
    // Every file the program wrote is gone but the one it cannot put back.
    Snapshot expected = before;
    // The hooked menu from the build stays, since its original cannot be put back.
    expected["gamedata/scripts/ui_main_menu.script"] = "-- the mod's main menu, hooked\r\n";
    EXPECT_EQ(snapshot(m_game), expected);
    // The record went with this uninstall too, so the next finds nothing.
    EXPECT_EQ(uninstall().outcome, Outcome::NothingToUndo);
    EXPECT_EQ(snapshot(m_game), expected);
}

// Links put where installed files were count as changed and are left alone, as are their targets.
TEST_F(GameInstall, AnInstalledFileReplacedByALinkCountsAsChanged) {
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done) << messageOf(installed);
    // A link-based mod manager puts links where the install wrote a file and where it replaced
    // one.
    const fs::path outside = m_temp.path() / "manager" / "file.script";
    put(outside, "-- the manager's file\r\n");
    for (const char* path :
         {"gamedata/scripts/ui_cheat_main.script", "gamedata/scripts/ui_main_menu.script"}) {
        // Removes the installed file, then puts a link in its place.
        fs::remove(inGame(path));
        // Skipped where links cannot be made or are not reported as links.
        if (!kormalt::testing::makeFileSymlink(outside, inGame(path)) ||
            !platform::isLink(inGame(path))) {
            // Wine makes the link, but tells it apart from a file to no program.
            GTEST_SKIP() << "no file links here";
        }
    }
    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << messageOf(removed);
    EXPECT_EQ(removed.leftChanged,
              (std::vector<std::string>{"gamedata/scripts/ui_cheat_main.script",
                                        "gamedata/scripts/ui_main_menu.script"}));
    // Seven written minus the two replaced by links leaves five removed.
    EXPECT_EQ(removed.removed.size(), 5u);
    EXPECT_EQ(contentOf(outside), "-- the manager's file\r\n");
    // The link stays in place.
    EXPECT_TRUE(fs::is_symlink(inGame("gamedata/scripts/ui_main_menu.script")));
    EXPECT_FALSE(fs::exists(inGame("gamedata/scripts/spawn_list.ltx")));
    // A folder the install created goes when its files do.
    EXPECT_FALSE(fs::exists(inGame("gamedata/configs/ui")));
    // The mod's own menu is kept for the player, and named.
    const fs::path copy = installed.backupFolder / "gamedata" / "scripts" / "ui_main_menu.script";
    // The backup copy stays for the player, since the replaced file was not restored.
    EXPECT_EQ(contentOf(copy), "-- the mod's main menu\r\n");
    EXPECT_NE(messageOf(removed).find(
                  "(прежний файл игры сохранён: " + kormalt::testing::text(copy) + ")"),
              std::string::npos)
        << messageOf(removed);
    EXPECT_EQ(uninstall().outcome, Outcome::NothingToUndo);
}

// A link or a named pipe in place of the build's spawn list is refused and named.
TEST_F(GameInstall, AnythingButARegularFileInTheBuildIsRefusedAndNamed) {
    const fs::path outside = m_temp.path() / "outside.ltx";
    put(outside, "[secret]\r\n");
    const fs::path spawnList = m_build / "gamedata" / "scripts" / "spawn_list.ltx";
    struct Case {
        const char* name;
        // Makes the entry at `at`; returns false where the system cannot make it.
        bool (*make)(const fs::path& outside, const fs::path& at);
        const char* kind;
    };
    const Case cases[] = {
        {"link",
         [](const fs::path& o, const fs::path& at) {
             // A link that is not reported as a link does not test the case, so it counts as not
             // made.
             return kormalt::testing::makeFileSymlink(o, at) && platform::isLink(at);
         },
         "» в папке сборки — ссылка"},
        {"pipe",
         [](const fs::path&, const fs::path& at) { return kormalt::testing::makeNamedPipe(at); },
         "» в папке сборки — не файл"},
    };
    const Snapshot before = snapshot(m_game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's spawn list or entry.
        fs::remove(spawnList);
        if (!c.make(outside, spawnList)) {
            // Cases the system cannot make are skipped.
            continue; // none on this system
        }
        const Report report = install();
        EXPECT_EQ(report.outcome, Outcome::Refused);
        EXPECT_EQ(report.problem, Problem::BuildEntryNotAFile);
        // The message starts with the entry's path in quotes, followed by the kind of entry.
        EXPECT_EQ(messageOf(report).rfind("«" + kormalt::testing::text(spawnList) + c.kind, 0), 0u)
            << messageOf(report);
        EXPECT_NE(messageOf(report).find("Ничего не записано."), std::string::npos);
        EXPECT_EQ(snapshot(m_game), before);
    }
}

// A record whose sequence is at the largest uint64 blocks a further install but still allows
// uninstall.
TEST_F(GameInstall, ARecordNumberAtItsLargestIsNotCountedPast) {
    const Snapshot before = snapshot(m_game);
    const Report first = install();
    ASSERT_EQ(first.outcome, Outcome::Done);
    const fs::path record = first.backupFolder / "manifest.txt";
    std::string text = contentOf(record);
    const std::string largest = std::to_string(std::numeric_limits<std::uint64_t>::max());
    // "sequence\t1\n" is 11 characters: 8 letters, the tab, the digit and the newline.
    text.replace(text.find("sequence\t1\n"), 11, "sequence\t" + largest + "\n");
    platform::writeFileBytes(record, text);
    // Includes the edited record, so the check after the refused install sees only what it did.
    const Snapshot changed = snapshot(m_game);
    writeBuild("[weapons]\r\nwpn_pm\r\n");
    // A different spawn list so the second install would change files.
    const Report second = install();
    EXPECT_EQ(second.outcome, Outcome::Refused);
    EXPECT_EQ(second.problem, Problem::SequenceExhausted);
    EXPECT_EQ(messageOf(second), "В папке игры запись об установке «" +
                                     kormalt::testing::text(record) +
                                     "» носит самый большой номер установки, какой можно "
                                     "записать: следующую установку нечем отличить от прежних. "
                                     "Удалите меню спавна из игры («Удалить из игры», kormalt-cli "
                                     "uninstall) и установите его заново. Ничего не записано.");
    // The refusal writes nothing.
    EXPECT_EQ(snapshot(m_game), changed);
    // The game still comes back as it was, the mod's own main menu with it.
    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << messageOf(removed);
    // The record with the largest number still undoes the first install.
    EXPECT_EQ(snapshot(m_game), before);
}

// A removal denied for lack of rights stops the uninstall, names the file and cause, and keeps the
// record for a retry.
TEST_F(GameInstall, AFileThatCannotBeRemovedIsNamedWithItsCause) {
    const Snapshot before = snapshot(m_game);
    ASSERT_EQ(install().outcome, Outcome::Done);
    platform::WriteFaults noRight;
    noRight.failRemove = true;
    // Faults are on only during this uninstall.
    platform::setWriteFaultsForTests(noRight);
    const Report stopped = uninstall();
    platform::clearWriteFaultsForTests();
    EXPECT_EQ(stopped.outcome, Outcome::Failed);
    EXPECT_EQ(stopped.problem, Problem::FileNotRemoved);
    ASSERT_TRUE(stopped.error);
    // The error keeps its fault kind.
    EXPECT_EQ(stopped.error->fault(), platform::FileFault::NoPermission);
    // stopped.path is the file that could not be removed.
    EXPECT_EQ(messageOf(stopped),
              "Удаление из папки игры «" + kormalt::testing::text(m_game) +
                  "» остановлено: файл «" + kormalt::testing::text(stopped.path) +
                  "» не удаляется (нет прав доступа). У программы нет прав менять папку игры "
                  "(например, игра в Program Files или скопирована с правами другого "
                  "пользователя): запустите удаление от имени администратора или дайте себе "
                  "права на запись в папку игры. Запись об установке осталась: запустите "
                  "удаление ещё раз.");
    // Once the right is there, the next uninstall finishes the job.
    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << messageOf(removed);
    EXPECT_EQ(snapshot(m_game), before);
}

// While one run holds the game folder, another install or uninstall of the same folder is turned
// away.
TEST_F(GameInstall, ASecondRunWhileOneIsUnderWaySaysTheFolderIsBusy) {
    ASSERT_EQ(install().outcome, Outcome::Done);
    std::vector<Report> meanwhile;
    // The hook runs at the first step of the outer install and clears itself first, so the nested
    // runs do not call it again.
    setStepHookForTests([&](std::string_view) {
        setStepHookForTests({});
        // Already confirmed, with no "where" text, so they do not ask anything.
        meanwhile.push_back(installIntoGame(Edition::CoP, {m_game, m_build, true, {}}));
        meanwhile.push_back(uninstallFromGame({m_game, true, {}}));
    });
    // A different spawn list so the outer install writes new bytes.
    writeBuild("[weapons]\r\nwpn_pm\r\n");
    const Report second = install();
    ASSERT_EQ(second.outcome, Outcome::Done) << messageOf(second);
    ASSERT_EQ(meanwhile.size(), 2u);
    EXPECT_EQ(messageOf(meanwhile[0]),
              "В этой папке игры уже идёт установка или удаление меню спавна. Ничего не записано.");
    EXPECT_EQ(messageOf(meanwhile[1]),
              "В этой папке игры уже идёт установка или удаление меню спавна. Ничего не изменено.");
    // The outer install finished despite the nested attempts.
    EXPECT_EQ(contentOf(inGame("gamedata/scripts/spawn_list.ltx")), "[weapons]\r\nwpn_pm\r\n");
}

// --- Runs ended part-way, as by a kill ----------------------------------------------------------

// Runs the trial child, which ends itself at its `stopAt`-th step; its exit status.
int runTrial(const std::vector<std::string>& args) {
    // Starts the trial program, built separately, and waits for it.
    platform::ProcessStart start;
    start.program = platform::pathFromUtf8(KORMALT_INSTALL_TRIAL);
    // The quoted command line and the argument list are both set.
    start.commandLine = "\"" + std::string(KORMALT_INSTALL_TRIAL) + "\"";
    for (const std::string& arg : args) {
        start.commandLine += " \"" + arg + "\"";
    }
    start.args = args;
    const platform::ProcessResult result = kormalt::testing::runToTheEnd(start);
    // Failing to start counts as a test failure.
    EXPECT_TRUE(result.started) << result.errorText;
    return result.exitCode;
}

// True when any entry is a writer's temporary file or the folder lock, which a run ended part-way
// can leave.
bool holdsLeftovers(const Snapshot& tree) {
    for (const auto& [name, bytes] : tree) {
        // For a top-level name, rfind returns npos and npos + 1 wraps to 0, so the whole name is
        // used.
        const std::string file = name.substr(name.rfind('/') + 1);
        if (platform::isWriterTemporaryName(file) || file == platform::kFolderLockFileName) {
            return true;
        }
    }
    return false;
}

// Tests where a child process ends itself at a chosen step, as if killed.
class EndedPartWay : public GameInstall {
protected:
    // A fresh copy of the fixture's game folder for one trial.
    fs::path freshGame(int trial) {
        // One folder per trial number, so no trial sees another's leftovers.
        const fs::path game = m_temp.path() / ("trial-" + std::to_string(trial));
        fs::copy(m_game, game, fs::copy_options::recursive);
        return game;
    }
    // Only gamedata, for comparing against a complete install.
    Snapshot gamedataOf(const fs::path& game) { return snapshot(game / "gamedata"); }
};

// Ends an install at each step in turn and checks that the next run recovers.
TEST_F(EndedPartWay, AnInstallEndedAtAnyStepComesBackWholeAfterTheNextRun) {
    const Snapshot before = snapshot(m_game);
    // What a whole install leaves in gamedata, for comparison.
    const fs::path reference = freshGame(0);
    ASSERT_EQ(installIntoGame(Edition::CoP, {reference, m_build, true, {}}).outcome, Outcome::Done);
    const Snapshot installedGamedata = gamedataOf(reference);
    int trial = 1;
    // Trial n ends at step n; the loop ends when the install finishes before its stop point.
    for (;; ++trial) {
        // A guard against an install that never ends.
        ASSERT_LT(trial, 200) << "the install never came to its end";
        SCOPED_TRACE("ended at step " + std::to_string(trial));
        const fs::path game = freshGame(trial);
        const std::string gameText = platform::pathToUtf8(game);
        const int status =
            runTrial({"install", gameText, platform::pathToUtf8(m_build), std::to_string(trial)});
        // Exit 0 means the install finished before its stop point.
        if (status == 0) {
            break; // the whole install ran before that step
        }
        // Any exit other than 0 or 3 means the child did not stop at the chosen step.
        ASSERT_EQ(status, 3);
        // Even trials check recovery by a new install, odd ones go straight to uninstall; both end
        // with an uninstall.
        if (trial % 2 == 0) {
            // The next install finishes the job and takes the leftovers away.
            const Report next = installIntoGame(Edition::CoP, {game, m_build, true, {}});
            ASSERT_EQ(next.outcome, Outcome::Done) << messageOf(next);
            // The recovering install leaves gamedata like the complete install.
            EXPECT_EQ(gamedataOf(game), installedGamedata);
            // No temporary files or lock are left behind.
            EXPECT_FALSE(holdsLeftovers(snapshot(game)));
        }
        // An uninstall brings the game back as it was before the first install.
        const Report removed = uninstallFromGame({game, true, {}});
        // Any successful outcome is accepted, not only Done.
        ASSERT_TRUE(removed.succeeded()) << messageOf(removed);
        EXPECT_EQ(snapshot(game), before);
        fs::remove_all(game);
    }
    // More than ten steps, each tried as a place to end.
    EXPECT_GT(trial, 10); // every write, copy and folder was a point to end at
}

// Same for uninstall, after one install and after two stacked.
TEST_F(EndedPartWay, AnUninstallEndedAtAnyStepComesBackWholeAfterTheNextOne) {
    const Snapshot before = snapshot(m_game);
    // An untouched copy of the game to restore from.
    const fs::path pristine = freshGame(0);
    for (const int installs : {1, 2}) {
        // The game after one install, or two over each other; each trial starts from a copy.
        fs::remove_all(m_game);
        fs::copy(pristine, m_game, fs::copy_options::recursive);
        // With two installs the second uses a different spawn list.
        for (int n = 0; n < installs; ++n) {
            writeBuild(n == 0 ? "[weapons]\r\nwpn_ak74\r\n" : "[weapons]\r\nwpn_pm\r\n");
            ASSERT_EQ(installIntoGame(Edition::CoP, {m_game, m_build, true, {}}).outcome,
                      Outcome::Done);
        }
        int trial = 1;
        // Each trial starts from a fresh copy of m_game as it stands after the installs.
        for (;; ++trial) {
            ASSERT_LT(trial, 200) << "the uninstall never came to its end";
            SCOPED_TRACE(std::to_string(installs) + " installs, ended at step " +
                         std::to_string(trial));
            const fs::path game = freshGame(trial);
            const int status =
                runTrial({"uninstall", platform::pathToUtf8(game), std::to_string(trial)});
            // Exit 0 means the uninstall finished: the game must be as before.
            if (status == 0) {
                EXPECT_EQ(snapshot(game), before);
                fs::remove_all(game);
                break;
            }
            ASSERT_EQ(status, 3);
            // The next uninstall finishes the job.
            const Report removed = uninstallFromGame({game, true, {}});
            ASSERT_TRUE(removed.succeeded()) << messageOf(removed);
            EXPECT_EQ(snapshot(game), before);
            // After that, nothing remains to undo.
            EXPECT_EQ(uninstallFromGame({game, true, {}}).outcome, Outcome::NothingToUndo);
            fs::remove_all(game);
        }
        // Two installs must give more steps than one.
        EXPECT_GT(trial, installs * 5);
    }
}

// How a build's edition and output folder are worked out.
TEST(BuildOutput, TheEditionItWasBuiltForAndTheFolderItIsIn) {
    TempFolder temp;
    const fs::path out = temp.path() / "gamedata";
    // An empty or missing folder has no edition.
    EXPECT_EQ(builtEdition(out), std::nullopt);
    put(out / "scripts" / "spawn_list.ltx", "[weapons]\r\n");
    put(out / "scripts" / "ui_main_menu.script", "-- every edition has one\r\n");
    // The spawn list and a main menu alone do not tell the edition.
    EXPECT_EQ(builtEdition(out), std::nullopt);
    put(out / "config" / "ui" / "ui_cheat_soc.xml", "<w/>");
    // The SoC layout makes it SoC.
    EXPECT_EQ(builtEdition(out), Edition::SoC);
    put(out / "scripts" / "ui_cheat_cs.script", "-- cs\r\n");
    // A CS script next to the SoC layout makes it ambiguous, so no edition.
    EXPECT_EQ(builtEdition(out), std::nullopt);

    // A folder containing gamedata gives its gamedata.
    EXPECT_EQ(outputFolderOf(temp.path()), out);
    // A gamedata folder gives itself.
    EXPECT_EQ(outputFolderOf(out), out);
    // A folder without gamedata still gives its gamedata subpath.
    EXPECT_EQ(outputFolderOf(temp.path() / "elsewhere"), temp.path() / "elsewhere" / "gamedata");
    // An empty path gives the program's own folder's gamedata.
    EXPECT_EQ(outputFolderOf({}), platform::programFolder() / "gamedata");
}

} // namespace
