#include "views/framework/CustomDrawWnd.h"

#include <QPaintEvent>

namespace DarIdadod::View {

ICustomDrawWnd::ICustomDrawWnd(QWidget* parent) : QWidget(parent)
{
    // Every pixel comes from DrawControl.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ICustomDrawWnd::ShowsFocusCue() const
{
    // Qt marks the window when the focus moved by keyboard; a focus that a
    // click gave shows no cue, as on the rest of the desktop.
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void ICustomDrawWnd::paintEvent(QPaintEvent* /*event*/)
{
    buffer_.Paint(*this, [this](QPainter& painter, const QRect& client) { return DrawControl(painter, client); });
}

}  // namespace DarIdadod::View
