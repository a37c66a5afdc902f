#include "app/main_window.hpp"

#include "app/build_page.hpp"
#include "app/controls.hpp"
#include "app/dialogs.hpp"
#include "app/links.hpp"
#include "app/placement.hpp"
#include "app/skin.hpp"
#include "app/task_runner.hpp"
#include "app/translation.hpp"
#include "app/unpack_page.hpp"
#include "platform/platform.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace kormalt::app {

namespace {

// The size of the area inside the inner border, where the controls are placed.
constexpr int kClientWidth = 785;
constexpr int kClientHeight = 404;
constexpr int kInnerBorder = 2;
// Where the strip under the tabs that holds the link labels starts.
constexpr int kFooterTop = 381;

enum class LinkLook { Initial, Normal, Hover };

void setLinkLook(QLabel* label, LinkLook look) {
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(look == LinkLook::Hover);
    QPalette palette = label->palette();
    switch (look) {
    case LinkLook::Initial:
        // The window-text colour of whatever the label sits on.
        palette.setColor(QPalette::WindowText,
                         label->parentWidget()->palette().color(QPalette::WindowText));
        break;
    case LinkLook::Normal:
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        break;
    case LinkLook::Hover:
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        break;
    }
    label->setPalette(palette);
    label->setFont(font);
}

bool isInside(const QWidget* widget, const QWidget* area) {
    return widget && (widget == area || area->isAncestorOf(widget));
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_tasks(new TaskRunner(this)) {
    setObjectName(QStringLiteral("Form2"));
    m_settingsFolder = kormalt::platform::programFolder();
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    buildMenu();
    buildLayout();

    m_initialLookTimer = new QTimer(this);
    m_initialLookTimer->setObjectName(QStringLiteral("Timer1"));
    m_initialLookTimer->setInterval(50);
    connect(m_initialLookTimer, &QTimer::timeout, this, &MainWindow::endInitialLinkLook);
    m_initialLookTimer->start();
    watchLinkLookResets();

    m_unpackPage->showCover(m_buildPage->cover().copy());
    centreOnScreen(this);
}

MainWindow::~MainWindow() {
    m_tasks->finishForClose();
}

void MainWindow::buildMenu() {
    QMenu* menu = menuBar()->addMenu(QString());
    setShownTitle(menu, QT_TRANSLATE_NOOP("kormalt", "О программе"));
    menu->setObjectName(QStringLiteral("d1"));
    const auto entry = [menu](const char* name, const char* caption) {
        QAction* action = menu->addAction(QString());
        setShownText(action, caption);
        action->setObjectName(QString::fromUtf8(name));
        return action;
    };
    connect(entry("H1", QT_TRANSLATE_NOOP("kormalt", "Помощь")), &QAction::triggered, this,
            &MainWindow::helpRequested);
    connect(entry("J1", QT_TRANSLATE_NOOP("kormalt", "О программе")), &QAction::triggered, this,
            &MainWindow::aboutRequested);
    connect(entry("N1", QT_TRANSLATE_NOOP("kormalt", "История версий")), &QAction::triggered, this,
            &MainWindow::historyRequested);
    menu->addSeparator()->setObjectName(QStringLiteral("N2"));
    connect(entry("N3", QT_TRANSLATE_NOOP("kormalt", "Закрыть")), &QAction::triggered, this,
            &MainWindow::close);

    // Written in both languages, so that a player finds it whichever the window speaks; each
    // language is named in itself.
    QMenu* languages = menuBar()->addMenu(QString::fromUtf8("Язык / Language"));
    languages->setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(languages);
    const auto language = [&](const char* name, const char* caption, i18n::Language which) {
        QAction* action = languages->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        action->setCheckable(true);
        action->setChecked(i18n::language() == which);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, which] { languageChosen(which); });
        return action;
    };
    m_russianEntry = language("languageRussian", "Русский", i18n::Language::Russian);
    m_englishEntry = language("languageEnglish", "English", i18n::Language::English);
}

void MainWindow::languageChosen(i18n::Language language) {
    applyLanguage(language);
    // Kept for the next start when the program's folder takes it; otherwise for this run only.
    saveLanguage(m_settingsFolder, language);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_russianEntry->setChecked(i18n::language() == i18n::Language::Russian);
        m_englishEntry->setChecked(i18n::language() == i18n::Language::English);
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::buildLayout() {
    // The controls sit inside an inner border; the area within it is the size the layout is for.
    auto* border = new QWidget(this);
    border->setObjectName(QStringLiteral("Form2Border"));
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(kInnerBorder, kInnerBorder, kInnerBorder, kInnerBorder);
    borderLayout->setSpacing(0);
    auto* clientArea = new QWidget(border);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    borderLayout->addWidget(clientArea);
    setCentralWidget(border);
    clientArea->resize(kClientWidth, kClientHeight);
    auto* clientAnchors = new AnchorKeeper(clientArea, QSize(kClientWidth, kClientHeight));

    m_pages = new QTabWidget(clientArea);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(false);
    m_pages->setMouseTracking(true);
    m_pages->tabBar()->setMouseTracking(true);
    m_pages->tabBar()->setExpanding(false);
    clientAnchors->place(m_pages, QRect(0, 0, 786, 381),
                         AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
    m_buildPage = new BuildPage(*m_tasks, m_pages);
    setShownTabText(m_pages, m_pages->addTab(m_buildPage, QString()),
                    QT_TRANSLATE_NOOP("kormalt", "Сборка Vostrel"));
    m_unpackPage = new UnpackPage(*m_tasks, m_pages);
    setShownTabText(m_pages, m_pages->addTab(m_unpackPage, QString()),
                    QT_TRANSLATE_NOOP("kormalt", "Распаковщик GameData"));
    m_pages->setCurrentWidget(m_unpackPage);

    // The strip under the tabs carries the link labels on a light ground, where their blue and red
    // stay readable whatever the skin does with the rest of the window.
    auto* footer = new QWidget(clientArea);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setAutoFillBackground(true);
    footer->setPalette(footerPalette());
    clientAnchors->place(footer, QRect(0, kFooterTop, kClientWidth, kClientHeight - kFooterTop),
                         AnchorLeft | AnchorRight | AnchorBottom);
    buildFooter(footer);

    // The bar's height as the skin draws it.
    menuBar()->ensurePolished();
    const int menuHeight = menuBar()->sizeHint().height();
    resize(kClientWidth + 2 * kInnerBorder, kClientHeight + 2 * kInnerBorder + menuHeight);
}

void MainWindow::buildFooter(QWidget* footer) {
    auto* anchors = new AnchorKeeper(footer, footer->size());
    // The link labels take the width of their caption.
    const auto placeLink = [footer, anchors](const char* name, const char* address, int left,
                                             int anchoredTo) {
        QLabel* label = makeLabel(footer, name, QString::fromUtf8(address));
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QString::fromUtf8(address));
        setLinkLook(label, LinkLook::Initial);
        label->adjustSize();
        // A wider bold face (Tahoma's on Windows) must not carry the right-hand link past the
        // strip's edge.
        if (anchoredTo & AnchorRight) {
            left = std::min(left, footer->width() - label->width());
        }
        anchors->place(label, QRect(left, 387 - kFooterTop, label->width(), 13), anchoredTo);
        return label;
    };
    m_authorLink = placeLink("Label3", links::kAuthorPage, 35, AnchorLeft | AnchorBottom);
    m_communityLink = placeLink("Label2", links::kCommunityPage, 284, AnchorBottom);
    m_portalLink = placeLink("Label4", links::kPortalPage, 583, AnchorRight | AnchorBottom);
}

void MainWindow::watchLinkLookResets() {
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::endInitialLinkLook);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (isInside(now, m_pages) && !isInside(old, m_pages)) {
            resetLinkLooks();
        }
    });
    // Presses are watched application-wide: a click that activates the window lands on whatever
    // control is under the mouse, and the tab control and the build page see it through their
    // children.
    qApp->installEventFilter(this);
}

void MainWindow::showPage(Page page) {
    m_pages->setCurrentWidget(page == Page::Build ? static_cast<QWidget*>(m_buildPage)
                                                  : static_cast<QWidget*>(m_unpackPage));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    centreCommunityLink();
}

void MainWindow::centreCommunityLink() {
    // The footer starts at the client area's left edge, so its coordinates are the window's.
    const int outerWidth = frameGeometry().width();
    m_communityLink->move(roundHalfEven(outerWidth / 2.0 - m_communityLink->width() / 2.0),
                          m_communityLink->y());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    m_tasks->finishForClose();
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        // Closing the main window ends the program, whatever else is still open.
        QCoreApplication::exit(0);
    }
}

const char* MainWindow::linkAddress(const QLabel* link) const {
    return link == m_communityLink ? links::kCommunityPage
           : link == m_authorLink  ? links::kAuthorPage
                                   : links::kPortalPage;
}

void MainWindow::openLink(const QLabel* link) {
    if (!openUrl(QUrl(QString::fromUtf8(linkAddress(link))))) {
        showTopmostBox(tx(QT_TRANSLATE_NOOP("kormalt", "Ошибочка вышла!")),
                       tx(QT_TRANSLATE_NOOP("kormalt", "Не могу открыть браузер!")),
                       QMessageBox::Critical);
    }
}

void MainWindow::resetLinkLooks() {
    for (QLabel* label : {m_portalLink, m_communityLink, m_authorLink}) {
        setLinkLook(label, LinkLook::Normal);
    }
}

// The initial look lasts until the timer's one tick or an event that ends it sooner.
void MainWindow::endInitialLinkLook() {
    resetLinkLooks();
    m_initialLookTimer->stop();
}

void MainWindow::handleLinkEvent(QLabel* link, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        setLinkLook(link, LinkLook::Hover);
        break;
    case QEvent::Leave:
        setLinkLook(link, LinkLook::Normal);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            link->rect().contains(mouse->position().toPoint())) {
            openLink(link);
        }
        break;
    }
    default:
        break;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A press that activates the window.
    if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this && !isActiveWindow()) {
            if (isInside(widget, m_pages)) {
                resetLinkLooks();
            }
            if (isInside(widget, m_buildPage)) {
                endInitialLinkLook();
            }
        }
    }
    if (watched == m_communityLink || watched == m_authorLink || watched == m_portalLink) {
        handleLinkEvent(static_cast<QLabel*>(watched), event);
    } else if (watched == m_pages || watched == m_pages->tabBar()) {
        if ((type == QEvent::Enter && watched == m_pages) || type == QEvent::MouseMove) {
            resetLinkLooks();
        }
    } else if (watched == m_buildPage) {
        if (type == QEvent::ContextMenu) {
            resetLinkLooks();
        } else if (type == QEvent::Show) {
            endInitialLinkLook();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kormalt::app
