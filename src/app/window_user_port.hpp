#pragma once

// The desktop program's side of the core's user interface, for work that the task runner runs on
// its worker: modal message boxes owned by the main window and shown on its thread, the spawn
// list in the build page's text box, progress on a bar. It asks nothing: the pages ask for a job's
// inputs before they start it.

#include "userport/user_port.hpp"

#include <QString>
#include <functional>

class QPlainTextEdit;
class QProgressBar;

namespace kormalt::app {

class TaskRunner;

class WindowUserPort : public kormalt::UserPort {
public:
    // `spawnListBox` receives the spawn list and `progressBar` shows progress, each when given.
    WindowUserPort(TaskRunner& tasks, QPlainTextEdit* spawnListBox, QProgressBar* progressBar);

    void showMessage(const std::string& text) override;
    void showSpawnList(const std::vector<std::string>& lines) override;
    void progress(int done, int total, const std::string& what) override;
    // Above what the spawn-list box shows, with an empty line between; shown in the window's
    // language, and anew when that changes (NotedList).
    void showNote(const std::string& text) override;

private:
    TaskRunner& m_tasks;
    QPlainTextEdit* m_spawnListBox;
    QProgressBar* m_progressBar;
};

} // namespace kormalt::app
