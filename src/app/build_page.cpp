/*
 * Lays out the build page's controls and ties its buttons to jobs that run on the shared
 * TaskRunner. The buttons and both choices are disabled whenever the runner reports a running
 * task. A build or an install first asks for a folder on the window's thread, offering the folder
 * where the game was found. Its work is then handed over as a task holding its own copies of its
 * inputs. Install and uninstall run as two tasks: a check run with confirmed false, whose finished
 * handler asks the person, and on yes the same run again with confirmed true.
 */
#include "app/build_page.hpp"

#include "app/controls.hpp"
#include "app/dialogs.hpp"
#include "app/placement.hpp"
#include "app/task_runner.hpp"
#include "app/translation.hpp"
#include "app/window_user_port.hpp"
#include "buildjob/messages.hpp"
#include "gamefind/defaults.hpp"
#include "install/game_install.hpp"
#include "install/messages.hpp"
#include "platform/platform.hpp"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

namespace kormalt::app {

// buildLayout has to come first, because the connections below use the button pointers it sets.
BuildPage::BuildPage(TaskRunner& tasks, QWidget* parent) : QWidget(parent), m_tasks(tasks) {
    setObjectName(QStringLiteral("TabSheet1"));
    buildLayout();
    connect(m_buildSocButton, &QPushButton::clicked, this,
            [this] { startBuild(kormalt::Edition::SoC); });
    connect(m_buildCopButton, &QPushButton::clicked, this,
            [this] { startBuild(kormalt::Edition::CoP); });
    connect(m_buildCsButton, &QPushButton::clicked, this,
            [this] { startBuild(kormalt::Edition::CS); });
    connect(m_installButton, &QPushButton::clicked, this, &BuildPage::startInstall);
    connect(m_uninstallButton, &QPushButton::clicked, this, &BuildPage::startUninstall);
    connect(&m_tasks, &TaskRunner::runningChanged, this, &BuildPage::blockRunButtons);
}

// Each control is given a rectangle in the kPageWidth by kPageHeight design size. Only the spawn
// list and the progress bar are given anchor flags.
void BuildPage::buildLayout() {
    const QSize page(kPageWidth, kPageHeight);
    auto* anchors = new AnchorKeeper(this, page);
    resize(page);
    m_buildSocButton = makeButton(this, "Button1", QT_TRANSLATE_NOOP("kormalt", "Создать ТЧ"));
    anchors->place(m_buildSocButton, QRect(12, 3, 75, 25));
    m_buildCopButton = makeButton(this, "Button2", QT_TRANSLATE_NOOP("kormalt", "Создать ЗП"));
    anchors->place(m_buildCopButton, QRect(12, 35, 75, 25));
    m_buildCsButton = makeButton(this, "Button5", QT_TRANSLATE_NOOP("kormalt", "Создать ЧН"));
    anchors->place(m_buildCsButton, QRect(12, 66, 75, 25));
    QLabel* keyCaption = makeLabel(this, "menuKeyCaption", QString());
    setShownText(keyCaption, QT_TRANSLATE_NOOP("kormalt", "Клавиша меню:"));
    anchors->place(keyCaption, captionSized(keyCaption, 12, 96));
    m_menuKeyChoice = new QComboBox(this);
    m_menuKeyChoice->setObjectName(QStringLiteral("menuKeyChoice"));
    // Each item's data is the key's number 1..12, and startBuild turns it back into a MenuKey.
    for (int k = 1; k <= 12; ++k) {
        const auto key = static_cast<kormalt::menuhook::MenuKey>(k);
        m_menuKeyChoice->addItem(QString::fromStdString(kormalt::menuhook::keyName(key)), k);
    }
    setShownToolTip(m_menuKeyChoice,
                    QT_TRANSLATE_NOOP(
                        "kormalt", "Клавиша, которой меню спавна открывается в главном меню игры"));
    anchors->place(m_menuKeyChoice, QRect(12, 111, 75, 21));
    // The left column's free rows above the cover.
    m_installButton =
        makeButton(this, "installButton", QT_TRANSLATE_NOOP("kormalt", "Установить в игру"));
    setShownToolTip(m_installButton,
                    QT_TRANSLATE_NOOP("kormalt", "Скопировать собранное в папку gamedata игры; "
                                                 "заменяемые файлы игры сохраняются в папке "
                                                 "kormalt-backup в папке игры"));
    anchors->place(m_installButton, QRect(2, 144, 108, 25));
    m_listSourceChoice = new QComboBox(this);
    m_listSourceChoice->setObjectName(QStringLiteral("listSourceChoice"));
    // The item data is the ListSource value. The item order here, whole configuration first and
    // classic second, has to match the indices that retranslateListSources sets.
    m_listSourceChoice->addItem(
        QString(), static_cast<int>(kormalt::buildjob::ListSource::WholeConfiguration));
    m_listSourceChoice->addItem(QString(),
                                static_cast<int>(kormalt::buildjob::ListSource::Classic));
    retranslateListSources();
    setShownToolTip(
        m_listSourceChoice,
        QT_TRANSLATE_NOOP("kormalt",
                          "Откуда список спавна. Вся игра: все предметы из всей конфигурации игры "
                          "(system.ltx и всё, что он подключает), как её читает игра, с правилами "
                          "платформ модов. По профилю: классическая сборка из шести файлов игры с "
                          "фильтрами config_*.ini"));
    anchors->place(m_listSourceChoice, QRect(2, 204, 108, 21));
    m_uninstallButton =
        makeButton(this, "uninstallButton", QT_TRANSLATE_NOOP("kormalt", "Удалить из игры"));
    setShownToolTip(m_uninstallButton,
                    QT_TRANSLATE_NOOP("kormalt", "Убрать из игры всё, что туда записали "
                                                 "установки, и вернуть на место её файлы"));
    anchors->place(m_uninstallButton, QRect(2, 175, 108, 25));
    m_spawnListBox = makeTextBox(this, "Memo1");
    anchors->place(m_spawnListBox, QRect(112, 0, 663, 327),
                   AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
    anchors->place(makeProgressBar(this, "ProgressBar2"), QRect(0, 333, 775, 17),
                   AnchorLeft | AnchorRight | AnchorBottom);
    m_cover = makePicture(this, "Image1");
    m_cover->setPixmap(QPixmap(QStringLiteral(":/skin/cover.jpg")));
    anchors->place(m_cover, QRect(8, 229, 75, 96));
}

// tx is applied at call time, so these texts follow the current language only when this runs
// again.
void BuildPage::retranslateListSources() {
    m_listSourceChoice->setItemText(0, tx(QT_TRANSLATE_NOOP("kormalt", "Вся игра")));
    m_listSourceChoice->setItemText(1, tx(QT_TRANSLATE_NOOP("kormalt", "По профилю")));
}

void BuildPage::changeEvent(QEvent* event) {
    // On a language change the two list-source texts are set again. The event then goes on to
    // QWidget.
    if (event->type() == QEvent::LanguageChange) {
        retranslateListSources();
    }
    QWidget::changeEvent(event);
}

QPixmap BuildPage::cover() const {
    return m_cover->pixmap();
}

void BuildPage::startBuild(kormalt::Edition edition) {
    // Returns without a message. The buttons are disabled at such times anyway through
    // blockRunButtons.
    if (m_tasks.running()) {
        return;
    }
    kormalt::gamefind::OfferedFolder offered;
    // A failure while working out the offered folder is shown as an error box, and no build
    // starts.
    try {
        const kormalt::gamefind::SearchPlaces places = searchPlaces();
        offered = kormalt::gamefind::offeredBuildFolder(
            edition, kormalt::gamefind::readInstallPath(edition, places.readRegistry), places);
    } catch (const std::exception& error) {
        showError(window(), QString::fromUtf8(error.what()));
        return;
    }
    const std::optional<QString> chosen = app::chooseFolder(
        window(), QString::fromStdString(kormalt::buildjob::chooseGamedataTitle()),
        QString::fromStdString(kormalt::platform::pathToUtf8(offered.folder)));
    if (!chosen) {
        app::showMessage(window(), QString::fromStdString(kormalt::buildjob::noFolderChosenText()));
        return;
    }
    // The build works on a copy of the options, so that they may change while it runs.
    kormalt::buildjob::BuildInput input{
        edition, kormalt::platform::pathFromUtf8(chosen->toStdString()), m_options};
    // The menu key and the list source come from the page's choices as they are at the moment of
    // the click, replacing those in the copied options.
    input.options.menuKey =
        static_cast<kormalt::menuhook::MenuKey>(m_menuKeyChoice->currentData().toInt());
    input.options.source =
        static_cast<kormalt::buildjob::ListSource>(m_listSourceChoice->currentData().toInt());
    TaskRunner::Task task;
    // The port and the input are owned by the task, so the work does not read the page's widgets'
    // settings or m_options while it runs.
    task.work = [port = WindowUserPort(m_tasks, m_spawnListBox, nullptr),
                 input = std::move(input)]() mutable { kormalt::buildjob::runBuild(input, port); };
    m_tasks.start(std::move(task));
}

namespace {

namespace install = kormalt::install;

using InstallRun = std::function<install::Report(const std::filesystem::path& folder,
                                                 const std::string& foundWhere, bool confirmed)>;

// What an install or an uninstall ended with, shown by its task once the work is done: an error
// box for one that stopped, a plain box otherwise; nothing after the player answered no.
void showOutcome(TaskRunner& tasks, const install::Report& report) {
    // Called from a task's work. A refused or failed report leaves the work as a thrown
    // platform::Error. Any other report is shown on the window's thread, except when the person
    // answered no.
    if (report.outcome == install::Outcome::Refused || report.outcome == install::Outcome::Failed) {
        throw kormalt::platform::Error(install::messageOf(report));
    }
    if (report.problem != install::Problem::AnsweredNo) {
        const QString text = QString::fromStdString(install::messageOf(report));
        tasks.onWindowThread([&] { app::showMessage(tasks.window(), text); });
    }
}

// The run after the person said yes, as the job's second task.
void startConfirmedRun(TaskRunner& tasks, const std::filesystem::path& folder,
                       const std::string& foundWhere, const InstallRun& run) {
    TaskRunner::Task task;
    // tasks is captured by reference, so the runner has to outlive this task. The folder, the
    // place and the run are copies.
    task.work = [&tasks, folder, foundWhere, run] {
        showOutcome(tasks, run(folder, foundWhere, true));
    };
    tasks.start(std::move(task));
}

// The folder first, then the checks, then the question, then the run. The folder is asked for
// before any work starts; the checks run as a task, whose end asks the question on the window's
// thread and starts the run as the job's next task. `run` is called with the folder chosen,
// where the game was found, and whether the person said yes.
void askAndRun(TaskRunner& tasks, install::Job job, const std::string& title,
               const std::function<std::optional<kormalt::gamefind::Candidate>()>& offer,
               InstallRun run) {
    // Any exception from offer stops the job with an error box before any folder is asked for. No
    // offered game means the folder dialog starts empty.
    std::optional<kormalt::gamefind::Candidate> offered;
    try {
        offered = offer();
    } catch (const std::exception& error) {
        showError(tasks.window(), QString::fromUtf8(error.what()));
        return;
    }
    const std::optional<QString> chosen =
        app::chooseFolder(tasks.window(), QString::fromStdString(title),
                          QString::fromStdString(kormalt::platform::pathToUtf8(
                              offered ? offered->folder : std::filesystem::path())));
    if (!chosen) {
        app::showMessage(tasks.window(),
                         QString::fromStdString(install::messageOf(
                             install::cancelled(job, install::Problem::NoFolderChosen))));
        return;
    }
    const std::filesystem::path folder = kormalt::platform::pathFromUtf8(chosen->toStdString());
    const std::string where = install::foundWhere(folder, offered);
    // Written by the checks' worker, read once it has ended.
    auto awaiting = std::make_shared<std::optional<install::Report>>();
    TaskRunner::Task checks;
    checks.work = [&tasks, folder, where, run, awaiting] {
        install::Report report = run(folder, where, false);
        // Only a report awaiting confirmation is kept for the question. Any other outcome is shown
        // at once, and finished then finds the slot empty and does nothing.
        if (report.outcome == install::Outcome::AwaitsConfirmation) {
            *awaiting = std::move(report);
        } else {
            showOutcome(tasks, report);
        }
    };
    checks.finished = [&tasks, job, folder, where, run, awaiting] {
        // Nothing is asked while the window is closing, and nothing is asked after a check that
        // did not await confirmation.
        if (!*awaiting || tasks.closing()) {
            return;
        }
        const std::string question = job == install::Job::Install
                                         ? install::installQuestion(**awaiting)
                                         : install::uninstallQuestion(**awaiting);
        // Answered no: nothing changed, nothing more is said.
        if (app::askQuestion(tasks.window(), QString::fromStdString(question))) {
            startConfirmedRun(tasks, folder, where, run);
        }
    };
    tasks.start(std::move(checks));
}

} // namespace

void BuildPage::startInstall() {
    if (m_tasks.running()) {
        return;
    }
    // An install needs a finished build. Without one, only a message is shown.
    const std::filesystem::path output = install::outputFolderOf(m_options.outputBase);
    const auto edition = install::builtEdition(output);
    if (!edition) {
        app::showMessage(
            window(),
            tx(QT_TRANSLATE_NOOP(
                "kormalt", "Сначала соберите меню спавна: кнопка «Создать ТЧ», «Создать ЧН» или "
                           "«Создать ЗП».")));
        return;
    }
    // The offer lambda captures by reference, which holds only because askAndRun calls it before
    // returning. The run lambda runs later in tasks, so it copies the edition and the output base.
    askAndRun(
        m_tasks, install::Job::Install, install::installFolderTitle(*edition),
        [&] { return install::offeredGame(*edition, searchPlaces()); },
        [edition = *edition, from = m_options.outputBase](
            const std::filesystem::path& folder, const std::string& where, bool confirmed) {
            return install::installIntoGame(edition, {folder, from, confirmed, where});
        });
}

void BuildPage::startUninstall() {
    if (m_tasks.running()) {
        return;
    }
    // The edition may be empty here: an uninstall goes on without a build, and the title and the
    // offered game are worked out from that empty value.
    const auto edition = install::builtEdition(install::outputFolderOf(m_options.outputBase));
    askAndRun(
        m_tasks, install::Job::Uninstall, install::uninstallFolderTitle(edition),
        [&] { return install::offeredGameForUninstall(edition, searchPlaces()); },
        [](const std::filesystem::path& folder, const std::string& where, bool confirmed) {
            return install::uninstallFromGame({folder, confirmed, where});
        });
}

kormalt::gamefind::SearchPlaces BuildPage::searchPlaces() const {
    // m_searchPlaces, when set, replaces the places this machine's system search would give.
    return m_searchPlaces ? *m_searchPlaces : kormalt::gamefind::systemSearchPlaces();
}

void BuildPage::blockRunButtons(bool blocked) {
    // The same set of controls is toggled both ways, so a finished task re-enables everything it
    // disabled.
    for (QPushButton* button : {m_buildSocButton, m_buildCopButton, m_buildCsButton,
                                m_installButton, m_uninstallButton}) {
        button->setEnabled(!blocked);
    }
    m_menuKeyChoice->setEnabled(!blocked);
    m_listSourceChoice->setEnabled(!blocked);
}

} // namespace kormalt::app
