#pragma once

// Every dialog and message box of the program goes through these functions, so that the tests
// can answer them (through the hooks) while the program shows the real ones.

#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace kormalt::app {

// The application title: the caption of every plain message box and of the main window.
inline constexpr const char* kApplicationTitle = "Kormalt 1.2";

struct DialogHooks {
    // Replaces the folder dialog: gets the instruction text and the preselected folder (empty when
    // nothing is preselected); returns the chosen folder or nullopt for a cancel.
    std::function<std::optional<QString>(const QString& title, const QString& preselected)> folder;
    // Replaces a message box: gets its caption, its text and its icon.
    std::function<void(const QString& caption, const QString& text, QMessageBox::Icon icon)>
        message;
    // Replaces a yes-or-no question: gets its text; returns the answer.
    std::function<bool(const QString& text)> question;
    // Replaces handing an address to the system's browser; returns whether that worked.
    std::function<bool(const QUrl& url)> openUrl;
};

// The hooks in force; all empty in the program.
DialogHooks& dialogHooks();

// The folder dialog. `preselect` is offered only when such a folder exists. The chosen folder has
// no trailing separator, except for a drive's root.
// A text of the program or a message of the core in the window's language (the dialogs below
// show every text through it).
QString inWindowLanguage(const QString& russian);

std::optional<QString> chooseFolder(QWidget* owner, const QString& title, const QString& preselect);

// A modal message box with one OK button, captioned with the application title.
void showMessage(QWidget* owner, const QString& text);

// A modal question with "Да" and "Нет", captioned with the application title; "Нет" is the
// default, so that a hasty Enter changes nothing. True for "Да".
bool askQuestion(QWidget* owner, const QString& text);

// The application's standard error box, for errors that stop a piece of work.
void showError(QWidget* owner, const QString& text);

// A box with its own caption and icon, owned by no window and kept above all others.
void showTopmostBox(const QString& caption, const QString& text, QMessageBox::Icon icon);

// Hands a web address to the system's browser; false when that did not work.
bool openUrl(const QUrl& url);

} // namespace kormalt::app
