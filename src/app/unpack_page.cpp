/*
 * Builds the unpack page and drives one unpack run at a time. A click on an edition button asks
 * for the game folder, builds an UnpackRun and hands its work, cancel and finish steps to the
 * shared TaskRunner. While the work runs, the RunObserver posts the work list and each archive's
 * start and progress back to the window thread as queued calls. The page keeps the progress text
 * as a function rather than a string, so a language change can rebuild it. finishRun releases the
 * run, takes the worker's outcome and reports it.
 */
#include "app/unpack_page.hpp"

#include "app/controls.hpp"
#include "app/dialogs.hpp"
#include "app/noted_list.hpp"
#include "app/placement.hpp"
#include "app/slider_switch.hpp"
#include "app/task_runner.hpp"
#include "app/translation.hpp"
#include "app/unpack_buttons.hpp"
#include "app/window_user_port.hpp"
#include "gamefind/defaults.hpp"
#include "gamefind/messages.hpp"
#include "platform/platform.hpp"
#include "unpack/messages.hpp"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <utility>

namespace kormalt::app {

namespace {

// The standard strings here are taken as UTF-8.
QString toQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

// The run's steps, reported from its worker: each is shown whenever the window's thread gets to
// it.
class UnpackPage::RunObserver : public kormalt::unpack::UnpackObserver {
public:
    explicit RunObserver(UnpackPage* page) : m_page(page) {}

    // Each callback copies its data into the lambda by value, because the worker's strings may be
    // gone by the time the queued call runs.
    void workList(const std::vector<std::string>& names) override {
        QStringList list;
        for (const auto& name : names) {
            list.append(toQString(name));
        }
        // Queued with the page as context object, so Qt runs the lambda on the page's thread and
        // drops it if the page has been destroyed first.
        QMetaObject::invokeMethod(
            m_page, [page = m_page, list] { page->showWorkList(list); }, Qt::QueuedConnection);
    }
    void archiveStarted(std::size_t index, const std::string& name) override {
        QMetaObject::invokeMethod(
            m_page,
            [page = m_page, i = static_cast<int>(index), n = toQString(name)] {
                page->showArchiveStarted(i, n);
            },
            Qt::QueuedConnection);
    }
    void archiveProgress(const std::string& name,
                         const kormalt::unpack::ConverterProgress& progress) override {
        QMetaObject::invokeMethod(
            m_page,
            [page = m_page, n = toQString(name), d = qint64(progress.done),
             t = qint64(progress.total)] { page->showArchiveProgress(n, d, t); },
            Qt::QueuedConnection);
    }

private:
    UnpackPage* m_page;
};

// Order matters: the port needs the progress bar that buildLayout creates, and every widget must
// exist before the connects below.
UnpackPage::UnpackPage(TaskRunner& tasks, QWidget* parent) : QWidget(parent), m_tasks(tasks) {
    setObjectName(QStringLiteral("TabSheet2"));
    buildLayout();
    buildRunProgress();
    // No spawn list box is given, so the port's list and note calls do nothing on this page; only
    // its messages and progress reach the window.
    m_port = std::make_unique<WindowUserPort>(m_tasks, nullptr, m_unpackProgress);
    m_observer = std::make_unique<RunObserver>(this);

    connect(m_unpackSocButton, &QPushButton::clicked, this,
            [this] { startRun(kormalt::Edition::SoC); });
    connect(m_unpackCopButton, &QPushButton::clicked, this,
            [this] { startRun(kormalt::Edition::CoP); });
    connect(m_unpackCsButton, &QPushButton::clicked, this,
            [this] { startRun(kormalt::Edition::CS); });
    connect(m_cancelButton, &QPushButton::clicked, this, &UnpackPage::cancel);
    // The three edition buttons follow the task runner's busy state, so they are blocked during
    // any task, including tasks this page did not start.
    connect(&m_tasks, &TaskRunner::runningChanged, this, &UnpackPage::blockRunButtons);
}

UnpackPage::~UnpackPage() = default;

namespace {

QPushButton* makeUnpackButton(QWidget* parent, Edition edition) {
    const UnpackButton& button = unpackButton(edition);
    return makeButton(parent, button.objectName, button.caption);
}

} // namespace

void UnpackPage::buildLayout() {
    const QSize page(kPageWidth, kPageHeight);
    auto* anchors = new AnchorKeeper(this, page);
    resize(page);
    m_unpackSocButton = makeUnpackButton(this, Edition::SoC);
    anchors->place(m_unpackSocButton, QRect(2, 2, 87, 25));
    // Made empty first, so that setShownText can show the text and also keep its source for
    // retranslation.
    QLabel* releaseCaption = makeLabel(this, "Вес", QString());
    setShownText(releaseCaption, QT_TRANSLATE_NOOP("kormalt", "Версия игры:"));
    anchors->place(releaseCaption, captionSized(releaseCaption, 2, 28));
    m_releaseSwitch = new SliderSwitch(QStringLiteral("RU"), QStringLiteral("WW"), this);
    m_releaseSwitch->setObjectName(QStringLiteral("sSlider2"));
    m_releaseSwitch->setOn(true);
    anchors->place(m_releaseSwitch, QRect(0, 43, 89, 21));
    m_unpackCsButton = makeUnpackButton(this, Edition::CS);
    anchors->place(m_unpackCsButton, QRect(0, 96, 89, 25));
    QLabel* whatCaption = makeLabel(this, "Label1", QString());
    setShownText(whatCaption, QT_TRANSLATE_NOOP("kormalt", "Распаковывать..."));
    anchors->place(whatCaption, captionSized(whatCaption, 2, 124));
    // "Конфиги" unpacks only the configuration and the scripts of every archive; "Всё" all.
    auto* whatSwitch = new SliderSwitch(QString(), QString(), this);
    // Assigned before retranslateSwitch, which dereferences m_whatSwitch to set both captions.
    m_whatSwitch = whatSwitch;
    retranslateSwitch();
    whatSwitch->setObjectName(QStringLiteral("sSlider1"));
    whatSwitch->setOn(true);
    anchors->place(whatSwitch, QRect(2, 144, 90, 21));
    m_unpackCopButton = makeUnpackButton(this, Edition::CoP);
    anchors->place(m_unpackCopButton, QRect(0, 197, 89, 25));
    m_unpackLog = makeTextBox(this, "Memo2");
    anchors->place(m_unpackLog, QRect(112, 0, 663, 327),
                   AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
    m_unpackProgress = makeProgressBar(this, "ProgressBar1");
    anchors->place(m_unpackProgress, QRect(0, 333, 775, 17),
                   AnchorLeft | AnchorRight | AnchorBottom);
    m_cover = makePicture(this, "Image2");
    anchors->place(m_cover, QRect(8, 229, 75, 96));
}

void UnpackPage::buildRunProgress() {
    // The left column has a free row between the "Распаковывать..." switch and the CoP button.
    m_cancelButton = makeButton(this, "Button7", QT_TRANSLATE_NOOP("kormalt", "Отмена"));
    // Placed with a fixed geometry rather than through the anchor keeper.
    m_cancelButton->setGeometry(0, 168, 89, 25);
    // Disabled until startRun has handed a task to the runner.
    m_cancelButton->setEnabled(false);
    setShownToolTip(
        m_cancelButton,
        QT_TRANSLATE_NOOP("kormalt", "Остановить распаковку; уже распакованные файлы останутся"));

    // The progress within the current archive sits on the bar itself, on a dark ground of its own
    // so that it stays legible over the filled part.
    m_progressText = new QLabel(m_unpackProgress);
    // A child of the bar, drawn over it; mouse events pass through to the bar, and the label stays
    // hidden until it has a text.
    m_progressText->setObjectName(QStringLiteral("Label5"));
    m_progressText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progressText->setStyleSheet(QStringLiteral(
        "QLabel { background-color: rgba(15, 16, 10, 210); color: #f0d9a0; padding: 0px 6px; }"));
    m_progressText->hide();
    // The filter re-centres the label whenever the bar is resized, for example when the page
    // stretches it.
    m_unpackProgress->installEventFilter(this);
}

void UnpackPage::showCover(const QPixmap& cover) {
    m_cover->setPixmap(cover);
}

bool UnpackPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_unpackProgress && event->type() == QEvent::Resize) {
        centreProgressText();
    }
    // Returns the base result, so the resize still reaches the bar.
    return QWidget::eventFilter(watched, event);
}

void UnpackPage::startRun(kormalt::Edition edition) {
    // A second click while any task runs is ignored; the buttons are also disabled then.
    if (m_tasks.running()) {
        return;
    }
    // What an earlier run found goes with its list.
    m_workList.clear();
    // Cleared before the folder dialog, so a cancelled dialog still leaves an empty list and log.
    NotedList::of(m_unpackLog)->clear();
    const std::optional<std::filesystem::path> folder = chooseGameFolder(edition);
    if (!folder) {
        return;
    }
    const kormalt::unpack::UnpackSettings settings{edition, m_releaseSwitch->isOn(), *folder,
                                                   m_whatSwitch->isOn()};
    // The page owns the run; the task lambdas capture a raw pointer, which stays valid until
    // finishRun resets m_run.
    m_run = std::make_unique<kormalt::unpack::UnpackRun>(settings, *m_port, m_observer.get());
    // A converter writer is set only when a test has supplied one; otherwise the run keeps its
    // own.
    if (m_writer) {
        m_run->setConverterWriter(m_writer);
    }
    kormalt::unpack::UnpackRun* run = m_run.get();
    TaskRunner::Task task;
    // Runs on the task runner's worker; the outcome is written there and read only in finishRun.
    // If run() throws, m_runOutcome stays empty.
    task.work = [this, run] { m_runOutcome = run->run(); };
    task.cancel = [run] { run->cancel(); };
    task.finished = [this] { finishRun(); };
    m_tasks.start(std::move(task));
    m_cancelButton->setEnabled(true);
}

std::optional<std::filesystem::path> UnpackPage::chooseGameFolder(kormalt::Edition edition) {
    kormalt::gamefind::OfferedFolder offered;
    try {
        const kormalt::gamefind::SearchPlaces places =
            m_places ? *m_places : kormalt::gamefind::systemSearchPlaces();
        offered = kormalt::gamefind::offeredUnpackFolder(
            edition,
            kormalt::gamefind::readInstallPath(edition,
                                               m_registry ? m_registry : places.readRegistry),
            places);
    } catch (const std::exception& error) {
        // Any failure while working out the offered folder is shown as an error, and no run
        // starts.
        showError(window(), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (offered.from == kormalt::gamefind::OfferedFrom::FoundGame) {
        // The note is added to the log before the dialog opens, so it stays above the work list
        // that the run shows later.
        showFoundNote(QString::fromStdString(kormalt::gamefind::foundNote(*offered.game)));
    }
    const std::optional<QString> chosen =
        app::chooseFolder(window(),
                          QString::fromUtf8(kormalt::unpack::kChooseFolderTitle.data(),
                                            qsizetype(kormalt::unpack::kChooseFolderTitle.size())),
                          QString::fromStdString(kormalt::platform::pathToUtf8(offered.folder)));
    if (!chosen) {
        app::showMessage(window(),
                         QString::fromUtf8(kormalt::unpack::kNoFolderText.data(),
                                           qsizetype(kormalt::unpack::kNoFolderText.size())));
        return std::nullopt;
    }
    return kormalt::platform::pathFromUtf8(chosen->toStdString());
}

void UnpackPage::cancel() {
    // Only asks the run to stop; the task's finished step still calls finishRun, and the outcome
    // is reported there.
    if (m_run) {
        m_run->cancel();
        // A disabled cancel button also makes showArchiveProgress return early, so "Отмена..." is
        // not overwritten by progress still arriving from the worker.
        m_cancelButton->setEnabled(false);
        showProgressText([] { return tx(QT_TRANSLATE_NOOP("kormalt", "Отмена...")); });
    }
}

void UnpackPage::finishRun() {
    // Resetting the run makes running() false; exchange leaves m_runOutcome empty, ready for the
    // next run.
    m_run.reset();
    m_lastOutcome = std::exchange(m_runOutcome, std::nullopt);
    // An empty function clears and hides the progress text.
    showProgressText({});
    m_cancelButton->setEnabled(false);
    // A closing window says nothing more.
    if (m_lastOutcome && !m_tasks.closing()) {
        app::showMessage(window(),
                         QString::fromStdString(kormalt::unpack::outcomeText(*m_lastOutcome)));
    }
}

void UnpackPage::blockRunButtons(bool blocked) {
    // Covers only the edition buttons; the cancel button is managed by startRun, cancel and
    // finishRun.
    for (QPushButton* button : {m_unpackSocButton, m_unpackCsButton, m_unpackCopButton}) {
        button->setEnabled(!blocked);
    }
}

void UnpackPage::showWorkList(const QStringList& names) {
    m_workList = names;
    NotedList::of(m_unpackLog)->setList(names);
}

void UnpackPage::showFoundNote(const QString& note) {
    NotedList::of(m_unpackLog)->addNote(note);
}

void UnpackPage::showArchiveStarted(int index, const QString& name) {
    m_currentIndex = index;
    // The index is zero-based and shown plus one, so index 0 of a three-archive list reads "архив
    // 1 из 3"; the lambda reads m_workList again whenever the text is rebuilt.
    showProgressText([this, name, index] {
        return tx(QT_TRANSLATE_NOOP("kormalt", "%1 (архив %2 из %3)"))
            .arg(name)
            .arg(index + 1)
            .arg(m_workList.size());
    });
}

void UnpackPage::showArchiveProgress(const QString& name, qint64 done, qint64 total) {
    // Progress that arrives after the run is released or cancelled is dropped.
    if (!m_run || !m_cancelButton->isEnabled()) {
        return;
    }
    showProgressText([this, name, done, total] {
        // Counts from the current archive's last start; for example name "a.db", done 5, total 40
        // and index 1 of 3 give "a.db: файлов 5 из 40 (архив 2 из 3)".
        return tx(QT_TRANSLATE_NOOP("kormalt", "%1: файлов %2 из %3 (архив %4 из %5)"))
            .arg(name)
            .arg(done)
            .arg(total)
            .arg(m_currentIndex + 1)
            .arg(m_workList.size());
    });
}

void UnpackPage::retranslateSwitch() {
    m_whatSwitch->setCaptions(tx(QT_TRANSLATE_NOOP("kormalt", "Конфиги")),
                              tx(QT_TRANSLATE_NOOP("kormalt", "Всё")));
}

void UnpackPage::changeEvent(QEvent* event) {
    // Kept texts are re-set by retranslate; this rebuilds only the switch captions and the
    // progress text, which are set without a kept source.
    if (event->type() == QEvent::LanguageChange) {
        retranslateSwitch();
        if (m_progressTextOf) {
            setProgressText(m_progressTextOf());
        }
    }
    QWidget::changeEvent(event);
}

void UnpackPage::showProgressText(std::function<QString()> text) {
    m_progressTextOf = std::move(text);
    // The function is stored before it is called, so a later language change can call it again.
    setProgressText(m_progressTextOf ? m_progressTextOf() : QString());
}

void UnpackPage::setProgressText(const QString& text) {
    m_progressText->setText(text);
    // Hidden when the text is empty, so no dark box stays on the bar between runs.
    m_progressText->setVisible(!text.isEmpty());
    centreProgressText();
}

void UnpackPage::centreProgressText() {
    // Sized to the text, then clamped to the bar. For example, on a 775×17 bar a 300×20 label
    // becomes 300×17 at x (775-300)/2 = 237 and y 0.
    m_progressText->adjustSize();
    const QWidget* bar = m_unpackProgress;
    const int width = std::min(m_progressText->width(), bar->width());
    const int height = std::min(m_progressText->height(), bar->height());
    m_progressText->setGeometry((bar->width() - width) / 2, (bar->height() - height) / 2, width,
                                height);
}

} // namespace kormalt::app
