/*
 * Carries what an unpack run reports to its user into the window. Messages, list updates and notes
 * go through the task runner's onWindowThread, while progress is posted to the bar as a queued
 * call. Each output is optional: a null list box or progress bar turns that kind of report into a
 * no-op.
 */
#include "app/window_user_port.hpp"

#include "app/dialogs.hpp"
#include "app/noted_list.hpp"
#include "app/task_runner.hpp"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>

namespace kormalt::app {

WindowUserPort::WindowUserPort(TaskRunner& tasks, QPlainTextEdit* spawnListBox,
                               QProgressBar* progressBar)
    : m_tasks(tasks), m_spawnListBox(spawnListBox), m_progressBar(progressBar) {}

void WindowUserPort::showMessage(const std::string& text) {
    m_tasks.onWindowThread(
        [&] { app::showMessage(m_tasks.window(), QString::fromStdString(text)); });
}

void WindowUserPort::showSpawnList(const std::vector<std::string>& lines) {
    // No list box means list updates are dropped; the unpack page builds its port this way.
    if (!m_spawnListBox) {
        return;
    }
    // The text is converted on the calling thread, so only the widget calls run on the window
    // thread.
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

// The third argument is not used; only the counts reach the bar.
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
            // The maximum is set before the value, so a value above the old maximum is not clamped
            // first.
            bar->setMaximum(total);
            bar->setValue(done);
        },
        Qt::QueuedConnection);
}

} // namespace kormalt::app
