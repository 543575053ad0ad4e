/*
 * A focus-less, frameless tool window that paints itself solid black and is made half translucent
 * by its window opacity. Follow hooks an event filter onto one target at a time. Each move or
 * resize of that target copies its frame rectangle onto the overlay, so the overlay stays laid
 * over it.
 */
#include "views/framework/DimmedWnd.h"

#include <QEvent>
#include <QPainter>

namespace DarIdadod::View {

CDimmedWnd::CDimmedWnd(QWidget* owner, const QString& windowName)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(windowName);
    setWindowTitle(windowName);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // 127 / 255.0 is about 0.498, so the target shows through at roughly half strength.
    setWindowOpacity(kOpacity / 255.0);
}

CDimmedWnd::~CDimmedWnd()
{
    Follow(nullptr);
}

void CDimmedWnd::Follow(QWidget* target)
{
    // The old target is unhooked first, so only the newest target moves the overlay.
    if (target_ != nullptr) {
        target_->removeEventFilter(this);
    }
    target_ = target;
    if (target_ != nullptr) {
        target_->installEventFilter(this);
        PlaceOver(target_->frameGeometry());
    }
}

void CDimmedWnd::PlaceOver(const QRect& windowRect)
{
    setGeometry(windowRect);
}

void CDimmedWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

bool CDimmedWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        PlaceOver(target_->frameGeometry());
    }
    // The filter only watches: every event still goes on to the target.
    return QWidget::eventFilter(watched, event);
}

}  // namespace DarIdadod::View
