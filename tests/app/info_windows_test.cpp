// The help, version history and about windows: their texts and layout, the names emphasised in
// the about window, and showing them modally from the menu, closed by button or close box.

#include "app/info_windows.hpp"
#include "app/links.hpp"
#include "app/main_window.hpp"
#include "app/slider_switch.hpp"
#include "support.hpp"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Triggers a menu entry and runs `whileShown` once the window it opens is the modal one; returns
// whether the entry's handler came back (that is, the window was closed).
bool showFromMenu(QAction* entry, QWidget* window, const std::function<void()>& whileShown) {
    bool ran = false;
    QTimer::singleShot(0, window, [&] {
        QTRY_COMPARE(QApplication::activeModalWidget(), window);
        ran = true;
        whileShown();
    });
    entry->trigger();
    return ran;
}

} // namespace

class InfoWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
    }

    void helpWindow() {
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Help"));
        QCOMPARE(Form3->size(), QSize(541, 252));
        QCOMPARE(Form3->Memo1->geometry(), QRect(0, 0, 541, 217));
        QCOMPARE(Form3->Button1->geometry(), QRect(8, 223, 522, 25));
        QCOMPARE(Form3->Button1->text(), QStringLiteral("OK"));
        QVERIFY(Form3->Memo1->isReadOnly());
        QCOMPARE(Form3->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const QStringList text = apptest::lines(Form3->Memo1->toPlainText());
        QCOMPARE(text.size(), 36);
        QCOMPARE(text[0], QStringLiteral("Kormalt S.T.A.L.K.E.R ShOC/COP."));
        // Trailing blanks, inner quotes, backslashes and tabs belong to the lines.
        QCOMPARE(text[4],
                 QStringLiteral(
                     "Скопировать файл из папки \"Vostrel на ЗП\" или \"Vostrel на ТЧ\", в "));
        QCOMPARE(text[8], QStringLiteral("\\gamedata\\scripts."));
        QCOMPARE(text[10], QStringLiteral("переключателm локализации для ТЧ, нажать "
                                          "\"Распаковать\", выбрать папку с игрой. "));
        QCOMPARE(text[12], QStringLiteral("Просьба об ошибках в тексте или вылетах писать на ") +
                               QString::fromLatin1(kormalt::app::links::kReportMail));
        for (int empty : {13, 17, 23, 25, 33}) {
            QVERIFY2(text[empty].isEmpty(), qPrintable(QString::number(empty + 1)));
        }
        QCOMPARE(text[19],
                 QStringLiteral("\tскопировать папку gamedata в папку с игрой с заменой файлов;"));
        QCOMPARE(text[20], QStringLiteral("\tпереименовать файл ui_main_menu *версия*.script "
                                          "(gamedata\\sripts) от своей версии игры "));
        QCOMPARE(text[21], QStringLiteral("в ui_main_menu.script;"));
        QCOMPARE(text[22], QStringLiteral("\tзагрузить игру и нажать в главном меню клавишу F1."));
        QCOMPARE(text[32], QStringLiteral("отображается иконка , имя или описание."));
        QCOMPARE(text[34], Form2->Label3->text());
        QCOMPARE(text[35], Form2->Label2->text());
    }

    void historyWindow() {
        QCOMPARE(Form4->windowTitle(), QStringLiteral("История изменений"));
        QCOMPARE(Form4->size(), QSize(535, 301));
        QCOMPARE(Form4->Memo1->geometry(), QRect(0, 0, 535, 260));
        QCOMPARE(Form4->Button1->geometry(), QRect(8, 266, 515, 25));
        QCOMPARE(Form4->Button1->text(), QString::fromUtf8("\xD0\x9E\xD0\x9A")); // Cyrillic О and К
        const QStringList text = apptest::lines(Form4->Memo1->toPlainText());
        QCOMPARE(text.size(), 33);
        QCOMPARE(text[0], QStringLiteral("Лог изменений."));
        QCOMPARE(text[2], QStringLiteral("  Build 0.1:"));
        QCOMPARE(text[6],
                 QStringLiteral(
                     "вложения), убраны секции патронов  из таблицы оружия, также функция для "));
        QCOMPARE(text[23], QStringLiteral("  1.1 "));
        QCOMPARE(
            text[28],
            QStringLiteral("     Исправлен билдер под ЧН, не было заголовка таблицы \"weapons\""));
        QCOMPARE(text[31],
                 QStringLiteral(
                     "появляется готовый спавнер, добавлены вкладки \"Квестовое\" и \"Аддоны\""));
        QCOMPARE(text[32], QStringLiteral("     Добавлены конфиги"));
    }

    void aboutWindowEmphasisesExactlyTheTwoNames() {
        QCOMPARE(Form5->windowTitle(), QStringLiteral("Form5"));
        QCOMPARE(Form5->size(), QSize(568, 302));
        QCOMPARE(Form5->minimumSize(), Form5->maximumSize()); // not sizeable
        QCOMPARE(Form5->RichEdit1->geometry(), QRect(8, 16, 553, 241));
        QCOMPARE(Form5->Button1->geometry(), QRect(8, 266, 553, 25));
        QVERIFY(Form5->RichEdit1->isReadOnly());
        const QString text = Form5->RichEdit1->toPlainText();
        QCOMPARE(apptest::lines(text),
                 (QStringList{QStringLiteral("Сборка Спавн-меню(Vostrel) для ТЧ/ЧН/ЗП"),
                              QStringLiteral("Автор Спавн-меню: Vumol"),
                              QStringLiteral("Автор программы: Brisk_Volmerand")}));

        // Walk every character and collect the emphasised ones.
        QString emphasised;
        QTextDocument* doc = Form5->RichEdit1->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.length() - 1; ++i) {
                QTextCursor c(doc);
                c.setPosition(block.position() + i);
                c.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
                const QTextCharFormat f = c.charFormat();
                const bool bold = f.fontWeight() >= QFont::Bold;
                const bool underlined = f.fontUnderline();
                QCOMPARE(bold, underlined); // never one without the other
                if (bold) {
                    emphasised += block.text().at(i);
                } else if (!emphasised.isEmpty() && !emphasised.endsWith(u'|')) {
                    emphasised += u'|';
                }
            }
            if (!emphasised.isEmpty() && !emphasised.endsWith(u'|')) {
                emphasised += u'|';
            }
        }
        QCOMPARE(emphasised, QStringLiteral("Vumol|Brisk_Volmerand|"));
        QVERIFY(!Form5->RichEdit1->textCursor().hasSelection());
        QCOMPARE(Form5->RichEdit1->textCursor().position(), 0);
    }

    void menuShowsEachWindowModallyAndItsButtonCloses_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("help") << 3;
        QTest::newRow("history") << 4;
        QTest::newRow("about") << 5;
    }
    void menuShowsEachWindowModallyAndItsButtonCloses() {
        QFETCH(int, which);
        QAction* entry = which == 3 ? Form2->H1 : which == 4 ? Form2->N1 : Form2->J1;
        QDialog* window = which == 3   ? static_cast<QDialog*>(Form3)
                          : which == 4 ? static_cast<QDialog*>(Form4)
                                       : static_cast<QDialog*>(Form5);
        auto* button = window->findChild<QPushButton*>(QStringLiteral("Button1"));
        bool modal = false;
        const bool returned = showFromMenu(entry, window, [&] {
            // Application-modal: the main window takes no input while this one is shown.
            modal = window->isModal() && window->windowModality() == Qt::ApplicationModal;
            button->click();
        });
        QVERIFY(returned);
        QVERIFY(modal);
        QVERIFY(!window->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void closeBoxActsAsTheButton() {
        const bool returned = showFromMenu(Form2->N1, Form4, [] { Form4->close(); });
        QVERIFY(returned);
        QVERIFY(!Form4->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void reopenedWindowKeepsPlaceSizeAndScroll() {
        const QPoint movedTo(37, 41);
        int scrolled = -1;
        showFromMenu(Form2->H1, Form3, [&] {
            Form3->move(movedTo);
            Form3->resize(600, 200);
            QScrollBar* bar = Form3->Memo1->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 5);
            bar->setValue(bar->maximum() / 2);
            scrolled = bar->value();
            Form3->close();
        });
        QVERIFY(scrolled > 0);
        QPoint placeAgain;
        QSize sizeAgain;
        int scrollAgain = -1;
        QStringList textAgain;
        showFromMenu(Form2->H1, Form3, [&] {
            placeAgain = Form3->pos();
            sizeAgain = Form3->size();
            scrollAgain = Form3->Memo1->verticalScrollBar()->value();
            textAgain = apptest::lines(Form3->Memo1->toPlainText());
            Form3->Button1->click();
        });
        QCOMPARE(placeAgain, movedTo);
        QCOMPARE(sizeAgain, QSize(600, 200));
        QCOMPARE(scrollAgain, scrolled);
        QCOMPARE(textAgain.size(), 36);
        // The text box and the button follow the window's edges.
        QCOMPARE(Form3->Memo1->geometry(), QRect(0, 0, 600, 165));
        QCOMPARE(Form3->Button1->geometry(), QRect(8, 171, 581, 25));
    }

    void aboutEmphasisIsDoneOnceNotOnEachShowing() {
        showFromMenu(Form2->J1, Form5, [] { Form5->Button1->click(); });
        showFromMenu(Form2->J1, Form5, [] { Form5->close(); });
        QTextCursor c(Form5->RichEdit1->document());
        const int at = Form5->RichEdit1->toPlainText().indexOf(QStringLiteral("Vumol"));
        c.setPosition(at);
        c.setPosition(at + 5, QTextCursor::KeepAnchor);
        QVERIFY(c.charFormat().fontUnderline());
        QVERIFY(!Form5->RichEdit1->textCursor().hasSelection());
    }
};

std::unique_ptr<QObject> makeInfoWindowsTest() {
    return std::make_unique<InfoWindowsTest>();
}

#include "info_windows_test.moc"
