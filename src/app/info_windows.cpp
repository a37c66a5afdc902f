#include "app/info_windows.hpp"

#include "app/info_texts.hpp"
#include "app/placement.hpp"
#include "app/translation.hpp"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

namespace kormalt::app {

namespace {

constexpr Qt::WindowFlags kSizeableFrame =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QPushButton* makeCloseButton(QDialog* owner, const QString& text) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(QStringLiteral("Button1"));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, owner, &QDialog::close);
    return button;
}

} // namespace

TextWindowContent helpWindowContent() {
    return {.objectName = "Form3",
            .caption = QStringLiteral("Help"),
            .size = QSize(541, 252),
            .lines = helpText(),
            .buttonText = QStringLiteral("OK"),
            .buttonGeometry = QRect(8, 223, 522, 25)};
}

TextWindowContent historyWindowContent() {
    return {.objectName = "Form4",
            .caption = tx(QT_TRANSLATE_NOOP("kormalt", "История изменений")),
            .size = QSize(535, 301),
            .lines = historyText(),
            // the Cyrillic capitals
            .buttonText = tx(QT_TRANSLATE_NOOP("kormalt", "ОК")),
            .buttonGeometry = QRect(8, 266, 515, 25)};
}

TextWindow::TextWindow(ContentSource source, QWidget* parent) : TextWindow(source(), parent) {
    m_source = source;
}

void TextWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_source) {
        const TextWindowContent content = m_source();
        setWindowTitle(content.caption);
        findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
            ->setPlainText(content.lines.join(u'\n'));
        findChild<QPushButton*>(QStringLiteral("Button1"))->setText(content.buttonText);
    }
    QDialog::changeEvent(event);
}

void AboutWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_text->setPlainText(aboutText().join(u'\n'));
        emphasiseAuthors();
    }
    QDialog::changeEvent(event);
}

TextWindow::TextWindow(const TextWindowContent& content, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromUtf8(content.objectName));
    setWindowTitle(content.caption);
    setWindowFlags(kSizeableFrame | Qt::WindowMaximizeButtonHint);
    resize(content.size);
    auto* anchors = new AnchorKeeper(this, content.size);

    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Memo1"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setPlainText(content.lines.join(u'\n'));
    anchors->place(text, QRect(0, 0, content.size.width(), content.buttonGeometry.y() - 6),
                   AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    auto* closeButton = makeCloseButton(this, content.buttonText);
    anchors->place(closeButton, content.buttonGeometry, AnchorLeft | AnchorRight | AnchorBottom);
    centreOnScreen(this);
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(568, 302);

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setGeometry(8, 16, 553, 241);
    m_text->setPlainText(aboutText().join(u'\n'));

    makeCloseButton(this, QStringLiteral("OK"))->setGeometry(8, 266, 553, 25);

    emphasiseAuthors();
    QTextCursor caret(m_text->document());
    caret.setPosition(0);
    m_text->setTextCursor(caret);
    centreOnScreen(this);
}

void AboutWindow::emphasiseAuthors() {
    // The positions are found in the text as it reads with CR LF line breaks, counted from 1; the
    // text box counts a line break as one character from 0, hence the shift by one per preceding
    // line break plus one.
    const QString crlfText = m_text->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    const auto emphasise = [this, &crlfText](const char* name, int shift) {
        const QString needle = QString::fromUtf8(name);
        const qsizetype found = crlfText.indexOf(needle);
        if (found < 0) {
            return;
        }
        const qsizetype position = found + 1; // counted from 1
        QTextCursor cursor(m_text->document());
        cursor.setPosition(static_cast<int>(position - shift));
        cursor.setPosition(static_cast<int>(position - shift + needle.size()),
                           QTextCursor::KeepAnchor);
        QTextCharFormat emphasis;
        emphasis.setFontWeight(QFont::Bold);
        emphasis.setFontUnderline(true);
        cursor.mergeCharFormat(emphasis);
    };
    emphasise(kMenuAuthor, 2);
    emphasise(kProgramAuthor, 3);
}

} // namespace kormalt::app
