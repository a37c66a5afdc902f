#pragma once

// The unpack page: one button per edition starts that edition's unpack run on the main window's
// task runner, so that the window stays drawn and answers while the converter works. While a run
// is under way the cancel button is free; the progress within the current archive shows on the
// bar. Object names: "TabSheet2" the page, "Button3", "Button6" and "Button4" the SoC, CS and CoP
// buttons, "Button7" cancel, "Вес" and "sSlider2" the game version's caption and switch,
// "Label1" and "sSlider1" those of what to unpack, "Memo2" the work list, "ProgressBar1" the
// archives done, "Label5" the progress text on it, "Image2" the cover.

#include "edition/edition.hpp"
#include "gamefind/game_finder.hpp"
#include "unpack/unpack_run.hpp"

#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kormalt::app {

class SliderSwitch;
class TaskRunner;
class WindowUserPort;

class UnpackPage : public QWidget {
    Q_OBJECT
public:
    UnpackPage(TaskRunner& tasks, QWidget* parent);
    ~UnpackPage() override;

    // Shows the cover picture.
    void showCover(const QPixmap& cover);

    // From the start of a run until the page has shown its end.
    bool running() const { return m_run != nullptr; }

    // Memo2 shows where the run found the game (when it did), an empty line, then the work list;
    // the note in the window's language, and anew when that changes.
    // The archives of the last run, one entry per archive, however the work list box wraps them.
    const QStringList& workList() const { return m_workList; }
    // How the last run ended; empty before the first and after one that raised an error.
    const std::optional<kormalt::unpack::UnpackOutcome>& lastOutcome() const {
        return m_lastOutcome;
    }

    // For tests: where the converter comes from and how the registry is read.
    void setConverterWriter(kormalt::unpack::ConverterWriter writer) {
        m_writer = std::move(writer);
    }
    void setRegistryReader(kormalt::gamefind::RegistryReader reader) {
        m_registry = std::move(reader);
    }
    void setSearchPlaces(kormalt::gamefind::SearchPlaces places) { m_places = std::move(places); }

    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* progressLabel() const { return m_progressText; }

public slots:
    void cancel();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RunObserver;

    void buildLayout();
    void buildRunProgress();
    // Asks for the game folder, the one worked out for the edition preselected, then starts a run
    // for the edition; does nothing while a task is under way.
    void startRun(kormalt::Edition edition);
    // The folder dialog and where the game was found; nullopt, after saying so, when none.
    std::optional<std::filesystem::path> chooseGameFolder(kormalt::Edition edition);
    void blockRunButtons(bool blocked);
    void finishRun();
    void showWorkList(const QStringList& names);
    void showFoundNote(const QString& note);
    void showArchiveStarted(int index, const QString& name);
    void showArchiveProgress(const QString& name, qint64 done, qint64 total);
    // The text on the progress bar, made anew when the language changes; empty: none.
    void showProgressText(std::function<QString()> text);
    void setProgressText(const QString& text);
    void retranslateSwitch();
    void centreProgressText();

    TaskRunner& m_tasks;
    QPushButton* m_unpackSocButton = nullptr;
    QPushButton* m_unpackCsButton = nullptr;
    QPushButton* m_unpackCopButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    SliderSwitch* m_releaseSwitch = nullptr;
    SliderSwitch* m_whatSwitch = nullptr; // "Конфиги" / "Всё"
    QPlainTextEdit* m_unpackLog = nullptr;
    QProgressBar* m_unpackProgress = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_cover = nullptr;

    QStringList m_workList;
    std::function<QString()> m_progressTextOf;
    int m_currentIndex = 0;
    std::optional<kormalt::unpack::UnpackOutcome> m_lastOutcome;
    kormalt::unpack::ConverterWriter m_writer;
    kormalt::gamefind::RegistryReader m_registry;
    std::optional<kormalt::gamefind::SearchPlaces> m_places;

    std::unique_ptr<WindowUserPort> m_port;
    std::unique_ptr<RunObserver> m_observer;
    std::unique_ptr<kormalt::unpack::UnpackRun> m_run;
    // Written by the worker, read once the run has finished.
    std::optional<kormalt::unpack::UnpackOutcome> m_runOutcome;
};

} // namespace kormalt::app
