/*
 * Creates the page's child widgets with their object names and fixed settings, each one owned by
 * the parent passed in. captionSized gives a label a rectangle wide enough for any of its language
 * versions.
 */
#include "app/controls.hpp"

#include "app/translation.hpp"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace kormalt::app {

QPlainTextEdit* makeTextBox(QWidget* parent, const char* objectName) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromUtf8(objectName));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* objectName, const char* text) {
    auto* button = new QPushButton(parent);
    setShownText(button, text);
    button->setObjectName(QString::fromUtf8(objectName));
    // Keeps Enter from pressing a button that merely has focus.
    button->setAutoDefault(false);
    return button;
}

QProgressBar* makeProgressBar(QWidget* parent, const char* objectName) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromUtf8(objectName));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QLabel* makeLabel(QWidget* parent, const char* objectName, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(objectName));
    return label;
}

QRect captionSized(QLabel* label, int left, int top) {
    label->adjustSize();
    // Wide enough for the caption in either language, so that a switch cuts nothing off.
    int width = label->width();
    const QString source = shownTextSource(label);
    if (!source.isEmpty()) {
        const QFontMetrics metrics = label->fontMetrics();
        // margins is the label's width minus its text's width. Example: a label 80 wide showing
        // text 70 wide has margins of 10. If the source text is 90 wide and the English one 60,
        // the width becomes 100.
        const int margins = width - metrics.horizontalAdvance(label->text());
        for (const QString& text : {source, englishOf(source)}) {
            width = std::max(width, metrics.horizontalAdvance(text) + margins);
        }
    }
    return QRect(left, top, width, label->height());
}

QLabel* makePicture(QWidget* parent, const char* objectName) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromUtf8(objectName));
    picture->setScaledContents(true);
    return picture;
}

} // namespace kormalt::app
