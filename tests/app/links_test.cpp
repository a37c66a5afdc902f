// The link labels: initial look until the timer's single tick, hover and leave, the look resets
// from the tab control and the build page, and opening the address with its error box.

#include "app/dialogs.hpp"
#include "app/links.hpp"
#include "app/main_window.hpp"
#include "support.hpp"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

enum class Look { Initial, Normal, Hover, Other };

Look lookOf(QLabel* label) {
    const QColor colour = label->palette().color(QPalette::WindowText);
    const QFont font = label->font();
    if (!font.bold()) {
        return Look::Other;
    }
    if (colour == QColor(0, 0, 255) && !font.underline()) {
        return Look::Normal;
    }
    if (colour == QColor(255, 0, 0) && font.underline()) {
        return Look::Hover;
    }
    if (colour == label->parentWidget()->palette().color(QPalette::WindowText) &&
        !font.underline()) {
        return Look::Initial;
    }
    return Look::Other;
}

bool allLook(TForm2& w, Look look) {
    return lookOf(w.Label2) == look && lookOf(w.Label3) == look && lookOf(w.Label4) == look;
}

void enter(QWidget* w) {
    QEnterEvent event(QPointF(2, 2), w->mapTo(w->window(), QPointF(2, 2)),
                      w->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(w, &event);
}

void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

void moveOver(QWidget* w) {
    QMouseEvent event(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A window whose timer has ticked, so that its links show the normal look.
std::unique_ptr<TForm2> settledWindow() {
    auto w = std::make_unique<TForm2>();
    if (!QTest::qWaitFor([&w] { return !w->Timer1->isActive(); }, 2000)) {
        qWarning("the links' timer never ticked");
    }
    return w;
}

} // namespace

class LinksTest : public QObject {
    Q_OBJECT
private slots:
    void initialLookTurnsNormalByItselfAfterTheTick() {
        // Nothing shown, nothing moved: only the timer can change the looks.
        TForm2 w;
        QVERIFY(w.Timer1->isActive());
        QVERIFY(allLook(w, Look::Initial));
        QVERIFY(w.Label2->palette().color(QPalette::WindowText) != QColor(0, 0, 255));
        QTRY_VERIFY_WITH_TIMEOUT(allLook(w, Look::Normal), 2000);
        QVERIFY(!w.Timer1->isActive());
    }

    void hoverAndLeave() {
        auto w = settledWindow();
        for (QLabel* label : {w->Label2, w->Label3, w->Label4}) {
            enter(label);
            QCOMPARE(lookOf(label), Look::Hover);
            // Only the label under the mouse changes.
            for (QLabel* other : {w->Label2, w->Label3, w->Label4}) {
                if (other != label) {
                    QCOMPARE(lookOf(other), Look::Normal);
                }
            }
            leave(label);
            QCOMPARE(lookOf(label), Look::Normal);
        }
    }

    void leavingBeforeTheTickGivesTheNormalLookNotTheInitialOne() {
        TForm2 w;
        enter(w.Label3);
        QCOMPARE(lookOf(w.Label3), Look::Hover);
        leave(w.Label3);
        QCOMPARE(lookOf(w.Label3), Look::Normal);
        QCOMPARE(lookOf(w.Label2), Look::Initial);
    }

    void tabControlResetsAMissedLeave_data() {
        QTest::addColumn<int>("event");
        QTest::newRow("mouse enters the tab control") << 0;
        QTest::newRow("mouse moves over the tab strip") << 1;
        QTest::newRow("mouse moves over the tab control") << 2;
        QTest::newRow("context menu on the build page") << 3;
    }
    void tabControlResetsAMissedLeave() {
        QFETCH(int, event);
        auto w = settledWindow();
        enter(w->Label2);
        enter(w->Label4); // Label2's leave was missed
        QCOMPARE(lookOf(w->Label2), Look::Hover);
        switch (event) {
        case 0:
            enter(w->PageControl1);
            break;
        case 1:
            moveOver(w->PageControl1->tabBar());
            break;
        case 2:
            moveOver(w->PageControl1);
            break;
        case 3: {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                                   w->TabSheet1->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(w->TabSheet1, &menu);
            // The request stays unhandled.
            QVERIFY(!menu.isAccepted());
            break;
        }
        }
        QVERIFY(allLook(*w, Look::Normal));
    }

    void focusEnteringTheTabControlResets() {
        auto w = settledWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->Label3->setFocusPolicy(Qt::StrongFocus);
        w->Label3->setFocus();
        enter(w->Label3);
        QCOMPARE(lookOf(w->Label3), Look::Hover);
        w->Button3->setFocus();
        QTRY_VERIFY(allLook(*w, Look::Normal));
    }

    void switchingToTheBuildPageStopsTheTimerAndHoverStillWorks() {
        TForm2 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A long interval, so that only the page change can stop the timer here.
        w.Timer1->start(60000);
        enter(w.Label4);
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(allLook(w, Look::Normal));
        enter(w.Label4);
        QCOMPARE(lookOf(w.Label4), Look::Hover);
        leave(w.Label4);
        QCOMPARE(lookOf(w.Label4), Look::Normal);
        // Nothing starts the timer again.
        w.PageControl1->setCurrentWidget(w.TabSheet2);
        QTest::qWait(120);
        QVERIFY(!w.Timer1->isActive());
    }

    void showingTheBuildPageStopsTheTimer() {
        // The page-show event alone (no page change signal): the build page shown with its tab
        // control hidden, then the control shown.
        TForm2 w;
        w.PageControl1->blockSignals(true);
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        w.PageControl1->blockSignals(false);
        w.Timer1->start(60000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(allLook(w, Look::Normal));
    }

    void clickThatActivatesTheWindow_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("stopsTimer");
        QTest::newRow("tab strip") << QStringLiteral("tabs") << false;
        QTest::newRow("build page") << QStringLiteral("TabSheet1") << true;
        QTest::newRow("button on the build page") << QStringLiteral("Button1") << true;
    }
    void clickThatActivatesTheWindow() {
        QFETCH(QString, target);
        QFETCH(bool, stopsTimer);
        TForm2 w;
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!w.isActiveWindow());
        w.Timer1->start(60000);
        enter(w.Label2);
        QWidget* under = target == u"tabs"        ? static_cast<QWidget*>(w.PageControl1->tabBar())
                         : target == u"TabSheet1" ? w.TabSheet1
                                                  : static_cast<QWidget*>(w.Button1);
        // Only the press matters here; it must not start a build.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2),
                          under->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(under, &press);
        QVERIFY(allLook(w, Look::Normal));
        QCOMPARE(w.Timer1->isActive(), !stopsTimer);
    }

    void clickOpensTheLabelsOwnAddress() {
        auto w = settledWindow();
        apptest::Recorder recorder;
        recorder.install();
        QTest::mouseClick(w->Label2, Qt::LeftButton);
        QTest::mouseClick(w->Label3, Qt::LeftButton);
        QTest::mouseClick(w->Label4, Qt::LeftButton);
        apptest::Recorder::uninstall();
        QCOMPARE(recorder.openedUrls,
                 (QStringList{QString::fromLatin1(kormalt::app::links::kCommunityPage),
                              QString::fromLatin1(kormalt::app::links::kAuthorPage),
                              QString::fromLatin1(kormalt::app::links::kPortalPage)}));
        QCOMPARE(recorder.openedUrls,
                 (QStringList{w->Label2->text(), w->Label3->text(), w->Label4->text()}));
        QVERIFY(recorder.boxes.isEmpty());
    }

    void browserThatFailsGivesTheErrorBox() {
        auto w = settledWindow();
        enter(w->Label3);
        apptest::Recorder recorder;
        recorder.browserWorks = false;
        recorder.install();
        QTest::mouseClick(w->Label3, Qt::LeftButton);
        apptest::Recorder::uninstall();
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].caption, QStringLiteral("Ошибочка вышла!"));
        QCOMPARE(recorder.boxes[0].text, QStringLiteral("Не могу открыть браузер!"));
        QCOMPARE(recorder.boxes[0].icon, QMessageBox::Critical);
        // The label keeps its look.
        QCOMPARE(lookOf(w->Label3), Look::Hover);
    }

    void errorBoxIsTopmostAndOwnedByNoWindow() {
        auto w = settledWindow();
        apptest::Recorder::uninstall();
        kormalt::app::dialogHooks().openUrl = [](const QUrl&) { return false; };
        bool seen = false;
        bool topmost = false;
        bool owned = true;
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            seen = true;
            topmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            owned = box->parentWidget() != nullptr;
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        w->Label4Click();
        apptest::Recorder::uninstall();
        QVERIFY(seen);
        QVERIFY(topmost);
        QVERIFY(!owned);
        QCOMPARE(caption, QStringLiteral("Ошибочка вышла!"));
        QCOMPARE(text, QStringLiteral("Не могу открыть браузер!"));
        QCOMPARE(icon, QMessageBox::Critical);
    }
};

std::unique_ptr<QObject> makeLinksTest() {
    return std::make_unique<LinksTest>();
}

#include "links_test.moc"
