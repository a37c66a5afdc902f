// Builds started from the build page: the folder dialog and the message boxes answered by the
// test, the spawn list in Memo1 and on disk, a cancelled dialog, an error that stops a build.

#include "app/build_page.hpp"
#include "app/dialogs.hpp"
#include "app/main_window.hpp"
#include "app/task_runner.hpp"
#include "app/window_user_port.hpp"
#include "platform/platform.hpp"
#include "support.hpp"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

// A path of the program's own from one of Qt's, Cyrillic letters included on every system.
std::filesystem::path pathOf(const QString& path) {
    // QString::toStdString yields UTF-8 bytes, so they go through pathFromUtf8; a
    // std::filesystem::path built straight from a std::string reads it in the system's narrow code
    // page on Windows, and a folder such as "Кормальт тест" would then be misread.
    return kormalt::platform::pathFromUtf8(path.toStdString());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates every missing parent folder first, so nested files such as
    // config/weapons/weapons.ltx can be written into a fresh temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns only from this helper on a failed open; the failure is recorded, and the
    // calling test goes on and fails at its own checks.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The QFile closes when it leaves scope, so the bytes are on disk before any build started
    // after this call reads them.
    file.write(bytes);
}

// The spawn list file's lines: every line ends in CR LF.
QStringList savedLines(const QString& path) {
    QFile file(path);
    // Marker strings instead of a failure, so the QCOMPARE against the expected lines shows in its
    // output why the file did not match.
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("<missing>")};
    }
    const QByteArray bytes = file.readAll();
    // An empty file fails here as well, because an empty byte array does not end in CR LF.
    if (!bytes.endsWith("\r\n")) {
        return {QStringLiteral("<no CR LF at the end>")};
    }
    // The final CR LF is cut off before splitting, so "[weapons]\r\nwpn_ak74\r\n" gives
    // {"[weapons]", "wpn_ak74"} with no empty last line; fromLatin1 turns each byte into one
    // character.
    QStringList out =
        QString::fromLatin1(bytes.left(bytes.size() - 2)).split(QStringLiteral("\r\n"));
    return out;
}

using apptest::button;
using apptest::textBox;

// Where the window's builds take their profile and write their output.
auto& buildOptions() {
    // Returns the build page's options by reference, so an assignment through it changes what the
    // window's next build reads.
    return apptest::control<kormalt::app::BuildPage>(apptest::mainWindow(), "TabSheet1")->options();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, all on the one main window.
// initTestCase runs once before them, and cleanup runs after each one. State such as the list
// choice, Memo1's text and the current options carries from one test into the next.
class BuildTest : public QObject {
    Q_OBJECT
    // Cyrillic letters and a blank, as in a player's folders.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/Кормальт тест-XXXXXX")};
    // Kept under "game" so that folder serves later as a non-game folder for the install check and
    // as the current folder for the real dialog.
    QString m_gamedata; // a small SoC configuration tree: weapons and outfits only
    // The base under which each build writes gamedata/scripts/spawn_list.ltx, the file compared
    // with Memo1.
    QString m_output;
    QWidget* m_main = nullptr;

private slots:
    void initTestCase() {
        m_main = apptest::mainWindow();
        QVERIFY(m_dir.isValid());
        m_gamedata = m_dir.filePath(QStringLiteral("game/gamedata"));
        // Four weapon sections in file order wpn_ak74, ammo, grenade, scope; the first also names
        // a parent section after the colon.
        writeFile(m_gamedata + "/config/weapons/weapons.ltx",
                  "[wpn_ak74]:identity_immunities\r\ncost = 100\r\n[ammo_9x18_fmj]\r\n"
                  "[grenade_f1]\r\n[wpn_addon_scope]\r\n");
        writeFile(m_gamedata + "/config/misc/outfit.ltx", "[novice_outfit]\r\n[exo_outfit]\r\n");
        m_output = m_dir.filePath(QStringLiteral("out"));
        QDir().mkpath(m_output);
        // Builds write inside the temporary folder only.
        buildOptions().outputBase = pathOf(m_output);
        // A profile path at which no test writes a file.
        buildOptions().profile = pathOf(m_dir.filePath(QStringLiteral("no-profile.ini")));
        // These tests are about the classic build; the list choice offers the whole
        // configuration first (wholeConfigurationIsTheDefaultChoice).
        QCOMPARE(sourceChoice()->currentIndex(), 0);
        // Index 1 is "По профилю" (checked in wholeConfigurationIsTheDefaultChoice), the choice
        // the remaining tests build with.
        sourceChoice()->setCurrentIndex(1);
        m_main->show();
        // The window must be shown and exposed before clicks and modal dialogs can be driven on
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    // Runs after every test function, even one that failed midway, so one test's recorded answers
    // never answer the next test's dialogs.
    void cleanup() { apptest::Recorder::uninstall(); }

    static QComboBox* sourceChoice() {
        return apptest::control<QComboBox>(apptest::mainWindow(), "listSourceChoice");
    }

    void wholeConfigurationIsTheDefaultChoice() {
        const QString gamedata = m_dir.filePath(QStringLiteral("whole/gamedata"));
        // The include uses a backslash path; the summary's "2 предмета из 2 файлов" counts
        // wpn_whole here and bread_whole from the included file.
        writeFile(gamedata + "/config/system.ltx",
                  "#include \"items\\my_items.ltx\"\r\n[wpn_whole]\r\nclass = WP_AK74\r\n"
                  "description = d\r\ninv_name = n\r\nvisual = v\r\n");
        writeFile(gamedata + "/config/items/my_items.ltx",
                  "[bread_whole]\r\nclass = II_FOOD\r\ndescription = d\r\ninv_name = n\r\n"
                  "visual = v\r\n");
        QCOMPARE(sourceChoice()->itemText(0), QStringLiteral("Вся игра"));
        QCOMPARE(sourceChoice()->itemText(1), QStringLiteral("По профилю"));
        sourceChoice()->setCurrentIndex(0);
        apptest::Recorder recorder;
        recorder.folderAnswer = gamedata;
        recorder.install();
        button("Button1")->click();
        QVERIFY(apptest::taskEnds(m_main));
        // Put back before the checks, because a failing check returns from the test and would
        // otherwise leave later tests on the whole-configuration source.
        sourceChoice()->setCurrentIndex(1);
        QVERIFY(recorder.boxes.isEmpty()); // no profile, no catalogue, nothing to answer
        const QStringList shown = apptest::lines(textBox("Memo1")->toPlainText());
        // The summary above the list, then a blank line and the list.
        QVERIFY2(shown.value(0).startsWith(
                     QStringLiteral("Вся конфигурация игры: 2 предмета из 2 файлов")),
                 qPrintable(shown.value(0)));
        // Drops the summary and blank line above the list, so only the list itself is compared
        // with the saved file.
        const QStringList list = shown.mid(shown.indexOf(QStringLiteral("[weapons]")));
        QCOMPARE(list, savedLines(m_output + "/gamedata/scripts/spawn_list.ltx"));
        // wpn_whole heads [weapons], which shows that its class WP_AK74 placed it there.
        QCOMPARE(list.mid(0, 2),
                 (QStringList{QStringLiteral("[weapons]"), QStringLiteral("wpn_whole")}));
        QVERIFY(list.contains(QStringLiteral("bread_whole")));
    }

    void socButtonBuildsTheSoCSpawnList() {
        apptest::Recorder recorder;
        // A trailing separator, as a folder answer may carry; the messages below are only required
        // to begin with the folder.
        recorder.folderAnswer = m_gamedata + u'/';
        bool blockedDuringRun = true;
        recorder.install();
        auto& hooks = kormalt::app::dialogHooks();
        // The recorder's own hook is copied after install(), so each box is still recorded; the
        // wrapper also checks that Button1, Button2 and Button4 are disabled at that moment.
        auto record = hooks.message;
        hooks.message = [&](const QString& caption, const QString& text, QMessageBox::Icon icon) {
            // Stays true only if every box shown during the build saw all three buttons disabled.
            blockedDuringRun = blockedDuringRun && !button("Button1")->isEnabled() &&
                               !button("Button2")->isEnabled() && !button("Button4")->isEnabled();
            record(caption, text, icon);
        };
        button("Button1")->click();
        // The folder is asked for before the build, which then runs on the task runner's worker:
        // the click returns while the build is still under way.
        QVERIFY(apptest::control<kormalt::app::TaskRunner>(m_main, "taskRunner")->running());
        QVERIFY(apptest::taskEnds(m_main));

        QCOMPARE(recorder.folderTitles, QStringList{QStringLiteral("Выбор Gamedata")});
        // Four category files are missing: one message each, in step order.
        QCOMPARE(recorder.boxes.size(), 4);
        const char* missing[] = {"artefacts.ltx", "items.ltx", "quest_items.ltx",
                                 "unique_items.ltx"};
        for (int i = 0; i < 4; ++i) {
            const apptest::Box& box = recorder.boxes[i];
            QCOMPARE(box.caption, QStringLiteral("Kormalt 1.2"));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            // The folder in the system's own form: with backslashes on Windows.
            QVERIFY2(box.text.startsWith(QStringLiteral("Не найден файл ") +
                                         QDir::toNativeSeparators(m_gamedata)),
                     qPrintable(box.text));
            QVERIFY2(box.text.contains(QString::fromLatin1(missing[i])), qPrintable(box.text));
        }
        QVERIFY(blockedDuringRun);
        // Once the task ends, the buttons are enabled again.
        QVERIFY(button("Button1")->isEnabled() && button("Button3")->isEnabled());

        const QStringList shown = apptest::lines(textBox("Memo1")->toPlainText());
        QCOMPARE(shown.value(0), QStringLiteral("[weapons]"));
        // Sorted by name, not in file order: the file has wpn_ak74 first, the list puts it last.
        QCOMPARE(shown.mid(1, 4),
                 (QStringList{QStringLiteral("ammo_9x18_fmj"), QStringLiteral("grenade_f1"),
                              QStringLiteral("wpn_addon_scope"), QStringLiteral("wpn_ak74")}));
        const qsizetype outfits = shown.indexOf(QStringLiteral("[outfits]"));
        QVERIFY(outfits > 0);
        // [artefacts] follows the two outfits directly, so a category whose file is missing still
        // gets its heading, with no entries under it.
        QCOMPARE(shown.mid(outfits + 1, 3),
                 (QStringList{QStringLiteral("exo_outfit"), QStringLiteral("novice_outfit"),
                              QStringLiteral("[artefacts]")}));
        // The window and the file must match line for line, the file with CR LF endings.
        QCOMPARE(savedLines(m_output + "/gamedata/scripts/spawn_list.ltx"), shown);
    }

    void otherButtonsBuildTheirEditions_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("configFolder");
        // Both CS and CoP rows expect the "configs" folder in their messages.
        QTest::newRow("Button5: CS") << QStringLiteral("Button5") << QStringLiteral("configs");
        QTest::newRow("Button2: CoP") << QStringLiteral("Button2") << QStringLiteral("configs");
    }
    void otherButtonsBuildTheirEditions() {
        QFETCH(QString, button);
        QFETCH(QString, configFolder);
        // An SoC tree has no "configs" folder, so all nine steps fall back and say so.
        apptest::Recorder recorder;
        recorder.folderAnswer = m_gamedata;
        recorder.install();
        // Button names are ASCII, so the Latin-1 bytes name the object exactly.
        apptest::button(button.toLatin1().constData())->click();
        QVERIFY(apptest::taskEnds(m_main));
        QCOMPARE(recorder.boxes.size(), 9);
        for (const apptest::Box& box : recorder.boxes) {
            // Either separator is accepted, since the text may show the folder in the system's
            // form or with forward slashes.
            QVERIFY2(box.text.contains(configFolder + u'\\') ||
                         box.text.contains(configFolder + u'/'),
                     qPrintable(box.text));
        }
        QCOMPARE(savedLines(m_output + "/gamedata/scripts/spawn_list.ltx"),
                 apptest::lines(textBox("Memo1")->toPlainText()));
    }

    void cancelledDialogChangesNothing() {
        // A known text, so the check below shows that a cancelled dialog leaves Memo1 untouched.
        textBox("Memo1")->setPlainText(QStringLiteral("kept"));
        const QString saved = m_output + "/gamedata/scripts/spawn_list.ltx";
        // Removed first, so the missing file after the click shows that nothing was written.
        QFile::remove(saved);
        apptest::Recorder recorder; // folderAnswer stays empty: the person cancels
        recorder.install();
        button("Button1")->click();
        QVERIFY(apptest::taskEnds(m_main));
        // The only box is the "no folder chosen" message; no build message follows it.
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, QStringLiteral("Папка не выбрана."));
        QCOMPARE(recorder.boxes[0].caption, QStringLiteral("Kormalt 1.2"));
        QCOMPARE(textBox("Memo1")->toPlainText(), QStringLiteral("kept"));
        QVERIFY(!QFile::exists(saved));
    }

    void errorThatStopsABuildReachesTheErrorBox() {
        // An output folder holding a player's own file is never removed: the build stops.
        const QString other = m_dir.filePath(QStringLiteral("other"));
        writeFile(other + "/gamedata/my_mod.txt", "mine");
        // Kept and restored just after the task ends, before any check can return early, so later
        // tests write into m_output again.
        const auto keep = buildOptions().outputBase;
        buildOptions().outputBase = pathOf(other);
        apptest::Recorder recorder;
        recorder.folderAnswer = m_gamedata;
        recorder.install();
        button("Button1")->click();
        QVERIFY(apptest::taskEnds(m_main));
        buildOptions().outputBase = keep;
        QVERIFY(!recorder.boxes.isEmpty());
        const apptest::Box& last = recorder.boxes.last();
        QCOMPARE(last.icon, QMessageBox::Critical);
        QCOMPARE(last.caption, QStringLiteral("Kormalt 1.2"));
        QVERIFY(!last.text.isEmpty());
        // The player's file under the output folder is still there after the failed build.
        QVERIFY(QFile::exists(other + "/gamedata/my_mod.txt"));
        QVERIFY(button("Button1")->isEnabled() && button("Button2")->isEnabled() &&
                button("Button5")->isEnabled());
    }

    void menuKeyChoiceReachesTheGamesOwnMainMenuScript() {
        auto* choice = apptest::control<QComboBox>(m_main, "menuKeyChoice");
        // Twelve keys, F1 at index 0 to F12 at index 11, so index 3 below is F4.
        QCOMPARE(choice->count(), 12);
        QCOMPARE(choice->currentText(), QStringLiteral("F1"));
        QCOMPARE(choice->itemText(11), QStringLiteral("F12"));
        const QString modded = m_dir.filePath(QStringLiteral("modded/gamedata"));
        writeFile(modded + "/config/weapons/weapons.ltx", "[wpn_ak74]\r\n");
        // A game's own main-menu script whose OnKeyboard only hands the key on to CUIScriptWnd.
        const QByteArray own = "class \"main_menu\" (CUIScriptWnd)\r\n"
                               "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
                               "\treturn CUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\n"
                               "end\r\n";
        writeFile(modded + "/scripts/ui_main_menu.script", own);
        choice->setCurrentIndex(3);
        apptest::Recorder recorder;
        recorder.folderAnswer = modded;
        recorder.install();
        button("Button1")->click();
        QVERIFY(apptest::taskEnds(m_main));
        // Set back to F1 before the checks, so a failing check leaves later builds on the default
        // key.
        choice->setCurrentIndex(0);

        // Which main-menu script was written stands above the spawn list; no box is shown for it.
        const QStringList shown = apptest::lines(textBox("Memo1")->toPlainText());
        QVERIFY2(shown.value(0).startsWith(QStringLiteral("Записан свой ui_main_menu.script игры")),
                 qPrintable(shown.value(0)));
        QVERIFY(shown.value(0).contains(QStringLiteral("клавишей F4;")));
        // The note, a blank line, then the list; the saved file holds only the part from index 2
        // on.
        QCOMPARE(shown.value(1), QString());
        QCOMPARE(shown.value(2), QStringLiteral("[weapons]"));
        QCOMPARE(savedLines(m_output + "/gamedata/scripts/spawn_list.ltx"), shown.mid(2));
        // Only missing-file boxes appear; the note about the written script shows no box.
        for (const apptest::Box& box : recorder.boxes) {
            QVERIFY2(box.text.startsWith(QStringLiteral("Не найден файл")), qPrintable(box.text));
        }
        QFile written(m_output + "/gamedata/scripts/ui_main_menu.script");
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(bytes.contains("dik == DIK_keys.DIK_F4 then"));
        // The game's lines before "\treturn" stay at the start and the lines from it on stay at
        // the end, so the F4 handler checked above is added while the script's own code is kept.
        QVERIFY(bytes.startsWith(own.left(own.indexOf("\treturn"))));
        QVERIFY(bytes.endsWith(own.mid(own.indexOf("\treturn"))));
    }

    void installAndUninstallFromTheBuildPage() {
        // A SoC build in the output folder, a SoC game folder with a mod's main menu in it.
        apptest::Recorder recorder;
        recorder.folderAnswer = m_gamedata;
        recorder.install();
        // A build first, so the output folder holds a SoC spawn list to install.
        button("Button1")->click();
        QVERIFY(apptest::taskEnds(m_main));
        const QString game = m_dir.filePath(QStringLiteral("Игры/Тень Чернобыля"));
        writeFile(game + "/fsgame.ltx", "");
        writeFile(game + "/gamedata.db0", "");
        writeFile(game + "/gamedata/scripts/ui_main_menu.script", "-- mod\r\n");
        // Lists every file, hidden ones included, relative to the game folder and sorted, so equal
        // lists mean no file was added or removed; contents are not compared.
        const auto files = [&] {
            QStringList out;
            QDirIterator it(game, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                out << QDir(game).relativeFilePath(it.next());
            }
            out.sort();
            return out;
        };
        const QStringList before = files();

        auto* install = button("installButton");
        QCOMPARE(install->text(), QStringLiteral("Установить в игру"));
        // Starts with empty records, so the counts below cover only the install and uninstall
        // clicks.
        recorder = {};
        recorder.install();
        // The folder and the question are asked on the window's thread while no work runs.
        auto* tasks = apptest::control<kormalt::app::TaskRunner>(m_main, "taskRunner");
        int askedDuringWork = 0;
        // Counts any dialog raised while a task runs or off the window's thread; it must stay
        // zero.
        const auto noteWork = [&] {
            askedDuringWork += tasks->running() || QThread::currentThread() != qApp->thread();
        };
        auto& hooks = kormalt::app::dialogHooks();
        // Each hook captures the recorder's hook by value, so answers still come from the recorder
        // after this wrapper notes the call.
        hooks.folder = [&, record = hooks.folder](const QString& title, const QString& preselect) {
            noteWork();
            return record(title, preselect);
        };
        hooks.question = [&, record = hooks.question](const QString& text) {
            noteWork();
            return record(text);
        };
        recorder.folderAnswer = game;
        // Answered no: nothing is written, nothing more is said.
        recorder.questionAnswer = false;
        install->click();
        QVERIFY(apptest::taskEnds(m_main));
        // Only one question and no box: answering no stops the install before anything is written
        // or shown.
        QCOMPARE(recorder.questions.size(), 1);
        QVERIFY2(recorder.questions[0].startsWith(QStringLiteral("Установить меню спавна ТЧ в "
                                                                 "папку игры\n") +
                                                  QDir::toNativeSeparators(game)),
                 qPrintable(recorder.questions[0]));
        QVERIFY(recorder.boxes.isEmpty());
        QCOMPARE(files(), before);

        recorder.questionAnswer = true;
        install->click();
        QVERIFY(apptest::taskEnds(m_main));
        QCOMPARE(recorder.folderTitles.last(),
                 QStringLiteral("Выбор папки с игрой ТЧ для установки меню спавна"));
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].icon, QMessageBox::NoIcon);
        QVERIFY2(recorder.boxes[0].text.startsWith(QStringLiteral("Меню спавна ТЧ установлено")),
                 qPrintable(recorder.boxes[0].text));
        QVERIFY(QFile::exists(game + "/gamedata/scripts/spawn_list.ltx"));

        // An uninstall brings the game back; a second one has nothing to undo.
        auto* uninstall = button("uninstallButton");
        QCOMPARE(uninstall->text(), QStringLiteral("Удалить из игры"));
        // Boxes are cleared but questions are not, so the uninstall question is the third: two
        // installs, then this uninstall.
        recorder.boxes.clear();
        uninstall->click();
        QVERIFY(apptest::taskEnds(m_main));
        QCOMPARE(recorder.questions.size(), 3);
        QVERIFY(
            recorder.questions[2].startsWith(QStringLiteral("Удалить меню спавна из папки игры")));
        QCOMPARE(recorder.boxes.size(), 1);
        QVERIFY2(recorder.boxes[0].text.startsWith(QStringLiteral("Меню спавна удалено")),
                 qPrintable(recorder.boxes[0].text));
        QCOMPARE(files(), before);
        uninstall->click();
        QVERIFY(apptest::taskEnds(m_main));
        // The second uninstall adds one box, "Удалять нечего".
        QCOMPARE(recorder.boxes.size(), 2);
        QVERIFY(recorder.boxes[1].text.startsWith(QStringLiteral("Удалять нечего")));

        // A folder that is no game of that edition: the error box, nothing written.
        recorder.folderAnswer = m_dir.filePath(QStringLiteral("game"));
        install->click();
        QVERIFY(apptest::taskEnds(m_main));
        QCOMPARE(recorder.boxes.size(), 3);
        QCOMPARE(recorder.boxes[2].icon, QMessageBox::Critical);
        QVERIFY2(recorder.boxes[2].text.contains(QStringLiteral("не похожа на папку игры ТЧ")),
                 qPrintable(recorder.boxes[2].text));
        // One folder dialog for each of the five clicks since the reset: two installs, two
        // uninstalls, one install.
        QCOMPARE(recorder.folderTitles.size(), 5);
        QCOMPARE(askedDuringWork, 0);
    }

    // The tests run on the headless platform, where Qt shows its own folder dialog on both
    // systems. On the Windows platform the dialog is the system's folder picker, which no test
    // can drive; under Wine it is Wine's.
    void realFolderDialogPreselectsTheDefaultFolder() {
        // Without an install path the SoC default folder is "gamedata\" as seen from the current
        // folder; put one there.
        const QString previous = QDir::currentPath();
        // Changing the current folder to "game" makes the relative default "gamedata\" resolve to
        // m_gamedata.
        QVERIFY(QDir::setCurrent(m_dir.filePath(QStringLiteral("game"))));
        apptest::Recorder recorder;
        recorder.install();
        // A null hook makes the build page open the real QFileDialog, which answerModal drives
        // below.
        kormalt::app::dialogHooks().folder = nullptr; // the real dialog
        QString title;
        QString shownFolder;
        apptest::answerModal<QFileDialog>(m_main, [&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            shownFolder = dialog->directory().canonicalPath();
            static_cast<QDialog*>(dialog)->accept();
        });
        button("Button1")->click();
        QVERIFY(apptest::taskEnds(m_main));
        // Restored before the checks, so a failing comparison never leaves later tests in the
        // wrong current folder.
        QDir::setCurrent(previous);
        QCOMPARE(title, QStringLiteral("Выбор Gamedata"));
        // Both sides are canonical paths, so symbolic links in the temporary path or different
        // separators do not make them differ.
        QCOMPARE(shownFolder, QDir(m_gamedata).canonicalPath());
        // Accepting the preselected folder builds from it.
        QCOMPARE(recorder.boxes.size(), 4);
        QCOMPARE(apptest::lines(textBox("Memo1")->toPlainText()).value(1),
                 QStringLiteral("ammo_9x18_fmj"));
    }

    void realFolderDialogCancelled() {
        apptest::Recorder recorder;
        recorder.install();
        kormalt::app::dialogHooks().folder = nullptr;
        apptest::answerModal<QFileDialog>(m_main, [](QFileDialog* dialog) { dialog->reject(); });
        button("Button5")->click();
        QVERIFY(apptest::taskEnds(m_main));
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, QStringLiteral("Папка не выбрана."));
    }

    // The port is called from a std::thread; the boxes, Memo1 text and progress bar must all be
    // updated on the window's thread.
    void portShowsWorkOfAnotherThread() {
        // Work that runs on a worker thread is shown on the window's thread.
        apptest::Recorder recorder;
        recorder.install();
        bool boxOnWindowThread = false;
        auto record = kormalt::app::dialogHooks().message;
        kormalt::app::dialogHooks().message = [&](const QString& caption, const QString& text,
                                                  QMessageBox::Icon icon) {
            boxOnWindowThread = QThread::currentThread() == qApp->thread();
            record(caption, text, icon);
        };
        QProgressBar bar;
        // A free-standing port over the window's task runner, Memo1 and a progress bar outside the
        // window.
        kormalt::app::WindowUserPort port(
            *apptest::control<kormalt::app::TaskRunner>(m_main, "taskRunner"), textBox("Memo1"),
            &bar);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            port.showMessage("готово");
            port.showSpawnList({"[weapons]", "wpn_ak74"});
            port.progress(1, 2, "archive");
            done = true;
        });
        // QTRY_VERIFY processes events while it polls, so the work the port hands to the window's
        // thread gets to run before the worker is joined.
        QTRY_VERIFY(done.load());
        worker.join();
        // Polled again, since the progress update may reach the bar after the worker has set done.
        QTRY_COMPARE(bar.value(), 1);
        QCOMPARE(bar.maximum(), 2);
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, QStringLiteral("готово"));
        QVERIFY(boxOnWindowThread);
        // The window shows the list's lines joined by "\n".
        QCOMPARE(textBox("Memo1")->toPlainText(), QStringLiteral("[weapons]\nwpn_ak74"));
    }

    void realMessageBoxIsModalWithOneOkButton() {
        // No recorder, so the real QMessageBox is shown.
        apptest::Recorder::uninstall();
        QString caption;
        QString text;
        int buttons = 0;
        bool modal = false;
        // The zero-time timer fires inside the box's own event loop; QTRY_VERIFY waits until the
        // box is the active modal widget.
        QTimer::singleShot(0, m_main, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            caption = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            modal = box->isModal();
            box->button(QMessageBox::Ok)->click();
        });
        // Blocks until the timer's lambda clicks Ok; only then are the recorded values checked.
        kormalt::app::showMessage(m_main, QStringLiteral("Папка не выбрана."));
        QCOMPARE(caption, QStringLiteral("Kormalt 1.2"));
        QCOMPARE(text, QStringLiteral("Папка не выбрана."));
        QCOMPARE(buttons, 1);
        QVERIFY(modal);
    }
};

std::unique_ptr<QObject> makeBuildTest() {
    // A fresh BuildTest handed out as a QObject; the class itself is declared only in this file.
    return std::make_unique<BuildTest>();
}

#include "build_test.moc"
