#pragma once

// The window's languages. Every text a widget shows is written in Russian, the source text of
// Qt's translation system (context "kormalt"); the English comes from kormalt_en.qm, embedded in
// the program. A widget keeps the Russian source of each of its texts, so that a change of
// language re-sets them all at once (retranslate), and a test can tell a text with a source from
// one without.
//
// The language: Russian where the system's interface language is Russian, Ukrainian or
// Belarusian, English otherwise; KORMALT_LANG (ru, en) overrides that, and the choice made in the
// menu is kept in kormalt-settings.ini beside the program when that folder is writable.

#include "i18n/language.hpp"

#include <QString>
#include <filesystem>

class QAction;
class QMenu;
class QObject;
class QTabWidget;
class QWidget;

namespace kormalt::app {

// The context of every text in kormalt_en.ts.
inline constexpr const char* kTextContext = "kormalt";

// `russian` in the window's language.
QString tx(const char* russian);

// Set a text and keep its Russian source (use QT_TRANSLATE_NOOP("kormalt", "...") for it, so
// that lupdate finds it).
void setShownText(QWidget* widget, const char* russian); // a button's or a label's text
void setShownToolTip(QWidget* widget, const char* russian);
void setShownTitle(QWidget* window, const char* russian);
void setShownTabText(QTabWidget* tabs, int index, const char* russian);
void setShownText(QAction* action, const char* russian);
void setShownTitle(QMenu* menu, const char* russian);

// The English of a Russian source text, whatever language the window speaks (for sizing a
// control to both); the text itself when it has none.
QString englishOf(const QString& russian);

// Re-sets every kept text of `root` and everything below it in the window's language.
void retranslate(QObject* root);

// The Russian source of a widget's kept text, tool tip or title; empty when none is kept.
QString shownTextSource(const QObject* object);
QString shownToolTipSource(const QObject* object);

// The language at start: the settings file in `settingsFolder`, else KORMALT_LANG, else the
// system's interface language.
i18n::Language startLanguage(const std::filesystem::path& settingsFolder);

// Speaks `language` from now on: the translator of the window, the core's messages, and a
// LanguageChange event to every widget, on which the program's windows retranslate themselves.
void applyLanguage(i18n::Language language);

// Keeps the choice in the settings file of `settingsFolder`; false when the folder is not
// writable, and the choice holds for the running program only.
bool saveLanguage(const std::filesystem::path& settingsFolder, i18n::Language language);

// The file name of the settings file.
inline constexpr const char* kSettingsFileName = "kormalt-settings.ini";

} // namespace kormalt::app
