#include "app/noted_list.hpp"

#include "app/dialogs.hpp"

#include <QEvent>
#include <QPlainTextEdit>

namespace kormalt::app {

NotedList* NotedList::of(QPlainTextEdit* box) {
    if (auto* found = box->findChild<NotedList*>(QString(), Qt::FindDirectChildrenOnly)) {
        return found;
    }
    return new NotedList(box);
}

NotedList::NotedList(QPlainTextEdit* box) : QObject(box), m_box(box), m_shown(box->toPlainText()) {
    box->installEventFilter(this);
}

void NotedList::clear() {
    m_notes.clear();
    m_list.clear();
    show();
}

void NotedList::addNote(const QString& russian) {
    takeOverForeignText();
    m_notes.prepend(russian);
    show();
}

void NotedList::setList(const QStringList& lines) {
    takeOverForeignText();
    m_list = lines;
    show();
}

bool NotedList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::LanguageChange && showsOwnText()) {
        show();
    }
    return QObject::eventFilter(watched, event);
}

bool NotedList::showsOwnText() const {
    return m_box->toPlainText() == m_shown;
}

void NotedList::takeOverForeignText() {
    if (!showsOwnText()) {
        const QString text = m_box->toPlainText();
        m_notes.clear();
        m_list = text.isEmpty() ? QStringList() : QStringList{text};
    }
}

void NotedList::show() {
    QStringList parts;
    for (const QString& note : m_notes) {
        parts.append(inWindowLanguage(note));
    }
    if (!m_list.isEmpty()) {
        parts.append(m_list.join(u'\n'));
    }
    m_box->setPlainText(parts.join(QStringLiteral("\n\n")));
    m_shown = m_box->toPlainText();
}

} // namespace kormalt::app
