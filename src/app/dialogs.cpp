#include "app/dialogs.hpp"

#include "app/translation.hpp"
#include "i18n/catalogue.hpp"
#include "platform/platform.hpp"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace kormalt::app {

QString inWindowLanguage(const QString& russian) {
    if (i18n::language() == i18n::Language::Russian) {
        return russian;
    }
    // The program's own texts first, then the core's messages by their patterns.
    const QString own = tx(russian.toUtf8().constData());
    if (own != russian) {
        return own;
    }
    return QString::fromStdString(i18n::translateMessage(russian.toStdString()));
}

DialogHooks& dialogHooks() {
    static DialogHooks hooks;
    return hooks;
}

namespace {

QString withoutTrailingSeparator(const QString& folder) {
    return QString::fromStdString(
        platform::withoutTrailingSeparator(QDir::toNativeSeparators(folder).toStdString()));
}

void messageBox(QWidget* owner, const QString& caption, const QString& russianText,
                QMessageBox::Icon icon, bool topmost) {
    const QString text = inWindowLanguage(russianText);
    if (const auto& hook = dialogHooks().message) {
        hook(caption, text, icon);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    if (topmost) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    box.exec();
}

} // namespace

std::optional<QString> chooseFolder(QWidget* owner, const QString& russianTitle,
                                    const QString& preselect) {
    const QString title = inWindowLanguage(russianTitle);
    const QString start = !preselect.isEmpty() && QFileInfo(preselect).isDir()
                              ? QDir(preselect).absolutePath()
                              : QString();
    if (const auto& hook = dialogHooks().folder) {
        auto answer = hook(title, start);
        if (!answer) {
            return std::nullopt;
        }
        return withoutTrailingSeparator(*answer);
    }
    QFileDialog dialog(owner, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return withoutTrailingSeparator(dialog.selectedFiles().constFirst());
}

void showMessage(QWidget* owner, const QString& text) {
    messageBox(owner, QString::fromUtf8(kApplicationTitle), text, QMessageBox::NoIcon, false);
}

bool askQuestion(QWidget* owner, const QString& russianText) {
    const QString text = inWindowLanguage(russianText);
    if (const auto& hook = dialogHooks().question) {
        return hook(text);
    }
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.button(QMessageBox::Yes)->setText(tx(QT_TRANSLATE_NOOP("kormalt", "Да")));
    box.button(QMessageBox::No)->setText(tx(QT_TRANSLATE_NOOP("kormalt", "Нет")));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void showError(QWidget* owner, const QString& text) {
    messageBox(owner, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Critical, false);
}

void showTopmostBox(const QString& caption, const QString& text, QMessageBox::Icon icon) {
    messageBox(nullptr, caption, text, icon, true);
}

bool openUrl(const QUrl& url) {
    if (const auto& hook = dialogHooks().openUrl) {
        return hook(url);
    }
    return QDesktopServices::openUrl(url);
}

} // namespace kormalt::app
