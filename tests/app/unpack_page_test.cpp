// The unpack page of the real window, driven headless: runs with a fake converter (blocked
// buttons, a window that keeps answering, cancel, failures, long names) and, for each edition,
// archives packed by the real converter, unpacked from the page and then built into a spawn list
// from the build page.

#include "app/build_page.hpp"
#include "app/main_window.hpp"
#include "app/slider_switch.hpp"
#include "app/unpack_buttons.hpp"
#include "app/unpack_page.hpp"
#include "platform/platform.hpp"
#include "support.hpp"
#include "support/fake_converter.hpp"
#include "support/files.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"
#include "unpack/messages.hpp"
#include "unpack/unpack_run.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <utility>

namespace fs = std::filesystem;

namespace {

using kormalt::testing::fakeConverter;
using kormalt::testing::readFile;
using kormalt::testing::treeOf;
using kormalt::testing::writeFile;

using apptest::button;
using apptest::progressBar;
using apptest::textBox;

// Where the window's builds take their profile and write their output.
auto& buildOptions() {
    return apptest::control<kormalt::app::BuildPage>(apptest::mainWindow(), "TabSheet1")->options();
}

kormalt::app::SliderSwitch* releaseSwitch() {
    return apptest::control<kormalt::app::SliderSwitch>(apptest::mainWindow(), "sSlider2");
}

// "Распаковывать...": on is "Конфиги", off "Всё".
kormalt::app::SliderSwitch* whatSwitch() {
    return apptest::control<kormalt::app::SliderSwitch>(apptest::mainWindow(), "sSlider1");
}

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

// A run ends on its worker thread; the window's event loop goes on meanwhile.
#define WAIT_FOR_RUN_END() QTRY_VERIFY_WITH_TIMEOUT(!page->running(), 60000)

class UnpackPageTest : public QObject {
    Q_OBJECT

    apptest::Recorder recorder;
    std::optional<kormalt::testing::TempFolder> temp; // one per case
    fs::path scratch;
    kormalt::app::UnpackPage* page = nullptr;
    QWidget* m_main = nullptr;

    fs::path game() const { return scratch / "Game Folder"; }

    QList<QPushButton*> runButtons() const {
        return {button("Button1"), button("Button2"), button("Button5"),
                button("Button3"), button("Button4"), button("Button6")};
    }

    // A CoP in a Steam library of the scratch folder, its resources.db0 holding `archive` (what
    // the fake converter does with it), offered by the page's search; the folder dialog answers
    // with its resources folder. Returns the library and the game folder.
    std::pair<fs::path, fs::path> offerCopFoundInSteam(const std::string& archive) {
        const fs::path steam = scratch / "Steam";
        const fs::path cop = steam / "steamapps" / "common" / "Stalker Call of Pripyat";
        writeFile(cop / "fsgame.ltx", "");
        writeFile(cop / "resources" / "resources.db0", archive);
        page->setSearchPlaces({nullptr, {steam}});
        recorder.folderAnswer =
            QString::fromStdString(kormalt::platform::pathToUtf8(cop / "resources"));
        return {steam, cop};
    }

private slots:
    void initTestCase() {
        m_main = apptest::mainWindow();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        page = apptest::control<kormalt::app::UnpackPage>(m_main, "TabSheet2");
        QVERIFY(page);
        QCOMPARE(page->cancelButton(), button("Button7"));
        QCOMPARE(page->progressLabel(), apptest::control<QLabel>(m_main, "Label5"));
        page->setRegistryReader(
            [](std::string_view, std::string_view) { return std::optional<std::string>(); });
        // No game of this machine's gets into the runs.
        page->setSearchPlaces({});
        // The window starts on "Конфиги".
        QVERIFY(whatSwitch()->isOn());
    }

    void init() {
        temp.emplace();
        scratch = temp->path();
        fs::create_directories(game());
        recorder = {};
        recorder.install();
        recorder.folderAnswer = QString::fromStdString(kormalt::platform::pathToUtf8(game()));
        page->setConverterWriter(fakeConverter());
        releaseSwitch()->setOn(true);
        // The cases below unpack whole archives; the one on "Конфиги" sets it itself.
        whatSwitch()->setOn(false);
    }

    void cleanup() {
        // A failed case must not leave its run to the next one.
        page->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), 60000);
        apptest::Recorder::uninstall();
        temp.reset();
    }

    void buttonsAreBlockedWindowAnswersAndCancelEndsTheRun() {
        QVERIFY(!page->cancelButton()->isEnabled());
        writeFile(game() / "gamedata.db0", "progress 3\nsleep-ms 600000\n");
        writeFile(game() / "gamedata.db1", "");
        writeFile(game() / "readme.txt", "");

        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);

        QTest::mouseClick(button("Button3"), Qt::LeftButton);
        QTRY_COMPARE(recorder.folderTitles, QStringList{q("Выбор папки с игрой.")});
        const fs::path started = game() / "gamedataUnpack" / "gamedata.db0.started";
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(started) ||
                                     fs::exists(game() / "gamedataUnpack" / "gamedata.db1.out"),
                                 20000);
        // Wait until the hanging archive is the one under way, whichever the listing gives first.
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(started), 20000);

        QVERIFY(page->running());
        for (QPushButton* button : runButtons()) {
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        }
        QVERIFY(page->cancelButton()->isEnabled());
        // A click on a blocked button starts nothing.
        QTest::mouseClick(button("Button4"), Qt::LeftButton);
        QCOMPARE(recorder.folderTitles.size(), 1);

        // The window's own event loop keeps running while the converter works.
        const int before = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= before + 5, 5000);
        QTRY_VERIFY(page->progressLabel()->isVisible());
        QTRY_VERIFY(page->progressLabel()->text().contains(q("gamedata.db0: файлов 3 из 3")));
        QCOMPARE(page->workList().size(), 2);
        QCOMPARE(progressBar("ProgressBar1")->maximum(), 2);

        QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
        WAIT_FOR_RUN_END();
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].caption, QStringLiteral("Kormalt 1.2"));
        QCOMPARE(recorder.boxes[0].text, q(kormalt::unpack::cancelledText(*page->lastOutcome())));
        QCOMPARE(page->lastOutcome()->cutShort, std::string("gamedata.db0"));
        QCOMPARE(page->lastOutcome()->end, kormalt::unpack::RunEnd::Cancelled);
        for (QPushButton* button : runButtons()) {
            QVERIFY(button->isEnabled());
        }
        QVERIFY(!page->cancelButton()->isEnabled());
        QVERIFY(!page->progressLabel()->isVisible());
        QVERIFY(!fs::exists(game() / "converter.exe"));
    }

    void failedArchiveIsNamedAndALongNameStaysOneArchive() {
        const std::string longName = "gamedata_" + std::string(180, 'x') + ".db0";
        writeFile(game() / longName, "exit 1\n");
        writeFile(game() / "gamedata.db1", "");
        releaseSwitch()->setOn(false);
        progressBar("ProgressBar1")->setValue(0);

        button("Button3")->click();
        WAIT_FOR_RUN_END();

        QCOMPARE(page->workList().size(), 2);
        QVERIFY(page->workList().contains(q(longName)));
        // Memo2 wraps the long name over several lines; it is still one archive.
        const QTextBlock block =
            textBox("Memo2")->document()->findBlockByNumber(page->workList().indexOf(q(longName)));
        QVERIFY(block.layout()->lineCount() > 1);
        QCOMPARE(textBox("Memo2")->toPlainText(), page->workList().join(u'\n'));
        QCOMPARE(progressBar("ProgressBar1")->maximum(), 2);
        QCOMPARE(progressBar("ProgressBar1")->value(), 2);

        const auto& outcome = *page->lastOutcome();
        QCOMPARE(outcome.converterStarts, std::size_t(2));
        QCOMPARE(outcome.failed, std::vector<std::string>{longName});
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, q("Все!!!\n\nНе удалось распаковать архивы (1 из 2):\n" +
                                           longName + ": конвертер завершился с кодом 1"));
        const std::string calls = readFile(game() / "gamedataUnpack" / "fake-calls.log");
        QVERIFY(calls.find("\x1f-2947ww\x1f") != std::string::npos);
        QVERIFY(calls.find("\x1f-2947ru\x1f") == std::string::npos);
    }

    void theConfigsSwitchHandsTheConfigAndScriptFoldersToTheConverter() {
        writeFile(game() / "gamedata.db0", "");
        whatSwitch()->setOn(true);
        button("Button3")->click();
        WAIT_FOR_RUN_END();
        const char separator = static_cast<char>(fs::path::preferred_separator);
        const std::string archive = kormalt::platform::pathToUtf8(game() / "gamedata.db0");
        const std::vector<std::vector<std::string>> expected{
            {"-unpack", archive, "-2947ru", "-only", "config\\", "-only", "configs\\", "-only",
             "scripts\\", "-dir", kormalt::unpack::unpackFolderText(archive, separator)}};
        QCOMPARE(kormalt::testing::recordedCalls(game() / "gamedataUnpack"), expected);
    }

    void eachUnpackButtonRunsItsEdition() {
        QCOMPARE(kormalt::app::unpackButton(kormalt::Edition::SoC).objectName, "Button3");
        QCOMPARE(kormalt::app::unpackButton(kormalt::Edition::CoP).objectName, "Button4");
        QCOMPARE(kormalt::app::unpackButton(kormalt::Edition::CS).objectName, "Button6");
        // The run reads its edition's registry key first; that tells which edition a click ran.
        // Shared, so that a case that fails half-way leaves no reader behind that writes into
        // a gone list.
        auto keys = std::make_shared<std::vector<std::string>>();
        page->setRegistryReader([keys](std::string_view key, std::string_view) {
            keys->emplace_back(key);
            return std::optional<std::string>();
        });
        for (const auto& entry : kormalt::app::kUnpackButtons) {
            keys->clear();
            auto* control = button(entry.objectName);
            QCOMPARE(control->text(), QString::fromUtf8(entry.caption));
            control->click();
            WAIT_FOR_RUN_END();
            QCOMPARE(*keys, std::vector<std::string>{
                                std::string(kormalt::editionInfo(entry.edition).registryKey)});
        }
        page->setRegistryReader(
            [](std::string_view, std::string_view) { return std::optional<std::string>(); });
    }

    void aGameFoundIsOfferedAndTheLogSaysWhere() {
        const auto [steam, cop] = offerCopFoundInSteam("");
        button("Button4")->click();
        WAIT_FOR_RUN_END();
        page->setSearchPlaces({});
        // The dialog starts in Qt's form of the folder, with forward slashes on every system.
        QCOMPARE(recorder.preselected,
                 QStringList{QDir::fromNativeSeparators(
                     QString::fromStdString(kormalt::platform::pathToUtf8(cop / "resources")))});
        const QString expected =
            q("Игра найдена: " + kormalt::platform::pathToUtf8(cop) +
              " (библиотека Steam: " + kormalt::platform::pathToUtf8(steam) + ")\n\nresources.db0");
        QCOMPARE(textBox("Memo2")->toPlainText(), expected);
        QCOMPARE(page->workList(), QStringList{q("resources.db0")});
        // The next run starts its log afresh.
        recorder.folderAnswer.reset();
        button("Button4")->click();
        WAIT_FOR_RUN_END();
        QCOMPARE(textBox("Memo2")->toPlainText(), QString());
    }

    // A switch of language while a run is under way: where the game was found and the progress
    // on the bar follow it at once, the work list stays as it is, and back again.
    void theLogAndTheBarFollowALanguageSwitch() {
        const kormalt::testing::TempFolder settings;
        apptest::mainWindow()->setSettingsFolder(settings.path());
        const auto switchTo = [](const char* entry) {
            apptest::control<QAction>(apptest::mainWindow(), entry)->trigger();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        const auto [steam, cop] = offerCopFoundInSteam("progress 3\nsleep-ms 600000\n");
        button("Button4")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            page->progressLabel()->text().contains(q("resources.db0: файлов 3 из 3")), 20000);
        page->setSearchPlaces({});
        const QString where = q(kormalt::platform::pathToUtf8(cop));
        const QString library = q(kormalt::platform::pathToUtf8(steam));
        const QString russian = q("Игра найдена: ") + where + q(" (библиотека Steam: ") + library +
                                q(")\n\nresources.db0");
        QCOMPARE(textBox("Memo2")->toPlainText(), russian);

        switchTo("languageEnglish");
        const QString english = QStringLiteral("Game found: ") + where +
                                QStringLiteral(" (Steam library: ") + library +
                                QStringLiteral(")\n\nresources.db0");
        QCOMPARE(textBox("Memo2")->toPlainText(), english);
        QCOMPARE(page->progressLabel()->text(),
                 QStringLiteral("resources.db0: 3 of 3 files (archive 1 of 1)"));
        switchTo("languageRussian");
        QCOMPARE(textBox("Memo2")->toPlainText(), russian);
        QCOMPARE(page->progressLabel()->text(), q("resources.db0: файлов 3 из 3 (архив 1 из 1)"));
        switchTo("languageEnglish");
        page->cancel();
        QCOMPARE(page->progressLabel()->text(), QStringLiteral("Cancelling..."));
        WAIT_FOR_RUN_END();
        QCOMPARE(recorder.boxes.size(), 1);
        QVERIFY2(recorder.boxes[0].text.startsWith(QStringLiteral("Unpacking cancelled.")),
                 qPrintable(recorder.boxes[0].text));
        switchTo("languageRussian");
        QCOMPARE(textBox("Memo2")->toPlainText(), russian);
    }

    void cancelledDialogLeavesTheBarAndEmptiesTheList() {
        textBox("Memo2")->setPlainText(QStringLiteral("earlier"));
        progressBar("ProgressBar1")->setMaximum(3);
        progressBar("ProgressBar1")->setValue(1);
        recorder.folderAnswer.reset();
        button("Button6")->click();
        WAIT_FOR_RUN_END();
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, q("Не выбрана папка"));
        QCOMPARE(textBox("Memo2")->toPlainText(), QString());
        QCOMPARE(progressBar("ProgressBar1")->maximum(), 3);
        QCOMPARE(progressBar("ProgressBar1")->value(), 1);
    }

    void unpackThenBuild_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QStringList>("archives");
        QTest::addColumn<QString>("packFlag");
        QTest::newRow("soc") << "soc" << QStringList{"gamedata.db0", "gamedata.db1"} << "-2947ru";
        QTest::newRow("cs") << "cs" << QStringList{"resources.db0", "resources.db1"} << "-xdb";
        QTest::newRow("cop") << "cop" << QStringList{"configs.db", "resources.db0"} << "-xdb";
    }

    void unpackThenBuild() {
        QFETCH(QString, edition);
        QFETCH(QStringList, archives);
        QFETCH(QString, packFlag);
        const std::string ed = edition.toStdString();
        page->setConverterWriter(kormalt::unpack::carriedConverter());

        const fs::path fixtures = fs::path(KORMALT_TEST_DATA) / "unpack" / ed;
        std::map<std::string, std::string> expected;
        for (const QString& archive : archives) {
            kormalt::platform::ProcessStart pack;
            pack.program = KORMALT_CONVERTER;
            pack.args = {"-pack", kormalt::platform::pathToUtf8(fixtures / archive.toStdString()),
                         packFlag.toStdString(), "-out",
                         kormalt::platform::pathToUtf8(game() / archive.toStdString())};
            const auto result = kormalt::testing::runToTheEnd(pack);
            QVERIFY(result.started);
            QCOMPARE(result.exitCode, 0);
            const auto part = treeOf(fixtures / archive.toStdString());
            expected.insert(part.begin(), part.end());
        }
        writeFile(game() / "readme.txt", "");

        QPushButton* unpackButton = ed == "soc"  ? button("Button3")
                                    : ed == "cs" ? button("Button6")
                                                 : button("Button4");
        QTest::mouseClick(unpackButton, Qt::LeftButton);
        WAIT_FOR_RUN_END();
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, q("Все!!!"));
        QStringList shown = textBox("Memo2")->toPlainText().split(u'\n');
        shown.sort();
        archives.sort();
        QCOMPARE(shown, archives);
        QCOMPARE(progressBar("ProgressBar1")->maximum(), int(archives.size()));
        QCOMPARE(progressBar("ProgressBar1")->value(), int(archives.size()));
        QVERIFY(!fs::exists(game() / "converter.exe"));
        const fs::path unpacked = game() / "gamedataUnpack";
        QVERIFY(treeOf(unpacked) == expected);

        // The unpacked folder feeds the build page.
        buildOptions().profile = fs::path(KORMALT_TEST_DATA) / "unpack" / "profile.ini";
        buildOptions().outputBase = scratch / "output";
        recorder.boxes.clear();
        recorder.folderAnswer = QString::fromStdString(kormalt::platform::pathToUtf8(unpacked));
        QPushButton* buildButton = ed == "soc"  ? button("Button1")
                                   : ed == "cs" ? button("Button5")
                                                : button("Button2");
        QTest::mouseClick(buildButton, Qt::LeftButton);
        QVERIFY(apptest::taskEnds(m_main));
        for (const auto& box : recorder.boxes) {
            QVERIFY2(!box.text.contains(q("Не найден файл")), qPrintable(box.text));
        }
        const std::string spawnList =
            readFile(scratch / "output" / "gamedata" / "scripts" / "spawn_list.ltx");
        for (const std::string& section :
             {"wpn_ak74_" + ed, "ammo_9x18_" + ed, "af_medusa_" + ed, "medkit_" + ed}) {
            QVERIFY2(spawnList.find("\r\n" + section + "\r\n") != std::string::npos,
                     section.c_str());
            QVERIFY(textBox("Memo1")->toPlainText().contains(q(section)));
        }
        buildOptions() = {};
    }

    // Last, since it closes the main window.
    void closingTheWindowEndsTheRunQuietly() {
        writeFile(game() / "gamedata.db0", "sleep-ms 600000\n");
        button("Button3")->click();
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(game() / "gamedataUnpack" / "gamedata.db0.started"),
                                 20000);
        QVERIFY(page->running());
        m_main->close();
        QVERIFY(!page->running());
        QVERIFY(!fs::exists(game() / "converter.exe"));
        QVERIFY2(recorder.boxes.isEmpty(), "no message box is left open on a closing window");
        QCOMPARE(page->lastOutcome()->end, kormalt::unpack::RunEnd::Cancelled);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    apptest::setUpProgram(app);
    UnpackPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "unpack_page_test.moc"
