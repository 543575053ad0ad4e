/*
 * Picks the main window's first position. The stored position is kept only when its top-left
 * corner and a point 10 pixels in from its top-right corner both fall on some screen. Otherwise
 * the window is centred on the primary screen and moved by the edition's offset.
 */
#include "views/main/MainWindowPlacement.h"

#include <algorithm>

namespace DarIdadod::View {

namespace {

// The stored position must leave the caption reachable: its right end is
// checked 10 pixels inside the window.
constexpr int kRightInset = 10;

bool OnSomeScreen(QPoint point, const QList<QRect>& screens)
{
    return std::any_of(screens.begin(), screens.end(), [point](const QRect& screen) { return screen.contains(point); });
}

int Clamp(int offset, int screenLength)
{
    // An offset below zero or past the screen's length becomes 0, so on a 1024-wide screen both x
    // = -20 and x = 1100 put the window at the screen's left edge.
    return offset < 0 || offset > screenLength ? 0 : offset;
}

}  // namespace

QPoint CentredMainWindowPos(const QRect& primary, QSize window, QPoint editionOffset)
{
    // With a 1920 by 1080 primary screen, a 600 by 565 window and no offset, x = 660 and y = (1080
    // - 565) / 2 = 257, both then added to the screen's top-left.
    const int x = (primary.width() - window.width()) / 2 + editionOffset.x();
    const int y = (primary.height() - window.height()) / 2 + editionOffset.y();
    return primary.topLeft() + QPoint(Clamp(x, primary.width()), Clamp(y, primary.height()));
}

QPoint MainWindowPos(std::optional<QPoint> stored, QSize window, const QList<QRect>& screens, const QRect& primary,
                     QPoint editionOffset)
{
    if (stored && OnSomeScreen(*stored, screens)
        && OnSomeScreen(QPoint(stored->x() + window.width() - kRightInset, stored->y()), screens))
        return *stored;
    return CentredMainWindowPos(primary, window, editionOffset);
}

}  // namespace DarIdadod::View
