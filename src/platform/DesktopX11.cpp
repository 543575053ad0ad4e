/*
 * Answers the Desktop queries over an X11Connection taken for the length of each call. A process's
 * window is found by reading _NET_WM_PID from each top-level window, listed by the window
 * manager's _NET_CLIENT_LIST or else by the root's children. Each action first checks
 * _NET_SUPPORTED and, when the manager offers the EWMH request, sends it as a client message to
 * the root; otherwise it raises, focuses, maps or moves the window itself, and it ends with XSync.
 */
#include "platform/Desktop.h"

#include "platform/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace DarIdadod::Platform {

namespace {

// The 32-bit items of a property (Xlib hands them out as longs).
std::vector<unsigned long> LongProperty(::Display* display, Window window, const char* name, Atom type)
{
    std::vector<unsigned long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 4096 items of the requested type without deleting the property; a property of
    // another type or format leaves the result empty, and any returned buffer is still freed.
    const Atom property = ::XInternAtom(display, name, False);
    if (::XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                             &data) == Success
        && data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data)
        ::XFree(data);
    return values;
}

bool WindowManagerSupports(::Display* display, const char* name)
{
    const Atom wanted = ::XInternAtom(display, name, False);
    // _NET_SUPPORTED is read afresh on each call; without a window manager the list is empty and
    // every check is false.
    for (unsigned long atom : LongProperty(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM)) {
        if (atom == wanted)
            return true;
    }
    return false;
}

std::uint32_t ProcessOfWindow(::Display* display, Window window)
{
    const auto pid = LongProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    // 0 when the window carries no _NET_WM_PID; only the first item is used.
    return pid.empty() ? 0 : static_cast<std::uint32_t>(pid.front());
}

// The managed top-level windows: the window manager's list when there is
// one, else the children of the root.
std::vector<Window> TopLevelWindows(::Display* display)
{
    const Window root = DefaultRootWindow(display);
    auto clients = LongProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
    if (!clients.empty())
        return {clients.begin(), clients.end()};
    std::vector<Window> windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (::XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        ::XFree(children);
    }
    return windows;
}

bool IsShownOnScreen(::Display* display, Window window)
{
    XWindowAttributes attributes{};
    return ::XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The process's top-level window, a viewable one when it has several.
Window WindowOfProcess(::Display* display, std::uint32_t pid)
{
    Window found = None;
    if (pid == 0)
        return None;
    for (Window window : TopLevelWindows(display)) {
        if (ProcessOfWindow(display, window) != pid)
            continue;
        // A viewable window is returned at once; otherwise the first unmapped match is kept, so a
        // process with a hidden and a shown window resolves to the shown one.
        if (IsShownOnScreen(display, window))
            return window;
        if (found == None)
            found = window;
    }
    return found;
}

Window FocusedTopLevel(::Display* display)
{
    Window focus = None;
    int revert = 0;
    ::XGetInputFocus(display, &focus, &revert);
    // The focus may sit on a child; the process is named on the top level.
    while (focus != None && focus != PointerRoot && ProcessOfWindow(display, focus) == 0) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!::XQueryTree(display, focus, &root, &parent, &children, &count))
            return None;
        if (children)
            ::XFree(children);
        // A child of the root without a pid means the focused top level names no process, so the
        // walk gives up.
        if (parent == root)
            return None;
        focus = parent;
    }
    // PointerRoot means the focus follows the pointer and names no window.
    return focus == PointerRoot ? None : focus;
}

// EWMH requests go to the root with both substructure masks so that the window manager, which
// selects redirection on the root, receives them.
void SendRootMessage(::Display* display, Window window, const char* name, long a, long b, long c)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom(display, name, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    ::XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                 &event);
}

void Activate(::Display* display, Window window)
{
    if (WindowManagerSupports(display, "_NET_ACTIVE_WINDOW")) {
        // Source 2: a request on the user's behalf, which managers honour.
        SendRootMessage(display, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
    } else {
        ::XRaiseWindow(display, window);
        // XSetInputFocus on a window that is not viewable raises a BadMatch error, so the focus is
        // moved only once the window is shown.
        if (IsShownOnScreen(display, window))
            ::XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    ::XSync(display, False);
}

// Runs `act` on the process's window under the shared connection; false when
// there is no display or no such window.
template <typename Action>
bool WithProcessWindow(std::uint32_t pid, Action act)
{
    X11Connection x11;
    ::Display* display = x11.Get();
    // WindowOfProcess finds nothing for pid 0, so every action on it returns false.
    const Window window = display ? WindowOfProcess(display, pid) : None;
    if (window == None)
        return false;
    act(display, window);
    return true;
}

}  // namespace

namespace Desktop {

bool HasDisplay()
{
    X11Connection x11;
    return x11.Get() != nullptr;
}

std::uint32_t ForegroundProcessId()
{
    X11Connection x11;
    ::Display* display = x11.Get();
    if (!display)
        return 0;
    Window active = None;
    if (WindowManagerSupports(display, "_NET_ACTIVE_WINDOW")) {
        // The root's _NET_ACTIVE_WINDOW is absent or None when nothing is active, which gives 0.
        const auto windows = LongProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        active = windows.empty() ? None : windows.front();
    } else {
        active = FocusedTopLevel(display);
    }
    return active == None ? 0 : ProcessOfWindow(display, active);
}

bool ActivateProcessWindow(std::uint32_t pid)
{
    return WithProcessWindow(pid, [](::Display* display, Window window) { Activate(display, window); });
}

bool BringProcessWindowToFront(std::uint32_t pid)
{
    return WithProcessWindow(pid, [](::Display* display, Window window) {
        // Mapping shows a withdrawn window and restores an iconified one.
        ::XMapRaised(display, window);
        if (WindowManagerSupports(display, "_NET_WM_STATE")) {
            const Atom hidden = ::XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
            // Removing _NET_WM_STATE_HIDDEN asks the manager to restore a window that mapping
            // alone may leave minimised.
            SendRootMessage(display, window, "_NET_WM_STATE", 0 /* remove */, static_cast<long>(hidden), 0);
        }
        ::XSync(display, False);
        // Runs after the XSync, so the map and state requests have reached the server before
        // activation is asked for.
        Activate(display, window);
    });
}

std::optional<Rect> ProcessWindowRect(std::uint32_t pid)
{
    X11Connection x11;
    ::Display* display = x11.Get();
    if (!display)
        return std::nullopt;
    const Window window = WindowOfProcess(display, pid);
    XWindowAttributes attributes{};
    if (window == None || !::XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    ::XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    return Rect{x, y, x + attributes.width, y + attributes.height};
}

bool MoveProcessWindow(std::uint32_t pid, const Rect& rect)
{
    // A zero or negative size is refused before any window is looked up.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    return WithProcessWindow(pid, [&rect](::Display* display, Window window) {
        if (WindowManagerSupports(display, "_NET_MOVERESIZE_WINDOW")) {
            // Gravity from the hints, x, y, width and height given, on behalf of a program.
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = ::XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
            event.xclient.format = 32;
            // Bits 8 to 11 mark x, y, width and height as given, bit 12 names an application as
            // the source, and a low byte of 0 keeps the window's own gravity:
            // 256+512+1024+2048+4096 = 0x1F00.
            event.xclient.data.l[0] = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11) | (1 << 12);
            event.xclient.data.l[1] = rect.left;
            event.xclient.data.l[2] = rect.top;
            event.xclient.data.l[3] = rect.Width();
            event.xclient.data.l[4] = rect.Height();
            ::XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                         &event);
        } else {
            ::XMoveResizeWindow(display, window, rect.left, rect.top, static_cast<unsigned>(rect.Width()),
                                static_cast<unsigned>(rect.Height()));
        }
        ::XSync(display, False);
    });
}

}  // namespace Desktop

std::vector<Rect> X11ScreenRects()
{
    X11Connection x11;
    ::Display* display = x11.Get();
    std::vector<Rect> rects;
    if (!display)
        return rects;
    // Each X screen gives one rectangle from 0,0 with its pixel size, so several screens all start
    // at the origin.
    for (int screen = 0; screen < ScreenCount(display); ++screen)
        rects.push_back(Rect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    return rects;
}

}  // namespace DarIdadod::Platform
