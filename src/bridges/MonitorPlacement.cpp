/*
 * Works out where a window goes when it moves to the next monitor. The monitor holding the
 * window's top-left corner is found, and the one after it in the list is chosen, wrapping from
 * last to first. The window's offset is scaled by the free room on each monitor, then the window
 * is shifted back inside the target. A window in full screen gets two placements of the same rect:
 * out of full screen first, then back into it.
 */
#include "bridges/MonitorPlacement.h"

#include <algorithm>

namespace DarIdadod::AppController {

using Platform::Rect;

namespace {

bool Contains(const Rect& monitor, int x, int y)
{
    // The right and bottom edges are exclusive, so a point on a shared edge belongs to the next
    // monitor.
    return x >= monitor.left && x < monitor.right && y >= monitor.top && y < monitor.bottom;
}

// The window's offset on its monitor scaled to the room left on the target.
// A window as large as its monitor has no room to scale: it goes to the edge.
int ScaledOffset(int offset, int currentSpan, int targetSpan, int windowSpan)
{
    if (offset <= 0)
        return offset;
    const long long room = static_cast<long long>(currentSpan) - windowSpan;
    if (room <= 0)
        return 0;
    // With offset 200, a 1920 span and an 800 window, the room is 1120. On a 1280 target this
    // gives 200*480/1120 = 85.
    return static_cast<int>(static_cast<double>(offset) * (static_cast<double>(targetSpan) - windowSpan)
                            / static_cast<double>(room));
}

Rect KeepInside(Rect rect, const Rect& target)
{
    // The caller uses this only when the window fits the target, so shifting left or up never
    // passes the target's left or top edge.
    if (rect.right > target.right) {
        rect.left -= rect.right - target.right;
        rect.right = target.right;
    }
    if (rect.bottom > target.bottom) {
        rect.top -= rect.bottom - target.bottom;
        rect.bottom = target.bottom;
    }
    return rect;
}

}  // namespace

std::vector<WindowPlacement> NextMonitorPlacements(const std::vector<Rect>& monitors, int x, int y, int width,
                                                   int height, int fullscreen)
{
    const Rect origin{0, 0, width, height};
    const auto current = std::find_if(monitors.begin(), monitors.end(),
                                      [x, y](const Rect& monitor) { return Contains(monitor, x, y); });
    // An empty monitor list also ends up here.
    if (current == monitors.end())
        return {{origin, 0}};
    if (monitors.size() < 2)
        return {};
    // The monitor after the last one is the first.
    const Rect& target = std::next(current) == monitors.end() ? monitors.front() : *std::next(current);

    Rect rect = target;
    // A window larger than the target in either direction takes the target's whole rect.
    if (target.Width() >= width && target.Height() >= height) {
        const int left = target.left + ScaledOffset(x - current->left, current->Width(), target.Width(), width);
        const int top = target.top + ScaledOffset(y - current->top, current->Height(), target.Height(), height);
        rect = KeepInside(Rect{left, top, left + width, top + height}, target);
    }
    if (fullscreen != 0)
        return {{rect, 0}, {rect, 1}};
    return {{rect, 0}};
}

}  // namespace DarIdadod::AppController
