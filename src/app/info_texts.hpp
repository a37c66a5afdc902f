#pragma once

// The fixed texts of the three information windows, one entry per shown line.

#include <QStringList>

namespace kormalt::app {

QStringList helpText();    // help window, 36 lines
QStringList historyText(); // version history window, 33 lines
QStringList aboutText();   // about window, 3 lines

// The two names that the about window emphasises, in the order they appear.
inline constexpr const char* kMenuAuthor = "Vumol";
inline constexpr const char* kProgramAuthor = "Brisk_Volmerand";

} // namespace kormalt::app
