// Installing a build's output into fixture game folders (with Cyrillic names) and taking it out
// again: every byte of the game folder as it was, except what the player changed in between;
// writes that fail part-way; records changed by hand; the checks before the first write.

#include "install/game_install.hpp"
#include "install/install_record.hpp"
#include "platform/platform.hpp"
#include "support/recording_port.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using namespace kormalt;
using namespace kormalt::install;
using kormalt::testing::RecordingPort;
using kormalt::testing::TempFolder;

void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    platform::writeFileBytes(file, bytes);
}

std::string contentOf(const fs::path& file) {
    return platform::readFileBytes(file);
}

// Everything under a folder: each file with its bytes, each folder with "<folder>".
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& root) {
    Snapshot out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::u8string generic = entry.path().lexically_relative(root).generic_u8string();
        const std::string name(reinterpret_cast<const char*>(generic.data()), generic.size());
        out[name] = entry.is_directory() ? "<folder>" : contentOf(entry.path());
    }
    return out;
}

std::string u8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

class GameInstall : public ::testing::Test {
protected:
    TempFolder m_temp;
    fs::path m_game = m_temp.path() / platform::pathFromUtf8(u8(u8"Игры")) /
                      platform::pathFromUtf8(u8(u8"Зов Припяти"));
    fs::path m_build = m_temp.path() / platform::pathFromUtf8(u8(u8"сборка"));
    RecordingPort port;
    InstallOptions options;

    void SetUp() override {
        // A modded Call of Pripyat: its own main menu and configs in gamedata.
        put(m_game / "fsgame.ltx", "$game_data$ = false| false| $fs_root$| gamedata\\\r\n");
        put(m_game / "resources" / "resources.db0", "archive");
        put(m_game / "gamedata" / "scripts" / "ui_main_menu.script", "-- the mod's main menu\r\n");
        put(m_game / "gamedata" / "configs" / "system.ltx", "[mod]\r\n");
        writeBuild("[weapons]\r\nwpn_ak74\r\n");
        options.gameFolder = m_game;
        options.from = m_build;
    }
    void TearDown() override { platform::clearWriteFaultsForTests(); }

    // A build's output folder for CoP, with bytes of the test's own.
    void writeBuild(const std::string& spawnList, std::size_t layoutSize = 40) {
        const fs::path out = m_build / "gamedata";
        put(out / "scripts" / "spawn_list.ltx", spawnList);
        put(out / "scripts" / "ui_cheat_cop.script", "-- cheat window\r\n");
        put(out / "scripts" / "ui_main_menu.script", "-- the mod's main menu, hooked\r\n");
        put(out / "scripts" / "ui_cheat_main.script", "-- menu core\r\n");
        put(out / "configs" / "ui" / "ui_cheat_cop.xml", std::string(layoutSize, 'x'));
        put(out / "configs" / "text" / "rus" / "st_cheat_menu.xml", "<string_table/>\r\n");
        put(out / "configs" / "text" / "eng" / "st_cheat_menu.xml", "<string_table/>\r\n");
    }
    fs::path inGame(const char* relative) const { return m_game / fs::path(relative); }
    Report install() { return installIntoGame(Edition::CoP, port, options); }
    Report uninstall() { return uninstallFromGame(Edition::CoP, port, {m_game, std::nullopt}); }
};

TEST_F(GameInstall, RoundTripKeepsWhatThePlayerChangedAndNamesIt) {
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done) << installed.message;
    EXPECT_EQ(
        installed.written,
        (std::vector<std::string>{
            "gamedata/scripts/ui_cheat_cop.script", "gamedata/scripts/ui_main_menu.script",
            "gamedata/scripts/ui_cheat_main.script", "gamedata/configs/ui/ui_cheat_cop.xml",
            "gamedata/configs/text/rus/st_cheat_menu.xml",
            "gamedata/configs/text/eng/st_cheat_menu.xml", "gamedata/scripts/spawn_list.ltx"}));
    EXPECT_EQ(installed.backedUp, std::vector<std::string>{"gamedata/scripts/ui_main_menu.script"});
    EXPECT_EQ(installed.backupFolder.parent_path(), m_game / "kormalt-backup");
    EXPECT_EQ(installed.message,
              "Меню спавна ЗП установлено в папку игры «" + platform::pathToUtf8(m_game) +
                  "»: записано файлов: 7. Заменённые файлы игры (1) сохранены в «" +
                  platform::pathToUtf8(installed.backupFolder) + "».");
    EXPECT_EQ(port.questions.size(), 1u);
    for (const auto& file : installed.written) {
        EXPECT_EQ(contentOf(m_game / fs::path(file)), contentOf(m_build / fs::path(file))) << file;
    }
    const fs::path copy = installed.backupFolder / "gamedata" / "scripts" / "ui_main_menu.script";
    EXPECT_EQ(contentOf(copy), "-- the mod's main menu\r\n");

    // The record lists every file written with its SHA-256, and the copy made.
    const RecordRead read = parseRecord(contentOf(installed.backupFolder / "manifest.txt"));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->folders,
              (std::vector<std::string>{"gamedata/configs/ui", "gamedata/configs/text",
                                        "gamedata/configs/text/rus", "gamedata/configs/text/eng"}));
    ASSERT_EQ(read.record->files.size(), 7u);
    for (const RecordedFile& file : read.record->files) {
        EXPECT_EQ(file.sha256, platform::fileSha256Hex(m_game / fs::path(file.path)));
        EXPECT_EQ(file.replacedSha256.has_value(),
                  file.path == "gamedata/scripts/ui_main_menu.script");
    }
    EXPECT_EQ(read.record->files[1].replacedSha256,
              platform::sha256Hex("-- the mod's main menu\r\n"));

    // The player changes a file the install replaced and one it added.
    put(inGame("gamedata/scripts/ui_main_menu.script"), "-- the mod's next version\r\n");
    put(inGame("gamedata/scripts/ui_cheat_main.script"), "-- edited by hand\r\n");
    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << removed.message;
    EXPECT_EQ(removed.leftChanged,
              (std::vector<std::string>{"gamedata/scripts/ui_cheat_main.script",
                                        "gamedata/scripts/ui_main_menu.script"}));
    EXPECT_TRUE(removed.restored.empty());
    EXPECT_EQ(removed.removed.size(), 5u);
    EXPECT_NE(removed.message.find("Оставлены как есть файлы, изменённые после установки"),
              std::string::npos);
    EXPECT_NE(removed.message.find(platform::pathToUtf8(
                  inGame("gamedata/scripts/ui_cheat_main.script").make_preferred())),
              std::string::npos)
        << removed.message;
    EXPECT_NE(removed.message.find("(прежний файл игры сохранён: " +
                                   platform::pathToUtf8(fs::path(copy).make_preferred()) + ")"),
              std::string::npos)
        << removed.message;

    // Every byte as before, except the two changed files and the copy of the mod's own menu,
    // which stays for the player.
    Snapshot expected = before;
    expected["gamedata/scripts/ui_main_menu.script"] = "-- the mod's next version\r\n";
    expected["gamedata/scripts/ui_cheat_main.script"] = "-- edited by hand\r\n";
    const std::string kept =
        "kormalt-backup/" + platform::pathToUtf8(installed.backupFolder.filename());
    for (const char* folder : {"", "/gamedata", "/gamedata/scripts"}) {
        expected[kept + folder] = "<folder>";
    }
    expected["kormalt-backup"] = "<folder>";
    expected[kept + "/gamedata/scripts/ui_main_menu.script"] = "-- the mod's main menu\r\n";
    EXPECT_EQ(snapshot(m_game), expected);

    // Twice: nothing to undo.
    const Report again = uninstall();
    EXPECT_EQ(again.outcome, Outcome::NothingToUndo);
    EXPECT_EQ(again.message, "Удалять нечего: в папке игры «" + platform::pathToUtf8(m_game) +
                                 "» нет записи об установке меню спавна.");
    EXPECT_EQ(snapshot(m_game), expected);
}

TEST_F(GameInstall, ASecondInstallKeepsTheFirstBackupsAndUninstallGoesBackBeforeTheFirst) {
    const Snapshot before = snapshot(m_game);
    const Report first = install();
    ASSERT_EQ(first.outcome, Outcome::Done) << first.message;
    const Snapshot firstBackups = snapshot(first.backupFolder);
    writeBuild("[weapons]\r\nwpn_pm\r\n");
    const Report second = install();
    ASSERT_EQ(second.outcome, Outcome::Done) << second.message;
    EXPECT_NE(second.backupFolder, first.backupFolder);
    EXPECT_EQ(second.backedUp.size(), 7u);
    EXPECT_EQ(snapshot(first.backupFolder), firstBackups);
    EXPECT_EQ(contentOf(inGame("gamedata/scripts/spawn_list.ltx")), "[weapons]\r\nwpn_pm\r\n");
    const RecordRead read = parseRecord(contentOf(second.backupFolder / "manifest.txt"));
    ASSERT_TRUE(read.record);
    EXPECT_EQ(read.record->sequence, 2u);

    const Report removed = uninstall();
    ASSERT_EQ(removed.outcome, Outcome::Done) << removed.message;
    EXPECT_EQ(removed.restored, std::vector<std::string>{"gamedata/scripts/ui_main_menu.script"});
    EXPECT_EQ(removed.removed.size(), 6u);
    EXPECT_TRUE(removed.leftChanged.empty());
    EXPECT_EQ(snapshot(m_game), before);
    EXPECT_EQ(uninstall().outcome, Outcome::NothingToUndo);
}

TEST_F(GameInstall, AnInstallStoppedHalfWayIsUndoneByUninstall) {
    // As if the program had been ended after the record and some of the files.
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done);
    put(inGame("gamedata/scripts/ui_main_menu.script"), "-- the mod's main menu\r\n");
    fs::remove(installed.backupFolder / "gamedata" / "scripts" / "ui_main_menu.script");
    fs::remove(inGame("gamedata/scripts/spawn_list.ltx"));
    const Report removed = uninstall();
    EXPECT_EQ(removed.outcome, Outcome::Done) << removed.message;
    EXPECT_TRUE(removed.leftChanged.empty());
    EXPECT_EQ(snapshot(m_game), before);
}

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
    const Case cases[] = {{"layout", layout}, {"rename", rename}, {"flush", flush}};
    writeBuild("[weapons]\r\nwpn_ak74\r\n", 5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = snapshot(m_game);
        platform::setWriteFaultsForTests(c.faults);
        const Report report = install();
        platform::clearWriteFaultsForTests();
        EXPECT_EQ(report.outcome, Outcome::Failed);
        EXPECT_NE(report.message.find("не удалась"), std::string::npos) << report.message;
        EXPECT_NE(report.message.find("Всё, что она успела записать, убрано: папка игры такая же, "
                                      "как до неё."),
                  std::string::npos)
            << report.message;
        EXPECT_TRUE(report.written.empty());
        if (std::string(c.name) == "layout") {
            // Three files and a copy were in place when the layout failed.
            EXPECT_NE(report.message.find("ui_cheat_cop.xml"), std::string::npos) << report.message;
        }
        EXPECT_EQ(snapshot(m_game), before);
    }
    // Over an earlier install: that one's record and copies stay as they were.
    writeBuild("[weapons]\r\nwpn_ak74\r\n");
    ASSERT_EQ(install().outcome, Outcome::Done);
    const Snapshot afterFirst = snapshot(m_game);
    writeBuild("[weapons]\r\nwpn_pm\r\n", 5000);
    platform::setWriteFaultsForTests(layout);
    EXPECT_EQ(install().outcome, Outcome::Failed);
    platform::clearWriteFaultsForTests();
    EXPECT_EQ(snapshot(m_game), afterFirst);
}

TEST_F(GameInstall, ChecksBeforeTheFirstWriteStopWithNothingWritten) {
    const auto refused = [&](const std::string& part) {
        const Snapshot before = snapshot(m_game);
        const Report report = install();
        EXPECT_EQ(report.outcome, Outcome::Refused) << report.message;
        EXPECT_NE(report.message.find(part), std::string::npos) << report.message;
        EXPECT_EQ(snapshot(m_game), before);
    };
    // Not a game folder of this edition.
    fs::rename(m_game / "fsgame.ltx", m_game / "fsgame.bak");
    refused("не похожа на папку игры ЗП: в ней нет файла fsgame.ltx. Ничего не записано.");
    fs::rename(m_game / "fsgame.bak", m_game / "fsgame.ltx");
    EXPECT_EQ(installIntoGame(Edition::SoC, port, options).outcome, Outcome::Refused);
    // No build, or a build of another game.
    options.from = m_temp.path() / "nothing";
    refused("нет списка спавна scripts/spawn_list.ltx");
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
    options.from = m_game;
    refused("Сборка и так лежит в папке gamedata этой игры");
    options.from = m_build;
    fs::remove(inGame("gamedata/scripts/spawn_list.ltx"));
    // The question answered no, the dialog cancelled.
    const Snapshot before = snapshot(m_game);
    port.confirmAnswer = false;
    EXPECT_EQ(install().outcome, Outcome::Cancelled);
    port.confirmAnswer = true;
    options.gameFolder.reset();
    options.searchPlaces = gamefind::SearchPlaces{};
    const Report cancelled = install();
    EXPECT_EQ(cancelled.outcome, Outcome::Cancelled);
    EXPECT_EQ(cancelled.message, "Папка не выбрана.");
    EXPECT_EQ(snapshot(m_game), before);
}

TEST_F(GameInstall, LinksOnTheWayAreNeitherWrittenNorRemovedThrough) {
    const fs::path outside = m_temp.path() / "outside";
    fs::create_directories(outside);
    fs::rename(m_game / "gamedata" / "scripts", outside / "scripts");
    std::error_code ec;
    fs::create_directory_symlink(outside / "scripts", m_game / "gamedata" / "scripts", ec);
    if (ec) {
        GTEST_SKIP() << "no folder links here: " << ec.message();
    }
    const Snapshot away = snapshot(outside);
    const Report report = install();
    EXPECT_EQ(report.outcome, Outcome::Refused);
    EXPECT_NE(report.message.find("ссылка"), std::string::npos) << report.message;
    EXPECT_EQ(snapshot(outside), away);
    EXPECT_FALSE(fs::exists(m_game / "kormalt-backup"));

    // A record that leads through a link put there after the install changes nothing either.
    fs::remove(m_game / "gamedata" / "scripts");
    fs::rename(outside / "scripts", m_game / "gamedata" / "scripts");
    ASSERT_EQ(install().outcome, Outcome::Done);
    fs::rename(m_game / "gamedata" / "scripts", outside / "scripts");
    fs::create_directory_symlink(outside / "scripts", m_game / "gamedata" / "scripts");
    const Snapshot linked = snapshot(outside);
    const Report removed = uninstall();
    EXPECT_EQ(removed.outcome, Outcome::Refused) << removed.message;
    EXPECT_NE(removed.message.find("Ничего не изменено."), std::string::npos);
    EXPECT_EQ(snapshot(outside), linked);
}

TEST_F(GameInstall, ATamperedRecordDeletesAndWritesNothing) {
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done);
    const fs::path record = installed.backupFolder / "manifest.txt";
    const std::string original = contentOf(record);
    // A file outside the game folder with the bytes the record names.
    const fs::path outside = m_temp.path() / "outside.txt";
    put(outside, "-- menu core\r\n");
    const std::string sha = platform::sha256Hex("-- menu core\r\n");
    const Snapshot game = snapshot(m_game);
    for (const std::string& path : {std::string("gamedata/../../outside.txt"),
                                    platform::pathToUtf8(outside.generic_u8string()),
                                    std::string("gamedata\\..\\..\\outside.txt")}) {
        SCOPED_TRACE(path);
        platform::writeFileBytes(record, original + "file\t" + sha + "\t-\t" + path + "\n");
        const Report removed = uninstall();
        EXPECT_EQ(removed.outcome, Outcome::Refused);
        EXPECT_NE(removed.message.find("повреждена"), std::string::npos) << removed.message;
        EXPECT_EQ(contentOf(outside), "-- menu core\r\n");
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
    platform::writeFileBytes(record, original);
    EXPECT_EQ(uninstall().outcome, Outcome::Done);
}

TEST_F(GameInstall, FoldersAreFoundWithoutRegardToCaseAsTheGameFindsThem) {
    fs::rename(m_game / "gamedata", m_game / "GameData");
    fs::rename(m_game / "GameData" / "scripts", m_game / "GameData" / "Scripts");
    const Snapshot before = snapshot(m_game);
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done) << installed.message;
    if (!kormalt::testing::kWindows) {
        EXPECT_EQ(installed.written.front(), "GameData/Scripts/ui_cheat_cop.script");
        EXPECT_FALSE(fs::exists(m_game / "gamedata"));
    }
    EXPECT_EQ(contentOf(m_game / "GameData" / "Scripts" / "ui_main_menu.script"),
              "-- the mod's main menu, hooked\r\n");
    EXPECT_EQ(uninstall().outcome, Outcome::Done);
    EXPECT_EQ(snapshot(m_game), before);
}

TEST_F(GameInstall, TheGameFoundIsOfferedAndTheQuestionNamesIt) {
    const fs::path steam = m_temp.path() / "Steam";
    const fs::path cop = steam / "steamapps" / "common" / "Stalker Call of Pripyat";
    fs::create_directories(cop.parent_path());
    fs::rename(m_game, cop);
    options.gameFolder.reset();
    options.searchPlaces = gamefind::SearchPlaces{nullptr, {steam}};
    port.answer = cop;
    const Report installed = install();
    ASSERT_EQ(installed.outcome, Outcome::Done) << installed.message;
    EXPECT_EQ(port.preselects.back(), cop);
    const std::string where = "библиотека Steam: " + platform::pathToUtf8(steam);
    EXPECT_EQ(port.notes, std::vector<std::string>{"Игра найдена: " + platform::pathToUtf8(cop) +
                                                   " (" + where + ")"});
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0].rfind("Установить меню спавна ЗП в папку игры\n" +
                                          platform::pathToUtf8(cop) + "\n(игра найдена: " + where +
                                          ")?",
                                      0),
              0u)
        << port.questions[0];
    // Uninstall without an edition offers the first game found that holds a record.
    port.answer.reset();
    EXPECT_EQ(uninstallFromGame(std::nullopt, port, {std::nullopt, options.searchPlaces}).outcome,
              Outcome::Cancelled);
    EXPECT_EQ(port.preselects.back(), cop);
}

TEST(BuildOutput, TheEditionItWasBuiltForAndTheFolderItIsIn) {
    TempFolder temp;
    const fs::path out = temp.path() / "gamedata";
    EXPECT_EQ(builtEdition(out), std::nullopt);
    put(out / "scripts" / "spawn_list.ltx", "[weapons]\r\n");
    put(out / "scripts" / "ui_main_menu.script", "-- every edition has one\r\n");
    EXPECT_EQ(builtEdition(out), std::nullopt);
    put(out / "config" / "ui" / "ui_cheat_soc.xml", "<w/>");
    EXPECT_EQ(builtEdition(out), Edition::SoC);
    put(out / "scripts" / "ui_cheat_cs.script", "-- cs\r\n");
    EXPECT_EQ(builtEdition(out), std::nullopt);

    EXPECT_EQ(outputFolderOf(temp.path()), out);
    EXPECT_EQ(outputFolderOf(out), out);
    EXPECT_EQ(outputFolderOf(temp.path() / "elsewhere"), temp.path() / "elsewhere" / "gamedata");
    EXPECT_EQ(outputFolderOf({}), platform::programFolder() / "gamedata");
}

} // namespace
