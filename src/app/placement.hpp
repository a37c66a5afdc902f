#pragma once

// Where windows and controls go: the centring rule every window applies once when it is created,
// and anchors that keep a control's distance to chosen edges of its parent as the parent resizes.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

class QWidget;

namespace kormalt::app {

// x to the nearest integer, an exact half going to the even neighbour (400.5 -> 400, 401.5 -> 402).
int roundHalfEven(double x);

// The top-left corner of a window of outer size `window` centred on a screen of size `screen`:
// each half is rounded on its own before the subtraction. Nothing clamps the result, so a window
// larger than the screen gets a negative coordinate.
QPoint centredPosition(QSize screen, QSize window);

// The window's outer size (frame and caption included, as far as the system tells before the
// window is first shown).
QSize outerSize(QWidget* window);

// Places a top-level window by the centring rule on the primary screen (the whole display, not
// the part the taskbar leaves free).
void centreOnScreen(QWidget* window);

enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

// Keeps the controls of one parent at their distances from the anchored edges, computed from the
// design geometry and the parent's design size, so that repeated resizes never accumulate error.
// On an axis with no anchor at all the control keeps its coordinate: it is placed by its owner.
class AnchorKeeper : public QObject {
public:
    AnchorKeeper(QWidget* parent, QSize designSize);

    // Sets the control's design geometry now and keeps it anchored from then on.
    void place(QWidget* control, QRect design, int anchors = AnchorLeft | AnchorTop);

    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* control;
        QRect design;
        int anchors;
    };
    QWidget* m_parent;
    QSize m_design;
    QVector<Entry> m_entries;
};

} // namespace kormalt::app
