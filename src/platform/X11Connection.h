#pragma once

// The process's one connection to the X display, shared by the desktop
// queries and key injection of every thread. Holding an X11Connection holds
// the lock that serialises all use of it. Inside the X11 backends only.

#include "platform/Desktop.h"

#include <mutex>
#include <vector>

typedef struct _XDisplay Display;

namespace DarIdadod::Platform {

class X11Connection {
public:
    X11Connection();
    ~X11Connection() = default;

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Null without a usable display (DISPLAY unset or empty, the server
    // unreachable or gone): the backends then do nothing.
    ::Display* Get() const { return display_; }

private:
    std::lock_guard<std::mutex> hold_;
    ::Display* display_ = nullptr;
};

// A new connection with the handlers every connection of ours needs: protocol
// errors (a window that vanished) are ignored, and a lost server sets *lost
// instead of ending the process. Null without a display.
::Display* OpenX11Display(bool* lost);

// True when DISPLAY names a display (it may still be unreachable).
bool DisplayNamed();

// The X screens as monitors, for a process without a GUI application.
std::vector<Rect> X11ScreenRects();

}  // namespace DarIdadod::Platform
