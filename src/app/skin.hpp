#pragma once

// The program's look: a dark, worn field-terminal skin in amber and olive, carried inside the
// program as a resource and applied to every window and control at start-up.

#include <QFont>
#include <QPalette>

class QApplication;

namespace kormalt::app {

// Tahoma at 11 pixels (8 points at 96 dots per inch), with fallbacks that carry Cyrillic where
// Tahoma is not installed.
QFont programFont();

// The skin's palette for every window.
QPalette skinPalette();

// The light strip under the tabs that carries the link labels.
QPalette footerPalette();

// Sets the style, palette, font and style sheet on the whole application. Returns false when the
// carried style sheet could not be read (the program then runs in the plain style).
bool applySkin(QApplication& app);

} // namespace kormalt::app
