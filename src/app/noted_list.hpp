#pragma once

// What a text box of the window shows: notes above a list, an empty line after each note (the
// build's summary and the main-menu script's note above the spawn list; where the game was found
// above the unpack's work list). The notes are kept as the core wrote them, in Russian, and shown
// in the window's language, so that a change of language shows them anew. A box whose text
// someone else set, or the person has typed into, keeps that text: it is taken as the list, and a
// change of language leaves it alone.

#include <QObject>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace kormalt::app {

class NotedList : public QObject {
    Q_OBJECT
public:
    // The one of `box`, made on first use; it lives as long as the box.
    static NotedList* of(QPlainTextEdit* box);

    // No notes and no list.
    void clear();
    // `russian` above the notes before it.
    void addNote(const QString& russian);
    // The list below the notes, which stay.
    void setList(const QStringList& lines);

    // The notes, newest first, as the core wrote them.
    const QStringList& notes() const { return m_notes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NotedList(QPlainTextEdit* box);
    // Whether the box still shows what show() last put there.
    bool showsOwnText() const;
    void takeOverForeignText();
    void show();

    QPlainTextEdit* m_box;
    QStringList m_notes;
    QStringList m_list;
    QString m_shown;
};

} // namespace kormalt::app
