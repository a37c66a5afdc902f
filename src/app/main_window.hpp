#pragma once

// The main window: the build page and the unpack page, the link labels at its foot, the menu that
// opens the information windows. Object names: "Form2" the window, "PageControl1" the tabs,
// "Label3", "Label2" and "Label4" the links to the author's, the community's and the portal's
// pages, "d1" the menu with "H1" help, "J1" about, "N1" history, "N2" a separator and "N3" close,
// "Timer1" the timer whose tick ends the links' initial look.

#include "i18n/language.hpp"

#include <QMainWindow>
#include <filesystem>

class QAction;
class QLabel;
class QTabWidget;
class QTimer;

namespace kormalt::app {

class BuildPage;
class TaskRunner;
class UnpackPage;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    // Ends a running task before the pages it works on go away.
    ~MainWindow() override;

    enum class Page { Build, Unpack };
    void showPage(Page page);

    // Where the language chosen in the menu is kept (the program's folder; tests give their own).
    void setSettingsFolder(std::filesystem::path folder) { m_settingsFolder = std::move(folder); }

signals:
    // The menu asks for an information window.
    void helpRequested();
    void historyRequested();
    void aboutRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void languageChosen(i18n::Language language);
    void buildLayout();
    void buildFooter(QWidget* clientArea);
    void watchLinkLookResets();

    void centreCommunityLink();
    const char* linkAddress(const QLabel* link) const;
    void openLink(const QLabel* link);
    void handleLinkEvent(QLabel* link, QEvent* event);
    void resetLinkLooks();
    void endInitialLinkLook();

    TaskRunner* m_tasks;
    QAction* m_russianEntry = nullptr;
    QAction* m_englishEntry = nullptr;
    std::filesystem::path m_settingsFolder;
    QTabWidget* m_pages = nullptr;
    BuildPage* m_buildPage = nullptr;
    UnpackPage* m_unpackPage = nullptr;
    QLabel* m_authorLink = nullptr;
    QLabel* m_communityLink = nullptr;
    QLabel* m_portalLink = nullptr;
    QTimer* m_initialLookTimer = nullptr;
};

} // namespace kormalt::app
