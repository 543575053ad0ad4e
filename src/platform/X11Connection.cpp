#include "platform/X11Connection.h"

#include "platform/Diagnostics.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace DarIdadod::Platform {

namespace {

std::mutex connectionLock;  // guards the shared Display and every call on it
::Display* sharedDisplay = nullptr;
bool openTried = false;
bool connectionLost = false;

// A window that vanished between lookup and use is normal for us; Xlib's
// default would end the process.
int IgnoreProtocolError(::Display*, XErrorEvent*)
{
    return 0;
}

// The server went away: keep running without a display instead of exiting.
void ForgetDisplay(::Display*, void* lost)
{
    *static_cast<bool*>(lost) = true;
}

}  // namespace

::Display* OpenX11Display(bool* lost)
{
    if (!DisplayNamed())
        return nullptr;
    ::Display* display = ::XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    ::XSetErrorHandler(IgnoreProtocolError);
    ::XSetIOErrorExitHandler(display, ForgetDisplay, lost);
    return display;
}

bool DisplayNamed()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

X11Connection::X11Connection() : hold_(connectionLock)
{
    if (!openTried) {
        openTried = true;
        sharedDisplay = OpenX11Display(&connectionLost);
        if (!sharedDisplay && DisplayNamed())
            DiagnosticLine("desktop", "cannot open the X display; desktop calls do nothing");
    }
    // After a lost connection the Display must not be touched again.
    display_ = connectionLost ? nullptr : sharedDisplay;
}

}  // namespace DarIdadod::Platform
