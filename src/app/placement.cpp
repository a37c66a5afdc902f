#include "app/placement.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace kormalt::app {

int roundHalfEven(double x) {
    const double low = std::floor(x);
    const double diff = x - low;
    if (diff < 0.5) {
        return static_cast<int>(low);
    }
    if (diff > 0.5) {
        return static_cast<int>(low) + 1;
    }
    const auto lowInt = static_cast<long long>(low);
    return static_cast<int>(lowInt % 2 == 0 ? lowInt : lowInt + 1);
}

QPoint centredPosition(QSize screen, QSize window) {
    return {roundHalfEven(screen.width() / 2.0) - roundHalfEven(window.width() / 2.0),
            roundHalfEven(screen.height() / 2.0) - roundHalfEven(window.height() / 2.0)};
}

QSize outerSize(QWidget* window) {
    QSize size = window->size();
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins frame = handle->frameMargins();
        size += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
    return size;
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // A native window lets the system report the frame before the first showing.
    if (!window->windowHandle()) {
        window->winId();
    }
    window->move(centredPosition(screen->geometry().size(), outerSize(window)));
}

AnchorKeeper::AnchorKeeper(QWidget* parent, QSize designSize)
    : QObject(parent), m_parent(parent), m_design(designSize) {
    parent->installEventFilter(this);
}

void AnchorKeeper::place(QWidget* control, QRect design, int anchors) {
    m_entries.push_back({control, design, anchors});
    control->setGeometry(design);
}

void AnchorKeeper::apply() {
    const QSize now = m_parent->size();
    for (const Entry& e : m_entries) {
        QRect r = e.control->geometry();
        const int rightGap = m_design.width() - (e.design.x() + e.design.width());
        const int bottomGap = m_design.height() - (e.design.y() + e.design.height());
        const bool left = e.anchors & AnchorLeft;
        const bool right = e.anchors & AnchorRight;
        const bool top = e.anchors & AnchorTop;
        const bool bottom = e.anchors & AnchorBottom;
        if (left && right) {
            r.setLeft(e.design.x());
            r.setWidth(std::max(0, now.width() - e.design.x() - rightGap));
        } else if (right) {
            r.moveLeft(now.width() - rightGap - r.width());
        } else if (left) {
            r.moveLeft(e.design.x());
        }
        if (top && bottom) {
            r.setTop(e.design.y());
            r.setHeight(std::max(0, now.height() - e.design.y() - bottomGap));
        } else if (bottom) {
            r.moveTop(now.height() - bottomGap - r.height());
        } else if (top) {
            r.moveTop(e.design.y());
        }
        e.control->setGeometry(r);
    }
}

bool AnchorKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_parent && event->type() == QEvent::Resize) {
        apply();
    }
    return false;
}

} // namespace kormalt::app
