#pragma once

// Long core work of the main window (a build, an unpack run), one task at a time, on a worker
// thread so that the window stays drawn and answers meanwhile. While a task runs the pages keep
// their run buttons blocked (runningChanged). The task's inputs are asked for before it starts;
// its messages are shown on the window's thread, and the task waits until they are read
// (onWindowThread). A window that closes asks a running task to stop, answers its dialogs at
// once and waits for its end, so that no work outlives the window.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

class QWidget;

namespace kormalt::app {

class TaskRunner : public QObject {
    Q_OBJECT
public:
    struct Task {
        // Runs on the worker thread. An exception ends it and shows the standard error box.
        std::function<void()> work;
        // Runs on the window's thread while the work is under way: asks it to stop soon. May be
        // empty for work that cannot be stopped halfway.
        std::function<void()> cancel;
        // Runs on the window's thread once the work has returned, before the buttons are freed.
        // It may start the job's next step, a task whose inputs it asked for in between (the
        // question that follows the checks): the buttons then stay blocked until that one ends.
        std::function<void()> finished;
    };

    // `window` owns the task's dialogs and message boxes.
    explicit TaskRunner(QWidget* window);
    // Ends a running task as a closing window does.
    ~TaskRunner() override;

    // Starts the task and returns true, unless a task is under way.
    bool start(Task task);
    bool running() const { return m_thread.joinable(); }

    // Asks the running task to stop through its cancel function.
    void cancel();

    // For a closing window: stops the running task and returns once it has ended and finished.
    void finishForClose();

    QWidget* window() const { return m_window; }
    // The window is closing: a task's end says nothing more (see finishForClose).
    bool closing() const { return m_closing; }

    // Runs `call` on the window's thread and returns when it is done. While the window closes the
    // call is skipped, so that a task never waits for a dialog nobody will answer.
    void onWindowThread(const std::function<void()>& call);

signals:
    void runningChanged(bool running);

private:
    void stopAndWaitForWorker();
    void finishTask();

    QWidget* m_window;
    std::function<void()> m_cancel;
    std::function<void()> m_finished;
    std::thread m_thread;
    unsigned m_taskNumber = 0;
    // Written by the worker, read once it has been joined.
    QString m_error;
    std::atomic<bool> m_workerDone{true};
    std::atomic<bool> m_closing{false};
};

} // namespace kormalt::app
