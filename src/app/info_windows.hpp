#pragma once

// The three information windows that the main menu shows modally: help, version history, about.
// Each is created once, hidden, and keeps its place, size and scroll position between showings.

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QStringList>

class QTextEdit;

namespace kormalt::app {

// What tells the help window and the version history window apart.
struct TextWindowContent {
    const char* objectName;
    QString caption;
    QSize size;
    QStringList lines;
    QString buttonText;
    QRect buttonGeometry;
};

TextWindowContent helpWindowContent();
TextWindowContent historyWindowContent();

// A sizeable window with a read-only text above and a close button across its foot: the help
// window and the version history window. Object names: "Memo1" the text, "Button1" the button.
class TextWindow : public QDialog {
    Q_OBJECT
public:
    explicit TextWindow(const TextWindowContent& content, QWidget* parent = nullptr);
    // A window whose content follows the language: made again from `source` on each change.
    using ContentSource = TextWindowContent (*)();
    explicit TextWindow(ContentSource source, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    ContentSource m_source = nullptr;
};

// A fixed-size window with the about text, two names in it emphasised. Object names:
// "RichEdit1" the text, "Button1" the close button.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void emphasiseAuthors();

    QTextEdit* m_text;
};

} // namespace kormalt::app
