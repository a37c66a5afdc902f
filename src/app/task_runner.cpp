#include "app/task_runner.hpp"

#include "app/dialogs.hpp"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <exception>
#include <utility>

namespace kormalt::app {

TaskRunner::TaskRunner(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("taskRunner"));
}

TaskRunner::~TaskRunner() {
    finishForClose();
}

bool TaskRunner::start(Task task) {
    if (running()) {
        return false;
    }
    m_cancel = std::move(task.cancel);
    m_finished = std::move(task.finished);
    m_error.clear();
    m_closing = false;
    m_workerDone = false;
    const unsigned number = ++m_taskNumber;
    emit runningChanged(true);
    m_thread = std::thread([this, number, work = std::move(task.work)] {
        try {
            work();
        } catch (const std::exception& raised) {
            m_error = QString::fromUtf8(raised.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, number] {
                // A close may have finished this task already, and another may be under way.
                if (number == m_taskNumber) {
                    finishTask();
                }
            },
            Qt::QueuedConnection);
        m_workerDone = true;
    });
    return true;
}

void TaskRunner::cancel() {
    if (running() && m_cancel) {
        m_cancel();
    }
}

void TaskRunner::finishForClose() {
    if (running()) {
        stopAndWaitForWorker();
        finishTask();
    }
}

void TaskRunner::stopAndWaitForWorker() {
    m_closing = true;
    cancel();
    // The worker may be waiting for the window's thread; let those calls through (they return
    // at once now) until it has ended.
    while (!m_workerDone) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TaskRunner::finishTask() {
    if (!running()) {
        return;
    }
    m_thread.join();
    m_cancel = nullptr;
    const QString error = std::exchange(m_error, QString());
    const unsigned number = m_taskNumber;
    if (auto finished = std::exchange(m_finished, nullptr)) {
        finished();
    }
    // A task that `finished` started is the same job's next step: the buttons stay blocked.
    if (number == m_taskNumber) {
        emit runningChanged(false);
    }
    if (!error.isEmpty() && !m_closing) {
        showError(m_window, error);
    }
}

void TaskRunner::onWindowThread(const std::function<void()>& call) {
    const auto unlessClosing = [this, &call] {
        if (!m_closing) {
            call();
        }
    };
    if (QThread::currentThread() == thread()) {
        unlessClosing();
    } else {
        QMetaObject::invokeMethod(this, unlessClosing, Qt::BlockingQueuedConnection);
    }
}

} // namespace kormalt::app
