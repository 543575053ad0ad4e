/*
 * Decides whether a graphical session is reachable by opening and closing the X display named by
 * DISPLAY, then by connecting to the Wayland socket named by WAYLAND_DISPLAY, recording in `named`
 * what was tried.
 */
#include "platform/DisplayProbe.h"

#include "platform/UniqueFd.h"
#include "platform/UnixSocketAddress.h"

#include <X11/Xlib.h>

#include <sys/socket.h>

#include <cstdlib>

namespace DarIdadod::Platform {

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool X11DisplayAnswers()
{
    ::Display* display = ::XOpenDisplay(nullptr);
    if (!display)
        return false;
    ::XCloseDisplay(display);
    return true;
}

// A compositor's socket: the name itself when absolute, else under
// XDG_RUNTIME_DIR.
bool WaylandSocketAnswers(const std::string& name)
{
    // Called only with a non-empty name, so front() is valid; a relative name such as wayland-0
    // resolves under XDG_RUNTIME_DIR.
    const std::string path = name.front() == '/' ? name : Variable("XDG_RUNTIME_DIR") + "/" + name;
    sockaddr_un address;
    // A path that UnixSocketAddress cannot place in the address counts as unreachable.
    if (!UnixSocketAddress(path, address))
        return false;
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.Get() >= 0
           && ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

}  // namespace

DisplayState ProbeDisplay(std::string& named)
{
    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty())
        return DisplayState::NoneNamed;
    if (!x11.empty()) {
        named = "DISPLAY=" + x11;
        if (X11DisplayAnswers())
            return DisplayState::Reachable;
    }
    if (!wayland.empty()) {
        // When X was tried first both names are kept: "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0".
        named = x11.empty() ? "WAYLAND_DISPLAY=" + wayland : named + ", WAYLAND_DISPLAY=" + wayland;
        if (WaylandSocketAnswers(wayland))
            return DisplayState::Reachable;
    }
    return DisplayState::Unreachable;
}

}  // namespace DarIdadod::Platform
