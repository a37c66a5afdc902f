#include "app/window_user_port.hpp"

#include "app/dialogs.hpp"
#include "app/noted_list.hpp"
#include "app/task_runner.hpp"
#include "platform/platform.hpp"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>

namespace kormalt::app {

namespace {

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdString(kormalt::platform::pathToUtf8(path));
}

} // namespace

WindowUserPort::WindowUserPort(TaskRunner& tasks, QPlainTextEdit* spawnListBox,
                               QProgressBar* progressBar)
    : m_tasks(tasks), m_spawnListBox(spawnListBox), m_progressBar(progressBar) {}

std::optional<std::filesystem::path>
WindowUserPort::chooseFolder(const std::string& title, const std::filesystem::path& preselect) {
    std::optional<QString> chosen;
    m_tasks.onWindowThread([&] {
        chosen = app::chooseFolder(m_tasks.window(), QString::fromStdString(title),
                                   toQString(preselect));
    });
    if (!chosen) {
        return std::nullopt;
    }
    return kormalt::platform::pathFromUtf8(chosen->toStdString());
}

void WindowUserPort::showMessage(const std::string& text) {
    m_tasks.onWindowThread(
        [&] { app::showMessage(m_tasks.window(), QString::fromStdString(text)); });
}

bool WindowUserPort::confirm(const std::string& question) {
    bool yes = false;
    m_tasks.onWindowThread(
        [&] { yes = app::askQuestion(m_tasks.window(), QString::fromStdString(question)); });
    return yes;
}

void WindowUserPort::showSpawnList(const std::vector<std::string>& lines) {
    if (!m_spawnListBox) {
        return;
    }
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) {
        text.append(QString::fromStdString(line));
    }
    m_tasks.onWindowThread([&] {
        NotedList* shown = NotedList::of(m_spawnListBox);
        shown->clear();
        shown->setList(text);
    });
}

void WindowUserPort::showNote(const std::string& text) {
    if (!m_spawnListBox) {
        return;
    }
    const QString note = QString::fromStdString(text);
    m_tasks.onWindowThread([&] { NotedList::of(m_spawnListBox)->addNote(note); });
}

void WindowUserPort::progress(int done, int total, const std::string&) {
    if (!m_progressBar) {
        return;
    }
    // Progress is shown whenever the window's thread gets to it; the work does not wait for the
    // repaint.
    QProgressBar* bar = m_progressBar;
    QMetaObject::invokeMethod(
        bar,
        [bar, done, total] {
            bar->setMaximum(total);
            bar->setValue(done);
        },
        Qt::QueuedConnection);
}

} // namespace kormalt::app
