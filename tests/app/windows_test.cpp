// The main window as it opens: every control by its object name with kind, text and geometry;
// the centring rule; anchors and the re-centring of Label2 when the window is resized; the menu;
// the slider switches.

#include "app/controls.hpp"
#include "app/info_windows.hpp"
#include "app/main_window.hpp"
#include "app/placement.hpp"
#include "app/slider_switch.hpp"
#include "app/startup.hpp"
#include "support.hpp"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

using apptest::control;
using kormalt::app::centredPosition;
using kormalt::app::MainWindow;
using kormalt::app::roundHalfEven;
using kormalt::app::SliderSwitch;

// Qt Test runs each private slot in declaration order, after initTestCase, so every slot shares
// the one main window held in m_main. The order matters where a slot changes that window:
// sliderSwitchFlipsOnClick returns the language switch to on before it ends, and the resizing
// slots build their own MainWindow so m_main keeps its opening geometry.
class WindowsTest : public QObject {
    Q_OBJECT
    MainWindow* m_main = nullptr;

private slots:
    // Runs once before the other slots. The main window from apptest::mainWindow() is shown and
    // waited on until exposed, so the later checks of its controls read the geometry it has on
    // screen.
    void initTestCase() {
        m_main = apptest::mainWindow();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    // Checks that all four program windows exist, the main window's object name and title, and
    // that the help, history and about windows start hidden.
    void windowsExistOnceInOrder() {
        const kormalt::app::ProgramWindows& windows = apptest::windows();
        QVERIFY(windows.main && windows.help && windows.history && windows.about);
        QCOMPARE(m_main->objectName(), QStringLiteral("Form2"));
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kormalt 1.2"));
        QVERIFY(!windows.help->isVisible() && !windows.history->isVisible() &&
                !windows.about->isVisible());
    }

    // The client area is 785 by 404 and sits 2 pixels in from the central widget's corner. The tab
    // control is 786 by 381 at the origin, and the second page (TabSheet2) is the one in front at
    // start.
    void clientAreaAndPages() {
        auto* clientArea = control<QWidget>(m_main, "clientArea");
        QCOMPARE(clientArea->size(), QSize(785, 404));
        QCOMPARE(clientArea->mapTo(m_main->centralWidget(), QPoint(0, 0)), QPoint(2, 2));
        auto* pages = control<QTabWidget>(m_main, "PageControl1");
        QCOMPARE(pages->geometry(), QRect(0, 0, 786, 381));
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabSheet2"));
        QCOMPARE(pages->tabText(0), QStringLiteral("Сборка Vostrel"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Распаковщик GameData"));
        auto* unpackPage = control<QWidget>(m_main, "TabSheet2");
        QCOMPARE(pages->currentWidget(), unpackPage);
        // The pages have the size their controls are laid out for.
        QCOMPARE(unpackPage->size(), QSize(kormalt::app::kPageWidth, kormalt::app::kPageHeight));
    }

    // Each row gives an object name, the exact class name reported by the meta-object, the caption
    // and the geometry relative to the control's page. The object name also serves as the row tag.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        // Names and captions go through UTF-8 because several are Cyrillic. Class names are ASCII,
        // so Latin-1 is enough for them.
        const auto row = [](const char* name, const char* kind, const char* text, QRect r) {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromLatin1(kind)
                                << QString::fromUtf8(text) << r;
        };
        row("Button1", "QPushButton", "Создать ТЧ", {12, 3, 75, 25});
        row("Button2", "QPushButton", "Создать ЗП", {12, 35, 75, 25});
        row("Button5", "QPushButton", "Создать ЧН", {12, 66, 75, 25});
        row("Memo1", "QPlainTextEdit", "", {112, 0, 663, 327});
        row("ProgressBar2", "QProgressBar", "", {0, 333, 775, 17});
        row("Image1", "QLabel", "", {8, 229, 75, 96});
        row("Button3", "QPushButton", "Распаковать ТЧ", {2, 2, 87, 25});
        row("sSlider2", "kormalt::app::SliderSwitch", "RU", {0, 43, 89, 21});
        row("Button6", "QPushButton", "Распаковать ЧН", {0, 96, 89, 25});
        row("sSlider1", "kormalt::app::SliderSwitch", "Конфиги", {2, 144, 90, 21});
        row("Button4", "QPushButton", "Распаковать ЗП", {0, 197, 89, 25});
        row("Memo2", "QPlainTextEdit", "", {112, 0, 663, 327});
        row("ProgressBar1", "QProgressBar", "", {0, 333, 775, 17});
        row("Image2", "QLabel", "", {8, 229, 75, 96});
    }

    // Looks up each control by object name anywhere under the main window and compares the exact
    // class name, so a subclass of the expected kind fails. The text column is read only when the
    // widget casts to QAbstractButton. Memos must start empty, editable, wrapped at the widget
    // width and without a vertical scroll bar, and progress bars must start at 0.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        // findChild searches recursively by default, so a control nested deeper than its page is
        // still found here; the parent check at the end is what catches that case.
        auto* w = m_main->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
        QCOMPARE(w->geometry(), geometry);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QCOMPARE(button->text(), text);
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            QVERIFY(memo->toPlainText().isEmpty());
            QVERIFY(!memo->isReadOnly());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
        if (auto* bar = qobject_cast<QProgressBar*>(w)) {
            QCOMPARE(bar->value(), 0);
        }
        // The expected parent is the build page when the widget lies anywhere under it, otherwise
        // the unpack page. Because the compare is against the direct parent, a control inside an
        // extra container, or outside both pages, fails.
        auto* buildPage = control<QWidget>(m_main, "TabSheet1");
        auto* unpackPage = control<QWidget>(m_main, "TabSheet2");
        const bool onBuildPage = buildPage->isAncestorOf(w);
        QCOMPARE(w->parentWidget(), onBuildPage ? buildPage : unpackPage);
    }

    // The four controls of the build page's own must be direct children of TabSheet1 and must not
    // overlap one another or the six listed controls. Each widget is checked against every widget
    // placed before it, so all pairs among the ten are covered. The key choice must be exactly a
    // QComboBox.
    void buildPageControlsOfItsOwnFitBetweenTheOthers() {
        auto* page = control<QWidget>(m_main, "TabSheet1");
        const QStringList own = {QStringLiteral("menuKeyCaption"), QStringLiteral("menuKeyChoice"),
                                 QStringLiteral("installButton"),
                                 QStringLiteral("uninstallButton")};
        const QStringList others = {QStringLiteral("Button1"),      QStringLiteral("Button2"),
                                    QStringLiteral("Button5"),      QStringLiteral("Memo1"),
                                    QStringLiteral("ProgressBar2"), QStringLiteral("Image1")};
        QList<QWidget*> placed;
        // own comes first in the concatenated list, so an overlap is reported with the own
        // control's name when it clashes with one of the others.
        for (const QString& name : own + others) {
            auto* w = page->findChild<QWidget*>(name);
            QVERIFY2(w && w->parentWidget() == page, qPrintable(name));
            for (QWidget* earlier : placed) {
                QVERIFY2(!w->geometry().intersects(earlier->geometry()),
                         qPrintable(name + u' ' + earlier->objectName()));
            }
            placed << w;
        }
        QCOMPARE(
            page->findChild<QWidget*>(QStringLiteral("menuKeyChoice"))->metaObject()->className(),
            "QComboBox");
    }

    // The version label's object name is the Cyrillic "Вес" and is used as it stands. For both
    // labels, the width must be at least the advance of the caption in the label's own font, so no
    // caption is cut off.
    void textLabelsAndPictures() {
        auto* version = control<QLabel>(m_main, "Вес");
        QCOMPARE(version->text(), QStringLiteral("Версия игры:"));
        QCOMPARE(version->pos(), QPoint(2, 28));
        auto* unpackWhat = control<QLabel>(m_main, "Label1");
        QCOMPARE(unpackWhat->text(), QStringLiteral("Распаковывать..."));
        QCOMPARE(unpackWhat->pos(), QPoint(2, 124));
        for (QLabel* label : {version, unpackWhat}) {
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->objectName()));
        }
        // The cover is stretched into its box, and the unpack page shows a copy of it.
        auto* buildCover = control<QLabel>(m_main, "Image1");
        auto* unpackCover = control<QLabel>(m_main, "Image2");
        QVERIFY(buildCover->hasScaledContents() && unpackCover->hasScaledContents());
        const QPixmap cover = buildCover->pixmap();
        // The source picture keeps its 803 by 1024 size and is only scaled when drawn into the 75
        // by 96 box. The copy on the unpack page is compared pixel by pixel through QImage.
        QCOMPARE(cover.size(), QSize(803, 1024));
        QCOMPARE(unpackCover->pixmap().toImage(), cover.toImage());
    }

    // Positions are taken relative to the client area. A left of -1 means the horizontal position
    // is not checked here, because Label2 is centred and its position depends on the window width,
    // which widening checks.
    void linkLabelsSitAtTheFoot() {
        const struct {
            const char* name;
            int left;
        } links[] = {{"Label3", 35}, {"Label2", -1}, {"Label4", 583}};
        for (const auto& link : links) {
            auto* label = control<QLabel>(m_main, link.name);
            const QRect onClient(label->mapTo(control<QWidget>(m_main, "clientArea"), QPoint(0, 0)),
                                 label->size());
            QCOMPARE(onClient.top(), 387);
            QCOMPARE(onClient.height(), 13);
            // Label4 starts at 583 unless its caption would then pass the strip's edge, as Wine's
            // Tahoma Bold makes it.
            if (link.left >= 0) {
                // Expected left for Label4 is min(583, 785 - width). For example, a width of 180
                // gives 583, and a width of 210 gives 575, which ends the label exactly at the
                // strip's edge.
                const bool rightHand = link.left == 583;
                QCOMPARE(onClient.left(),
                         rightHand ? std::min(583, 785 - label->width()) : link.left);
            }
            QVERIFY(label->font().bold());
            QCOMPARE(label->text(), label->toolTip());
            QVERIFY(label->text().startsWith(QStringLiteral("https://")));
            QCOMPARE(label->width(), label->sizeHint().width());
        }
    }

    // Every descendant widget except the bold labels must use an 11-pixel Tahoma. pixelSize()
    // returns -1 for a font set in points, so the size must be set in pixels for this to pass.
    void fontIsTahomaElevenPixels() {
        for (QWidget* w : m_main->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(w) && w->font().bold()) {
                continue; // the link labels: same face and size, bold
            }
            QCOMPARE(w->font().pixelSize(), 11);
            QCOMPARE(w->font().families().value(0), QStringLiteral("Tahoma"));
        }
    }

    // The menu bar holds exactly two actions. The first menu is found by its object name d1 and
    // has five entries, the fourth of which is a separator with no caption. No entry has a
    // keyboard shortcut.
    void menu() {
        // "О программе", then the languages, named in both
        QCOMPARE(m_main->menuBar()->actions().size(), 2);
        QCOMPARE(m_main->menuBar()->actions().at(1)->text(), QString::fromUtf8("Язык / Language"));
        auto* top = control<QMenu>(m_main, "d1");
        QCOMPARE(top->title(), QStringLiteral("О программе"));
        const QList<QAction*> entries = top->actions();
        QCOMPARE(entries.size(), 5);
        const char* names[] = {"H1", "J1", "N1", "N2", "N3"};
        const char* captions[] = {"Помощь", "О программе", "История версий", "", "Закрыть"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(entries[i]->objectName(), QString::fromLatin1(names[i]));
            QCOMPARE(entries[i]->isSeparator(), i == 3);
            if (i != 3) {
                QCOMPARE(entries[i]->text(), QString::fromUtf8(captions[i]));
            }
            QVERIFY(entries[i]->shortcut().isEmpty());
        }
    }

    // The timer is found by object name, so the name compare only confirms the lookup; the
    // interval is 50 milliseconds.
    void timerInterval() {
        auto* timer = control<QTimer>(m_main, "Timer1");
        QCOMPARE(timer->interval(), 50);
        QCOMPARE(timer->objectName(), QStringLiteral("Timer1"));
    }

    // The language switch starts on with caption RU. A mouse click turns it off and shows WW, both
    // as caption() and as text(). Space with focus turns it back on, which leaves m_main as later
    // slots expect it.
    void sliderSwitchFlipsOnClick() {
        auto* language = control<SliderSwitch>(m_main, "sSlider2");
        QVERIFY(language->isOn());
        QCOMPARE(language->caption(), QStringLiteral("RU"));
        QTest::mouseClick(language, Qt::LeftButton);
        QVERIFY(!language->isOn());
        QCOMPARE(language->caption(), QStringLiteral("WW"));
        QCOMPARE(language->text(), QStringLiteral("WW"));
        language->setFocus();
        QTest::keyClick(language, Qt::Key_Space);
        QVERIFY(language->isOn());
        QCOMPARE(language->caption(), QStringLiteral("RU"));

        // The other switch has the captions Конфиги when on and Всё when off, and starts on.
        auto* what = control<SliderSwitch>(m_main, "sSlider1");
        QCOMPARE(what->onCaption(), QStringLiteral("Конфиги"));
        QCOMPARE(what->offCaption(), QStringLiteral("Всё"));
        QVERIFY(what->isOn());
        QCOMPARE(language->font().pixelSize(), 11);
    }

    // Exact halves go to the nearest even integer: 400.5 gives 400, 401.5 gives 402, -1.5 gives -2
    // and -2.5 gives -2. Values that are not halves round to the nearest integer as usual, so 2.4
    // gives 2 and 2.6 gives 3.
    void roundingHalvesToEven_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("rounded");
        QTest::newRow("400.5") << 400.5 << 400;
        QTest::newRow("401.5") << 401.5 << 402;
        QTest::newRow("683") << 683.0 << 683;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.4") << 2.4 << 2;
        QTest::newRow("2.6") << 2.6 << 3;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("-2.5") << -2.5 << -2;
    }
    void roundingHalvesToEven() {
        QFETCH(double, x);
        QFETCH(int, rounded);
        QCOMPARE(roundHalfEven(x), rounded);
    }

    // The rows show that each half is rounded on its own before subtracting. For 1366 by 801:
    // 1366/2 = 683, 801/2 = 400.5 rounds to 400, and 683 - 400 = 283. For a height of 768 by 451:
    // 384 minus 225.5 rounded to 226 gives 158. A window larger than the screen gets a negative
    // position.
    void centringRule_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("801 wide on 1366")
            << QSize(1366, 768) << QSize(801, 451) << QPoint(283, 384 - 226);
        QTest::newRow("803 wide on 1366")
            << QSize(1366, 768) << QSize(803, 453) << QPoint(281, 384 - 226);
        // With a 1365 by 767 screen, both screen halves are themselves halves: 682.5 rounds to 682
        // and 383.5 rounds to 384.
        QTest::newRow("halves rounded apart")
            << QSize(1365, 767) << QSize(801, 451) << QPoint(682 - 400, 384 - 226);
        QTest::newRow("wider than the screen")
            << QSize(800, 600) << QSize(1000, 700) << QPoint(-100, -50);
        QTest::newRow("same size") << QSize(800, 600) << QSize(800, 600) << QPoint(0, 0);
    }
    void centringRule() {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, place);
        QCOMPARE(centredPosition(screen, window), place);
    }

    // The information windows must still sit where the centring rule put them for their outer
    // size. A MainWindow built here without being shown must already be centred, so placement
    // happens at construction.
    void everyWindowWasCentred() {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // The information windows have not been moved since they were created.
        const kormalt::app::ProgramWindows& windows = apptest::windows();
        for (QWidget* w :
             {static_cast<QWidget*>(windows.help), static_cast<QWidget*>(windows.history),
              static_cast<QWidget*>(windows.about)}) {
            QCOMPARE(w->pos(), centredPosition(screen, kormalt::app::outerSize(w)));
        }
        MainWindow fresh;
        QCOMPARE(fresh.pos(), centredPosition(screen, kormalt::app::outerSize(&fresh)));
    }

    // The widths 215 and 216 differ by one, so the outer width takes both parities and Label2's
    // centring meets both a whole and a half difference.
    void widening_data() {
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<int>("extraHeight");
        QTest::newRow("wider") << 215 << 0;
        QTest::newRow("wider by one") << 216 << 0;
        QTest::newRow("wider and taller") << 301 << 120;
    }
    // Each row builds and shows a fresh window, so m_main keeps its size. The gap between Label4's
    // right end and the client area's right edge is recorded before the resize and must stay the
    // same after it.
    void widening() {
        QFETCH(int, extraWidth);
        QFETCH(int, extraHeight);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* clientArea = control<QWidget>(&w, "clientArea");
        auto* communityLink = control<QLabel>(&w, "Label2");
        auto* authorLink = control<QLabel>(&w, "Label3");
        auto* portalLink = control<QLabel>(&w, "Label4");
        auto* pages = control<QTabWidget>(&w, "PageControl1");
        const QSize start = w.size();
        const int portalLinkGap =
            clientArea->width() -
            (portalLink->mapTo(clientArea, QPoint()).x() + portalLink->width());
        w.resize(start + QSize(extraWidth, extraHeight));
        // QTRY_COMPARE waits for the resize to be processed. Without it, the sizes would be read
        // before the layout has followed the new window size.
        QTRY_COMPARE(clientArea->size(), QSize(785 + extraWidth, 404 + extraHeight));

        QCOMPARE(pages->geometry(), QRect(0, 0, 786 + extraWidth, 381 + extraHeight));
        // A page follows the tab control when it is in front.
        QTRY_COMPARE(control<QPlainTextEdit>(&w, "Memo2")->geometry(),
                     QRect(112, 0, 663 + extraWidth, 327 + extraHeight));
        QCOMPARE(control<QProgressBar>(&w, "ProgressBar1")->geometry(),
                 QRect(0, 333 + extraHeight, 775 + extraWidth, 17));
        QCOMPARE(control<QPushButton>(&w, "Button4")->geometry(), QRect(0, 197, 89, 25));
        // The hidden page is brought to the front and its controls are waited on, since a page not
        // in front is only expected to follow the tab control once it is shown.
        pages->setCurrentWidget(control<QWidget>(&w, "TabSheet1"));
        QTRY_COMPARE(control<QPlainTextEdit>(&w, "Memo1")->geometry(),
                     QRect(112, 0, 663 + extraWidth, 327 + extraHeight));
        QCOMPARE(control<QProgressBar>(&w, "ProgressBar2")->geometry(),
                 QRect(0, 333 + extraHeight, 775 + extraWidth, 17));
        // The buttons and the cover picture keep their geometry, while the memos and progress bars
        // stretch, and the bars move down with the extra height.
        QCOMPARE(control<QPushButton>(&w, "Button1")->geometry(), QRect(12, 3, 75, 25));
        QCOMPARE(control<QLabel>(&w, "Image1")->geometry(), QRect(8, 229, 75, 96));

        const auto onClient = [clientArea](QLabel* label) {
            return label->mapTo(clientArea, QPoint());
        };
        QCOMPARE(onClient(authorLink), QPoint(35, 387 + extraHeight));
        QCOMPARE(clientArea->width() - (onClient(portalLink).x() + portalLink->width()),
                 portalLinkGap);
        QCOMPARE(onClient(portalLink).y(), 387 + extraHeight);
        // Label2 is centred on the window's outer width, the difference rounded once.
        const int outer = w.frameGeometry().width();
        // Here x() is relative to Label2's parent, not the client area. For example, an outer
        // width of 1017 and a label width of 120 give (1017 - 120) / 2 = 448.5, which rounds to
        // 448.
        QCOMPARE(communityLink->x(), roundHalfEven((outer - communityLink->width()) / 2.0));
        QCOMPARE(onClient(communityLink).y(), 387 + extraHeight);
    }

    // The larger application font is in force only while this window is constructed and is
    // restored at once, so no other window is built with it. At 16 and 20 pixels, Label4 must be
    // wider than 202, end exactly at 785, and still match its size hint.
    void rightHandLinkEndsAtTheStripsEdgeInAWiderFace() {
        // Faces wide enough to carry Label4 past the edge from 583; the left-hand link keeps its
        // place.
        const QFont saved = QApplication::font();
        for (int pixels : {16, 20}) {
            QFont wider = saved;
            wider.setPixelSize(pixels);
            QApplication::setFont(wider);
            MainWindow w;
            QApplication::setFont(saved);
            auto* clientArea = control<QWidget>(&w, "clientArea");
            auto* portalLink = control<QLabel>(&w, "Label4");
            auto* authorLink = control<QLabel>(&w, "Label3");
            QVERIFY(portalLink->width() > 785 - 583);
            QCOMPARE(portalLink->mapTo(clientArea, QPoint()).x() + portalLink->width(), 785);
            QCOMPARE(portalLink->width(), portalLink->sizeHint().width());
            QCOMPARE(authorLink->mapTo(clientArea, QPoint()).x(), 35);
        }
    }

    // Four consecutive widths take the outer width through both parities. The expected value
    // halves both terms and rounds once, which equals rounding (outer - width) / 2.
    void communityLinkRoundsTheDifferenceOnce() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* communityLink = control<QLabel>(&w, "Label2");
        const int labelWidth = communityLink->width();
        // One width where the difference ends in a half: rounding each half on its own would
        // land one pixel off for one of the two parities.
        for (int extra = 0; extra < 4; ++extra) {
            w.resize(900 + extra, w.height());
            QTRY_COMPARE(w.width(), 900 + extra);
            const int outer = w.frameGeometry().width();
            // For example, an outer width of 903 and a label width of 120 give 451.5 - 60 = 391.5,
            // which rounds to 392.
            QCOMPARE(communityLink->x(), roundHalfEven(outer / 2.0 - labelWidth / 2.0));
        }
    }

    // Last, since the program's end is asked of the whole application.
    void closeEndsTheProgramWithoutAQuestion() {
        // The Recorder is installed so that any message box shown while closing is collected in
        // recorder.boxes, and an empty list proves none was asked.
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        apptest::Recorder recorder;
        recorder.install();
        QEventLoop loop;
        // A zero-delay single shot fires only once loop.exec() is running, so the Закрыть entry is
        // triggered from inside that loop.
        QTimer::singleShot(0, &w, [&w] { control<QAction>(&w, "N3")->trigger(); });
        // A guard timer ends the loop with 7 after five seconds, so a status of 0 shows the loop
        // ended before the guard fired.
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(7); });
        const int status = loop.exec();
        // The Recorder is uninstalled before the comparisons, because a failing QCOMPARE returns
        // from the slot early and would otherwise leave it installed.
        apptest::Recorder::uninstall();
        QCOMPARE(status, 0);
        QVERIFY(!w.isVisible());
        QVERIFY(recorder.boxes.isEmpty());
    }
};

// Hands out the test object as a plain QObject, so code elsewhere can run it without the class,
// which is declared only in this file.
std::unique_ptr<QObject> makeWindowsTest() {
    return std::make_unique<WindowsTest>();
}

#include "windows_test.moc"
