#pragma once

// The desktop as the companion sees it: which process owns the foreground,
// bringing a process's window forward, where a window is, and the monitors.
// On X11 this speaks EWMH (_NET_ACTIVE_WINDOW, _NET_WM_PID) and falls back
// to plain focus and stacking when no window manager offers it; without a
// display there is no window and every call does nothing.

#include <cstdint>
#include <optional>
#include <vector>

namespace DarIdadod::Platform {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

namespace Desktop {

// True when a display is present and reachable.
bool HasDisplay();

// The process of the foreground window; 0 when there is none or it is unknown.
std::uint32_t ForegroundProcessId();

// Makes the process's top-level window the foreground window (SetForegroundWindow).
bool ActivateProcessWindow(std::uint32_t pid);

// Shows and restores the process's window, makes it the foreground window
// and gives it the keyboard focus.
bool BringProcessWindowToFront(std::uint32_t pid);

// The screen rectangle of the process's top-level window.
std::optional<Rect> ProcessWindowRect(std::uint32_t pid);

// Moves and sizes the process's top-level window to the screen rectangle
// (its outer corner at left/top, its inside as large as the rectangle);
// false without a display or such a window.
bool MoveProcessWindow(std::uint32_t pid, const Rect& rect);

// Every monitor's rectangle in desktop coordinates, in the display's order;
// empty without a display.
std::vector<Rect> Monitors();

}  // namespace Desktop

}  // namespace DarIdadod::Platform
