#include "app/window_user_port.hpp"

#include "app/dialogs.hpp"
#include "platform/platform.hpp"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>
#include <QThread>

namespace kormalt::app {

namespace {

// Dialogs and widgets live on the window's thread. Work that runs on a worker thread reaches them
// through a blocking call, so it waits for the answer exactly as on the window's own thread.
template <typename Call> void onWindowThread(QObject* context, Call&& call) {
    if (QThread::currentThread() == context->thread()) {
        call();
    } else {
        QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::BlockingQueuedConnection);
    }
}

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdString(kormalt::platform::pathToUtf8(path));
}

} // namespace

WindowUserPort::WindowUserPort(QWidget* owner, QPlainTextEdit* spawnListBox,
                               QProgressBar* progressBar)
    : m_owner(owner), m_spawnListBox(spawnListBox), m_progressBar(progressBar) {}

std::optional<std::filesystem::path>
WindowUserPort::chooseFolder(const std::string& title, const std::filesystem::path& preselect) {
    std::optional<QString> chosen;
    onWindowThread(m_owner, [&] {
        chosen = app::chooseFolder(m_owner, QString::fromStdString(title), toQString(preselect));
    });
    if (!chosen) {
        return std::nullopt;
    }
    return kormalt::platform::pathFromUtf8(chosen->toStdString());
}

void WindowUserPort::showMessage(const std::string& text) {
    onWindowThread(m_owner, [&] { app::showMessage(m_owner, QString::fromStdString(text)); });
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
    onWindowThread(m_owner, [&] { m_spawnListBox->setPlainText(text.join(u'\n')); });
}

void WindowUserPort::progress(int done, int total, const std::string&) {
    if (QThread::currentThread() != m_owner->thread()) {
        // A worker's progress is shown whenever the window's thread gets to it; the worker does
        // not wait for the repaint.
        if (m_progressBar) {
            QProgressBar* bar = m_progressBar;
            QMetaObject::invokeMethod(
                bar,
                [bar, done, total] {
                    bar->setMaximum(total);
                    bar->setValue(done);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (m_progressBar) {
        m_progressBar->setMaximum(total);
        m_progressBar->setValue(done);
    }
    // Work on the window's thread runs inside the click handler; letting pending events through
    // keeps the window drawn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kormalt::app
