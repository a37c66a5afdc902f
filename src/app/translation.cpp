/*
 * Keeps every shown text's Russian source on its widget, menu or action as a dynamic property, so
 * the whole window can be re-set in another language. The setShown* functions store the source and
 * show it through tx. retranslate walks an object tree and re-shows each kept source.
 * applyLanguage swaps the one installed QTranslator: English loads kormalt_en.qm, and Russian
 * installs none, so the source texts show. It then retranslates every top-level window.
 * startLanguage and saveLanguage read and write the one-line settings file.
 */
#include "app/translation.hpp"

#include "i18n/catalogue.hpp"
#include "platform/platform.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTranslator>
#include <QVariant>

namespace kormalt::app {

namespace {

// Names of the dynamic properties holding the Russian sources; an object without a property gets
// an invalid QVariant, which reads back as an empty QByteArray or list, meaning "nothing kept".
constexpr const char* kTextSource = "kormaltTextSource";
constexpr const char* kToolTipSource = "kormaltToolTipSource";
constexpr const char* kTitleSource = "kormaltTitleSource";
constexpr const char* kTabSources = "kormaltTabSources";

// Only buttons, labels and actions take a plain text; any other object is passed over.
void showText(QObject* object, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    }
}

void showTitle(QObject* object, const QString& text) {
    // QMenu is tested first because a menu is also a QWidget and would otherwise get a window
    // title instead of its menu title.
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setWindowTitle(text);
    }
}

// Each kind of kept text is re-set only when its source is non-empty, so texts set without a
// source stay as they are.
void retranslateOne(QObject* object) {
    const QByteArray text = object->property(kTextSource).toByteArray();
    if (!text.isEmpty()) {
        showText(object, tx(text.constData()));
    }
    const QByteArray tip = object->property(kToolTipSource).toByteArray();
    if (auto* widget = qobject_cast<QWidget*>(object); widget && !tip.isEmpty()) {
        widget->setToolTip(tx(tip.constData()));
    }
    const QByteArray title = object->property(kTitleSource).toByteArray();
    if (!title.isEmpty()) {
        showTitle(object, tx(title.constData()));
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        const QStringList sources = tabs->property(kTabSources).toStringList();
        // Bounded by both lengths, so a kept list longer than the tabs now present is cut short;
        // empty entries are the padding that setShownTabText adds, and those tabs are left alone.
        for (int i = 0; i < sources.size() && i < tabs->count(); ++i) {
            if (!sources.at(i).isEmpty()) {
                tabs->setTabText(i, tx(sources.at(i).toUtf8().constData()));
            }
        }
    }
}

// The translator currently installed for English; null while Russian is spoken or when loading
// failed.
QTranslator* g_translator = nullptr;

std::filesystem::path settingsFile(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

} // namespace

QString englishOf(const QString& russian) {
    // Loaded once, on the first call, independently of the installed translator, so it answers in
    // English even while the window speaks Russian; when loading fails it stays null and every
    // call returns its input.
    static QTranslator* english = [] {
        auto* translator = new QTranslator;
        if (!translator->load(QStringLiteral(":/i18n/kormalt_en.qm"))) {
            delete translator;
            return static_cast<QTranslator*>(nullptr);
        }
        return translator;
    }();
    const QString found =
        english ? english->translate(kTextContext, russian.toUtf8().constData()) : QString();
    return found.isEmpty() ? russian : found;
}

QString tx(const char* russian) {
    return QCoreApplication::translate(kTextContext, russian);
}

void setShownText(QWidget* widget, const char* russian) {
    widget->setProperty(kTextSource, QByteArray(russian));
    showText(widget, tx(russian));
}

void setShownToolTip(QWidget* widget, const char* russian) {
    widget->setProperty(kToolTipSource, QByteArray(russian));
    widget->setToolTip(tx(russian));
}

void setShownTitle(QWidget* window, const char* russian) {
    window->setProperty(kTitleSource, QByteArray(russian));
    window->setWindowTitle(tx(russian));
}

void setShownTabText(QTabWidget* tabs, int index, const char* russian) {
    QStringList sources = tabs->property(kTabSources).toStringList();
    // Pads the list up to `index`. For example, index 2 on a tab widget with no kept list gives
    // ["", "", source], and the two empty entries are skipped on retranslate.
    while (sources.size() <= index) {
        sources.append(QString());
    }
    sources[index] = QString::fromUtf8(russian);
    tabs->setProperty(kTabSources, sources);
    tabs->setTabText(index, tx(russian));
}

void setShownText(QAction* action, const char* russian) {
    action->setProperty(kTextSource, QByteArray(russian));
    action->setText(tx(russian));
}

void setShownTitle(QMenu* menu, const char* russian) {
    menu->setProperty(kTitleSource, QByteArray(russian));
    menu->setTitle(tx(russian));
}

void retranslate(QObject* root) {
    retranslateOne(root);
    if (auto* widget = qobject_cast<QWidget*>(root)) {
        // Actions added to a widget need not be its children, so they are visited through
        // actions() as well as through the child walk below.
        for (QAction* action : widget->actions()) {
            retranslateOne(action);
        }
    }
    for (QObject* child : root->children()) {
        retranslate(child);
    }
}

QString shownTextSource(const QObject* object) {
    return QString::fromUtf8(object->property(kTextSource).toByteArray());
}

QString shownToolTipSource(const QObject* object) {
    return QString::fromUtf8(object->property(kToolTipSource).toByteArray());
}

i18n::Language startLanguage(const std::filesystem::path& settingsFolder) {
    // A file of one line, "language=ru" or "language=en"; anything else in it is passed over.
    const std::filesystem::path file = settingsFile(settingsFolder);
    if (platform::fileExists(file)) {
        try {
            const std::string text = platform::readFileBytes(file, 4096);
            std::size_t at = text.find("language=");
            if (at != std::string::npos) {
                // Skips the 9 characters of "language="; for "language=en\n" substr gives "en". A
                // shorter remainder such as "e" yields a shorter code, and the code's validity is
                // left to languageFromCode.
                at += 9;
                if (const auto language = i18n::languageFromCode(text.substr(at, 2))) {
                    return *language;
                }
            }
        } catch (const std::exception&) {
            // an unreadable settings file is no settings file
        }
    }
    // Used only when the file is missing or unreadable, or holds no recognised code.
    if (const auto code = platform::environmentVariable("KORMALT_LANG")) {
        if (const auto language = i18n::languageFromCode(*code)) {
            return *language;
        }
    }
    return i18n::languageOfLocale(platform::systemUiLanguage());
}

void applyLanguage(i18n::Language language) {
    i18n::setLanguage(language);
    // The earlier translator is removed before being deleted, so the application never holds a
    // dangling translator.
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
        g_translator = nullptr;
    }
    // Russian needs no translator, because the source texts are Russian; an English file that
    // fails to load also leaves the source texts showing.
    if (language == i18n::Language::English) {
        auto* translator = new QTranslator;
        if (translator->load(QStringLiteral(":/i18n/kormalt_en.qm"))) {
            QCoreApplication::installTranslator(translator);
            g_translator = translator;
        } else {
            delete translator;
        }
    }
    // The kept texts change at once; the LanguageChange event that installing or removing the
    // translator posts reaches the windows' own texts (the information windows') a moment later.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        retranslate(window);
    }
}

bool saveLanguage(const std::filesystem::path& settingsFolder, i18n::Language language) {
    try {
        // Writes the same "language=xx" line that startLanguage looks for; any failure to write is
        // reported as false.
        platform::writeFileBytes(settingsFile(settingsFolder),
                                 "language=" + std::string(i18n::languageCode(language)) + "\n");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kormalt::app
