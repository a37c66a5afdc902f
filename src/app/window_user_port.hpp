#pragma once

// The desktop program's side of the core's user interface, for work that the task runner runs on
// its worker: modal message boxes owned by the main window and shown on its thread, the spawn
// list in the build page's text box, progress on a bar; and for the game install, which still
// asks in the middle of its work, its folder dialog and its question.

#include "userport/user_port.hpp"

#include <QString>
#include <functional>

class QPlainTextEdit;
class QProgressBar;

namespace kormalt::app {

class TaskRunner;

class WindowUserPort : public kormalt::QuestionPort {
public:
    // `spawnListBox` receives the spawn list and `progressBar` shows progress, each when given.
    WindowUserPort(TaskRunner& tasks, QPlainTextEdit* spawnListBox, QProgressBar* progressBar);

    std::optional<std::filesystem::path>
    chooseFolder(const std::string& title, const std::filesystem::path& preselect) override;
    void showMessage(const std::string& text) override;
    bool confirm(const std::string& question) override;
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
