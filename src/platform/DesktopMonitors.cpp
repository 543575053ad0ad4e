#include "platform/Desktop.h"

#include "platform/MainThread.h"
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

namespace DarIdadod::Platform {

namespace {

std::vector<Rect> ScreenGeometries()
{
    std::vector<Rect> rects;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        rects.push_back(Rect{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                             geometry.top() + geometry.height()});
    }
    return rects;
}

}  // namespace

namespace Desktop {

std::vector<Rect> Monitors()
{
    // The GUI application knows every output of the display; a process
    // without one (headless, tests) falls back to the X screens.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        std::vector<Rect> rects;
        if (MainThread::Send([&rects] { rects = ScreenGeometries(); }))
            return rects;
    }
    return X11ScreenRects();
}

}  // namespace Desktop

}  // namespace DarIdadod::Platform
