// The window in both languages: every text a player can see has its English, the menu entry
// "Язык / Language" switches at once and back, the choice is kept beside the program where the
// folder takes it, and the captions fit their controls in either language.

#include "app/build_page.hpp"
#include "app/dialogs.hpp"
#include "app/info_windows.hpp"
#include "app/main_window.hpp"
#include "app/slider_switch.hpp"
#include "app/startup.hpp"
#include "app/translation.hpp"
#include "i18n/catalogue.hpp"
#include "platform/platform.hpp"
#include "support.hpp"
#include "support/temp_folder.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

using kormalt::i18n::Language;

// What a player reads of a window: captions, tool tips, titles, tab and menu texts, the texts of
// the information windows; each with where it was found.
QList<QPair<QString, QString>> shownTexts(QWidget* window) {
    QList<QPair<QString, QString>> out;
    const auto add = [&out](const QObject* where, const QString& what, const QString& text) {
        if (!text.isEmpty()) {
            out.append({where->objectName() + u' ' + what, text});
        }
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        add(w, QStringLiteral("title"), w->isWindow() ? w->windowTitle() : QString());
        add(w, QStringLiteral("tool tip"), w->toolTip());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            add(w, QStringLiteral("text"), button->text());
        }
        if (auto* sliderSwitch = qobject_cast<kormalt::app::SliderSwitch*>(w)) {
            add(w, QStringLiteral("on"), sliderSwitch->onCaption());
            add(w, QStringLiteral("off"), sliderSwitch->offCaption());
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            add(w, QStringLiteral("text"), label->text());
        }
        if (auto* choice = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < choice->count(); ++i) {
                add(w, QStringLiteral("item"), choice->itemText(i));
            }
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, QStringLiteral("tab"), tabs->tabText(i));
            }
        }
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            add(w, QStringLiteral("menu"), menu->title());
        }
        if (auto* text = qobject_cast<QPlainTextEdit*>(w); text && text->isReadOnly()) {
            add(w, QStringLiteral("text"), text->toPlainText());
        }
        if (auto* text = qobject_cast<QTextEdit*>(w)) {
            add(w, QStringLiteral("text"), text->toPlainText());
        }
        for (QAction* action : w->actions()) {
            add(action, QStringLiteral("entry"), action->text());
        }
    }
    return out;
}

QList<QWidget*> programWindows() {
    const auto& windows = apptest::windows();
    return {windows.main, windows.help, windows.history, windows.about};
}

bool russianLetters(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) {
            return true;
        }
    }
    return false;
}

// The menu of languages names itself and Russian in Russian on purpose.
bool namesALanguage(const QString& text) {
    return text == QString::fromUtf8("Язык / Language") || text == QString::fromUtf8("Русский");
}

QAction* languageEntry(const char* name) {
    return apptest::control<QAction>(apptest::mainWindow(), name);
}

void settle() {
    // The information windows take their texts on the LanguageChange event, which is posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_settings = std::make_unique<kormalt::testing::TempFolder>();
        apptest::mainWindow()->setSettingsFolder(m_settings->path());
    }
    void cleanup() {
        languageEntry("languageRussian")->trigger();
        settle();
    }

    // Walks every text of every window in English: a Russian letter left is a text without its
    // English form (a text the translation lacks, or one set without going through it).
    void everyVisibleTextHasItsEnglish() {
        QCOMPARE(kormalt::i18n::language(), Language::Russian);
        languageEntry("languageEnglish")->trigger();
        settle();
        QCOMPARE(kormalt::i18n::language(), Language::English);
        int texts = 0;
        for (QWidget* window : programWindows()) {
            for (const auto& [where, text] : shownTexts(window)) {
                ++texts;
                if (namesALanguage(text)) {
                    continue;
                }
                QVERIFY2(!russianLetters(text), qPrintable(where + QStringLiteral(": ") + text));
            }
        }
        QVERIFY(texts > 40);
        // the core's messages too, as the window shows them
        QCOMPARE(kormalt::app::inWindowLanguage(QString::fromUtf8("Папка не выбрана.")),
                 QStringLiteral("No folder chosen."));
    }

    // At once and back: every text as it was in Russian, the entries' marks following.
    void switchesAtOnceAndBack() {
        QList<QList<QPair<QString, QString>>> russian;
        for (QWidget* window : programWindows()) {
            russian.append(shownTexts(window));
        }
        QVERIFY(languageEntry("languageRussian")->isChecked());
        languageEntry("languageEnglish")->trigger();
        // without an event loop turn: the main window's texts have changed already
        QCOMPARE(apptest::button("Button1")->text(), QStringLiteral("Build SoC"));
        QCOMPARE(apptest::control<QTabWidget>(apptest::mainWindow(), "PageControl1")->tabText(1),
                 QStringLiteral("GameData unpacker"));
        settle();
        QCOMPARE(apptest::windows().history->windowTitle(), QStringLiteral("Version history"));
        QVERIFY(languageEntry("languageEnglish")->isChecked());
        QVERIFY(!languageEntry("languageRussian")->isChecked());
        languageEntry("languageRussian")->trigger();
        settle();
        for (int i = 0; i < programWindows().size(); ++i) {
            QCOMPARE(shownTexts(programWindows().at(i)), russian.at(i));
        }
    }

    // Kept in the settings file beside the program; a folder that takes no file keeps it for
    // this run only.
    void choiceIsKeptWhereTheFolderTakesIt() {
        const std::filesystem::path folder = m_settings->path();
        languageEntry("languageEnglish")->trigger();
        QCOMPARE(QString::fromStdString(
                     kormalt::platform::readFileBytes(folder / kormalt::app::kSettingsFileName)),
                 QStringLiteral("language=en\n"));
        QCOMPARE(kormalt::app::startLanguage(folder), Language::English);
        languageEntry("languageRussian")->trigger();
        QCOMPARE(kormalt::app::startLanguage(folder), Language::Russian);

        const std::filesystem::path nowhere = folder / "no" / "such" / "folder";
        apptest::mainWindow()->setSettingsFolder(nowhere);
        QVERIFY(!kormalt::app::saveLanguage(nowhere, Language::English));
        languageEntry("languageEnglish")->trigger();
        QCOMPARE(kormalt::i18n::language(), Language::English);
        QCOMPARE(apptest::button("Button1")->text(), QStringLiteral("Build SoC"));
        QVERIFY(!kormalt::platform::fileExists(nowhere / kormalt::app::kSettingsFileName));
    }

    // The settings file first, then KORMALT_LANG, then the system's interface language.
    void startLanguageOrder() {
        const std::filesystem::path folder = m_settings->path();
        const QByteArray before = qgetenv("KORMALT_LANG");
        qputenv("KORMALT_LANG", "en");
        QCOMPARE(kormalt::app::startLanguage(folder), Language::English);
        qputenv("KORMALT_LANG", "ru");
        QCOMPARE(kormalt::app::startLanguage(folder), Language::Russian);
        QVERIFY(kormalt::app::saveLanguage(folder, Language::English));
        QCOMPARE(kormalt::app::startLanguage(folder), Language::English);
        // a file that says nothing of use is passed over
        kormalt::platform::writeFileBytes(folder / kormalt::app::kSettingsFileName,
                                          "language=de\n");
        QCOMPARE(kormalt::app::startLanguage(folder), Language::Russian);
        qputenv("KORMALT_LANG", before);
    }

    // The notes a build puts above the spawn list (the configuration's summary, the main-menu
    // script's note) follow a change of language at once and back; the list stays as it is. A
    // box the person has typed into keeps what they typed.
    void notesAboveTheSpawnListFollowTheLanguage() {
        const kormalt::testing::TempFolder tree;
        tree.write("gamedata/config/system.ltx",
                   "[wpn_whole]\r\nclass = WP_AK74\r\ndescription = d\r\ninv_name = n\r\n"
                   "visual = v\r\n");
        tree.write("gamedata/scripts/ui_main_menu.script",
                   "class \"main_menu\" (CUIScriptWnd)\r\n"
                   "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
                   "\treturn CUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\nend\r\n");
        auto& options =
            apptest::control<kormalt::app::BuildPage>(apptest::mainWindow(), "TabSheet1")
                ->options();
        const auto keptOutput = options.outputBase;
        options.outputBase = tree.path() / "out";
        apptest::Recorder recorder;
        recorder.folderAnswer =
            QString::fromStdString(kormalt::platform::pathToUtf8(tree.path() / "gamedata"));
        recorder.install();
        apptest::button("Button1")->click();
        QVERIFY(apptest::taskEnds(apptest::mainWindow()));
        apptest::Recorder::uninstall();
        options.outputBase = keptOutput;

        QPlainTextEdit* box = apptest::textBox("Memo1");
        const QString russian = box->toPlainText();
        const QStringList list =
            russian.mid(russian.indexOf(QStringLiteral("[weapons]"))).split(u'\n');
        QVERIFY2(russian.startsWith(QString::fromUtf8("Записан свой ui_main_menu.script игры")),
                 qPrintable(russian));
        QVERIFY(russian.contains(QString::fromUtf8("\n\nВся конфигурация игры: 1 предмет")));
        QCOMPARE(list.value(1), QStringLiteral("wpn_whole"));

        languageEntry("languageEnglish")->trigger();
        settle();
        const QString english = box->toPlainText();
        QVERIFY2(!russianLetters(english), qPrintable(english));
        QVERIFY2(
            english.startsWith(QStringLiteral("The game's own ui_main_menu.script was written")),
            qPrintable(english));
        QVERIFY(english.contains(QStringLiteral("\n\nThe game's whole configuration: 1 item")));
        QCOMPARE(english.mid(english.indexOf(QStringLiteral("[weapons]"))).split(u'\n'), list);

        languageEntry("languageRussian")->trigger();
        settle();
        QCOMPARE(box->toPlainText(), russian);

        box->appendPlainText(QStringLiteral("my own words"));
        const QString typed = box->toPlainText();
        languageEntry("languageEnglish")->trigger();
        settle();
        QCOMPARE(box->toPlainText(), typed);
    }

    // No caption is cut off: each button's and label's text fits inside it, in both languages.
    void captionsFitTheirControls() {
        for (const char* entry : {"languageRussian", "languageEnglish"}) {
            languageEntry(entry)->trigger();
            settle();
            QWidget* main = apptest::mainWindow();
            for (QAbstractButton* button : main->findChildren<QAbstractButton*>()) {
                if (button->text().isEmpty() || qobject_cast<kormalt::app::SliderSwitch*>(button)) {
                    continue;
                }
                const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 4;
                QVERIFY2(needed <= button->width(),
                         qPrintable(QStringLiteral("%1 %2: %3 > %4")
                                        .arg(QString::fromUtf8(entry), button->text())
                                        .arg(needed)
                                        .arg(button->width())));
            }
            for (QLabel* label : main->findChildren<QLabel*>()) {
                if (label->text().isEmpty() || label->objectName() == QStringLiteral("Label5")) {
                    continue;
                }
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
            }
        }
    }

private:
    std::unique_ptr<kormalt::testing::TempFolder> m_settings;
};

} // namespace

std::unique_ptr<QObject> makeLanguageTest() {
    return std::make_unique<LanguageTest>();
}

#include "language_test.moc"
