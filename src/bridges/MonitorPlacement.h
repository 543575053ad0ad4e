#pragma once

// Where the video player's window goes when the phone asks for the next
// monitor: the same relative place on the next monitor of the desktop's list.

#include "platform/Desktop.h"

#include <vector>

namespace DarIdadod::AppController {

struct WindowPlacement {
    Platform::Rect rect;
    int fullscreen = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// The placements to send, in order, for a window at (x, y) of the size that
// is in full screen when `fullscreen` is not 0. Empty when there is no other
// monitor to go to. Without a monitor list, or outside every monitor, the
// window goes to (0, 0) with its size, out of full screen.
std::vector<WindowPlacement> NextMonitorPlacements(const std::vector<Platform::Rect>& monitors, int x, int y,
                                                   int width, int height, int fullscreen);

}  // namespace DarIdadod::AppController
