#include "app/startup.hpp"

#include "app/dialogs.hpp"
#include "app/info_windows.hpp"
#include "app/main_window.hpp"
#include "app/skin.hpp"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTabWidget>
#include <QThread>

namespace kormalt::app {

void setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    applySkin(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/icon.png")));
}

void createWindows() {
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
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

int saveScreenshots(const QString& folder) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    int failed = 0;
    failed += grabTo(Form2, dir.filePath(QStringLiteral("main-unpack.png"))) ? 0 : 1;
    Form2->PageControl1->setCurrentWidget(Form2->TabSheet1);
    failed += grabTo(Form2, dir.filePath(QStringLiteral("main-build.png"))) ? 0 : 1;
    Form2->PageControl1->setCurrentWidget(Form2->TabSheet2);
    const struct {
        QWidget* window;
        const char* file;
    } infos[] = {{Form3, "help.png"}, {Form4, "history.png"}, {Form5, "about.png"}};
    for (const auto& info : infos) {
        failed += grabTo(info.window, dir.filePath(QString::fromLatin1(info.file))) ? 0 : 1;
        info.window->hide();
    }
    return failed;
}

} // namespace kormalt::app
