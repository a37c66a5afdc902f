#pragma once

// The build page: one button per edition starts that edition's spawn list build on the main
// window's task runner; the build shows the spawn list in the text box. Object names:
// "TabSheet1" the page, "Button1", "Button5" and "Button2" the SoC, CS and CoP buttons, "Memo1"
// the spawn list, "ProgressBar2" a bar that no build moves, "Image1" the cover; beside the build
// buttons "menuKeyChoice" (with its caption "menuKeyCaption") picks the key that opens the spawn
// menu from the game's main menu, "listSourceChoice" whether the list
// is read from the game's whole configuration or built by the filter profile (the classic build),
// and "installButton" and "uninstallButton" put the build's output into the game and take it out
// again.

#include "buildjob/spawn_build.hpp"
#include "edition/edition.hpp"
#include "gamefind/game_finder.hpp"

#include <QPixmap>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kormalt::app {

class TaskRunner;

class BuildPage : public QWidget {
    Q_OBJECT
public:
    BuildPage(TaskRunner& tasks, QWidget* parent);

    // Where a build takes its profile and writes its output; the program's folder unless set.
    // The menu key is the one chosen on the page when the build starts.
    kormalt::buildjob::BuildOptions& options() { return m_options; }

    // The game's cover picture.
    QPixmap cover() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Asks for the folder to build from, the one worked out for the edition preselected, then
    // starts the edition's build; does nothing while a task is under way.
    void startBuild(kormalt::Edition edition);
    // Installs the output into the game of the edition it was built for, or takes the installs
    // out of a game; each asks for the game folder (the game found preselected) before it starts,
    // and whether to go on once its checks have passed. Nothing while a task is under way.
    void startInstall();
    void startUninstall();
    // Where the game is looked for.
    kormalt::gamefind::SearchPlaces searchPlaces() const;
    void buildLayout();
    void retranslateListSources();
    void blockRunButtons(bool blocked);

    TaskRunner& m_tasks;
    kormalt::buildjob::BuildOptions m_options;
    // Where the game is looked for; unset: this machine's places.
    std::optional<kormalt::gamefind::SearchPlaces> m_searchPlaces;
    QPushButton* m_buildSocButton = nullptr;
    QPushButton* m_buildCopButton = nullptr;
    QPushButton* m_buildCsButton = nullptr;
    QComboBox* m_menuKeyChoice = nullptr;
    QComboBox* m_listSourceChoice = nullptr;
    QPushButton* m_installButton = nullptr;
    QPushButton* m_uninstallButton = nullptr;
    QPlainTextEdit* m_spawnListBox = nullptr;
    QLabel* m_cover = nullptr;
};

} // namespace kormalt::app
