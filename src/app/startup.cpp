#include "app/startup.hpp"

#include "app/dialogs.hpp"
#include "app/info_windows.hpp"
#include "app/main_window.hpp"
#include "app/skin.hpp"
#include "app/translation.hpp"
#include "platform/platform.hpp"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QThread>

namespace kormalt::app {

void setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    applySkin(app);
    applyLanguage(startLanguage(kormalt::platform::programFolder()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/icon.png")));
}

ProgramWindows createWindows() {
    ProgramWindows windows;
    windows.main = new MainWindow;
    windows.help = new TextWindow(&helpWindowContent);
    windows.history = new TextWindow(&historyWindowContent);
    windows.about = new AboutWindow;
    QObject::connect(windows.main, &MainWindow::helpRequested, windows.help, &QDialog::exec);
    QObject::connect(windows.main, &MainWindow::historyRequested, windows.history, &QDialog::exec);
    QObject::connect(windows.main, &MainWindow::aboutRequested, windows.about, &QDialog::exec);
    return windows;
}

namespace {

bool grabTo(QWidget* window, const QString& file) {
    window->show();
    window->raise();
    // Let the window be laid out and painted once, and the links' timer tick.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return window->grab().save(file, "PNG");
}

} // namespace

int saveScreenshots(const ProgramWindows& windows, const QString& folder) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    int failed = 0;
    failed += grabTo(windows.main, dir.filePath(QStringLiteral("main-unpack.png"))) ? 0 : 1;
    windows.main->showPage(MainWindow::Page::Build);
    failed += grabTo(windows.main, dir.filePath(QStringLiteral("main-build.png"))) ? 0 : 1;
    windows.main->showPage(MainWindow::Page::Unpack);
    const struct {
        QWidget* window;
        const char* file;
    } infos[] = {
        {windows.help, "help.png"}, {windows.history, "history.png"}, {windows.about, "about.png"}};
    for (const auto& info : infos) {
        failed += grabTo(info.window, dir.filePath(QString::fromLatin1(info.file))) ? 0 : 1;
        info.window->hide();
    }
    return failed;
}

} // namespace kormalt::app
