#pragma once

// Program start: application settings and the four windows, created once in a fixed order.

class QApplication;
class QString;

namespace kormalt::app {

// Title, skin, font and icon of the application.
void setUpApplication(QApplication& app);

// Creates the main window and then the three information windows, hidden.
void createWindows();

// Shows the main window on each of its pages and each information window, and saves each as a
// PNG file in `folder`. Returns the number of files that could not be written.
int saveScreenshots(const QString& folder);

} // namespace kormalt::app
