#pragma once

// The three information windows that the main menu shows modally: help, version history, about.
// Each is created once, hidden, and keeps its place, size and scroll position between showings.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
public slots:
    void FormCreate();
    void Button1Click();
};

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
public slots:
    void FormCreate();
    void Button1Click();
};

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
public slots:
    void FormCreate();
    void Button1Click();
};

extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;
