#include "app/window_user_port.hpp"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>

#include "app/dialogs.hpp"
#include "platform/platform.hpp"

namespace kormalt::app {

namespace {

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdString(kormalt::platform::pathToUtf8(path));
}

} // namespace

WindowUserPort::WindowUserPort(QWidget* owner, QPlainTextEdit* spawnListBox, QProgressBar* progressBar)
    : m_owner(owner), m_spawnListBox(spawnListBox), m_progressBar(progressBar) {}

std::optional<std::filesystem::path> WindowUserPort::chooseFolder(const std::string& title,
                                                                  const std::filesystem::path& preselect) {
    auto chosen = app::chooseFolder(m_owner, QString::fromStdString(title), toQString(preselect));
    if (!chosen) {
        return std::nullopt;
    }
    return kormalt::platform::pathFromUtf8(chosen->toStdString());
}

void WindowUserPort::showMessage(const std::string& text) {
    app::showMessage(m_owner, QString::fromStdString(text));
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
    m_spawnListBox->setPlainText(text.join(u'\n'));
}

void WindowUserPort::progress(int done, int total, const std::string&) {
    if (m_progressBar) {
        m_progressBar->setMaximum(total);
        m_progressBar->setValue(done);
    }
    // Long work runs in the click handler; letting pending events through keeps the window drawn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kormalt::app
