#pragma once

// Makers for the plain controls of the main window's pages, each with its object name, and the
// page size their places are given for.

#include <QRect>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kormalt::app {

// The page size the controls of a tab page are laid out for.
inline constexpr int kPageWidth = 778;
inline constexpr int kPageHeight = 353;

// An editable text box that wraps long lines and shows no scroll bars.
QPlainTextEdit* makeTextBox(QWidget* parent, const char* objectName);

// A push button that never turns into the default button.
// `text` is the Russian source (see translation.hpp).
QPushButton* makeButton(QWidget* parent, const char* objectName, const char* text);

// An empty bar from 0 to 100 without a percentage.
QProgressBar* makeProgressBar(QWidget* parent, const char* objectName);

QLabel* makeLabel(QWidget* parent, const char* objectName, const QString& text);

// The place for a text label at left, top: the size of its caption, so that a wider fallback face
// never cuts it off.
QRect captionSized(QLabel* label, int left, int top);

// A picture stretched to its box.
QLabel* makePicture(QWidget* parent, const char* objectName);

} // namespace kormalt::app
