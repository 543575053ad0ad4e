#include "views/framework/WindowDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace DarIdadod::View {

CWindowDrag::CWindowDrag(QWidget& handle) : handle_(handle)
{
}

bool CWindowDrag::Start(QPoint globalPosition)
{
    QWidget* window = handle_.window();
    if (window == nullptr || following_) {
        return following_;
    }
    // Only a top-level window can move; a view placed inside another one
    // moves that one instead (handle_.window()).
    if (QWindow* native = window->windowHandle(); native != nullptr && native->startSystemMove()) {
        return true;
    }
    following_ = true;
    pressOffset_ = globalPosition - window->frameGeometry().topLeft();
    handle_.installEventFilter(this);
    handle_.grabMouse();
    return true;
}

void CWindowDrag::Stop()
{
    if (!following_) {
        return;
    }
    following_ = false;
    handle_.releaseMouse();
    handle_.removeEventFilter(this);
}

bool CWindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &handle_ || !following_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            // The release went elsewhere (another application took the
            // pointer): stop rather than drag a window without a button.
            Stop();
            return false;
        }
        handle_.window()->move(mouse->globalPosition().toPoint() - pressOffset_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Stop();
            return true;
        }
        return false;
    case QEvent::Hide:
    case QEvent::UngrabMouse:
        Stop();
        return false;
    default:
        return false;
    }
}

}  // namespace DarIdadod::View
