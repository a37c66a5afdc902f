#include "app/info_windows.hpp"

#include "app/info_texts.hpp"
#include "app/placement.hpp"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;

using namespace kormalt::app;

namespace {

constexpr Qt::WindowFlags kSizeableFrame =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QPlainTextEdit* makeTextBox(QDialog* owner, const QStringList& lines) {
    auto* memo = new QPlainTextEdit(owner);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setPlainText(lines.join(u'\n'));
    return memo;
}

QPushButton* makeCloseButton(QDialog* owner, const QString& text) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(QStringLiteral("Button1"));
    button->setDefault(true);
    return button;
}

// Help and history share one layout: the text above, the button across the foot.
template <typename Form>
void buildTextWindow(Form* form, const char* name, const QString& caption, QSize client,
                     const QStringList& lines, const QString& buttonText, QRect buttonRect) {
    form->setObjectName(QString::fromUtf8(name));
    form->setWindowTitle(caption);
    form->setWindowFlags(kSizeableFrame | Qt::WindowMaximizeButtonHint);
    form->resize(client);
    auto* anchors = new AnchorKeeper(form, client);
    form->Memo1 = makeTextBox(form, lines);
    anchors->place(form->Memo1, QRect(0, 0, client.width(), buttonRect.y() - 6),
                   AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
    form->Button1 = makeCloseButton(form, buttonText);
    anchors->place(form->Button1, buttonRect, AnchorLeft | AnchorRight | AnchorBottom);
    QObject::connect(form->Button1, &QPushButton::clicked, form, &Form::Button1Click);
}

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    buildTextWindow(this, "Form3", QStringLiteral("Help"), QSize(541, 252), helpText(),
                    QStringLiteral("OK"), QRect(8, 223, 522, 25));
    FormCreate();
}

void TForm3::FormCreate() {
    centreOnScreen(this);
}
void TForm3::Button1Click() {
    close();
}

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    buildTextWindow(this, "Form4", QString::fromUtf8("История изменений"), QSize(535, 301),
                    historyText(), QString::fromUtf8("ОК"), QRect(8, 266, 515, 25));
    FormCreate();
}

void TForm4::FormCreate() {
    centreOnScreen(this);
}
void TForm4::Button1Click() {
    close();
}

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(568, 302);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setGeometry(8, 16, 553, 241);
    RichEdit1->setPlainText(aboutText().join(u'\n'));

    Button1 = makeCloseButton(this, QStringLiteral("OK"));
    Button1->setGeometry(8, 266, 553, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    FormCreate();
}

void TForm5::FormCreate() {
    // The positions are found in the text as it reads with CR LF line breaks, counted from 1; the
    // text box counts a line break as one character from 0, hence the shift by one per preceding
    // line break plus one.
    const QString crlfText = RichEdit1->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    const auto emphasise = [this, &crlfText](const char* name, int shift) {
        const QString needle = QString::fromUtf8(name);
        const qsizetype found = crlfText.indexOf(needle);
        if (found < 0) {
            return;
        }
        const qsizetype position = found + 1; // counted from 1
        QTextCursor cursor(RichEdit1->document());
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

    QTextCursor caret(RichEdit1->document());
    caret.setPosition(0);
    RichEdit1->setTextCursor(caret);
    centreOnScreen(this);
}

void TForm5::Button1Click() {
    close();
}
