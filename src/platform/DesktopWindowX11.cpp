/*
 * Opens a private X connection, creates and maps a small top-level window carrying the title,
 * class name and this process's _NET_WM_PID, then watches the connection's socket through a
 * QSocketNotifier. Each time the socket turns readable, DrainEvents hands key presses and releases
 * to onKey as virtual-key codes and a WM_DELETE_WINDOW message to onCloseRequest. The handlers are
 * stored before Show runs.
 */
#include "platform/DesktopWindow.h"

#include "platform/X11Connection.h"
#include "platform/X11Keys.h"

#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>
#include <vector>

namespace DarIdadod::Platform {

struct DesktopWindow::Impl {
    // A connection of its own: events for this window are read here, on the
    // main thread, without holding up the shared connection of the queries.
    ::Display* display = nullptr;
    bool lost = false;  // the server went away; the display must not be touched
    Window window = None;
    Atom deleteWindow = None;
    KeyHandler onKey;
    std::function<void()> onCloseRequest;
    std::unique_ptr<QSocketNotifier> notifier;

    void Show(const std::string& title, const std::string& className);
    void DrainEvents();
    ~Impl();
};

void DesktopWindow::Impl::Show(const std::string& title, const std::string& className)
{
    // When no display opens, window stays None, no notifier is made and IsShown reports false.
    display = OpenX11Display(&lost);
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    window = ::XCreateSimpleWindow(display, RootWindow(display, screen), 40, 40, 480, 270, 0,
                                   BlackPixel(display, screen), BlackPixel(display, screen));
    ::XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    ::XStoreName(display, window, title.c_str());
    // XClassHint takes non-const char pointers, so the class name is copied into a NUL-terminated
    // buffer that serves as both the instance and the class field.
    std::vector<char> name(className.begin(), className.end());
    name.push_back('\0');
    XClassHint hint{name.data(), name.data()};
    ::XSetClassHint(display, window, &hint);
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    ::XChangeProperty(display, window, ::XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    // Registering WM_DELETE_WINDOW makes the window manager's close button arrive as a
    // ClientMessage, which DrainEvents passes to onCloseRequest.
    deleteWindow = ::XInternAtom(display, "WM_DELETE_WINDOW", False);
    ::XSetWMProtocols(display, window, &deleteWindow, 1);
    ::XMapWindow(display, window);
    ::XFlush(display);
    notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { DrainEvents(); });
}

void DesktopWindow::Impl::DrainEvents()
{
    // Xlib may already hold events in its own queue that the socket will not signal again, so the
    // loop empties everything XPending reports rather than taking one event.
    while (!lost && ::XPending(display) > 0) {
        XEvent event{};
        ::XNextEvent(display, &event);
        if ((event.type == KeyPress || event.type == KeyRelease) && onKey) {
            // Index 0 takes the unshifted keysym, so Shift does not change the code; keys with no
            // mapping give 0 and are dropped.
            const std::uint8_t vk = VirtualKeyOfKeysym(::XLookupKeysym(&event.xkey, 0));
            if (vk != 0)
                onKey(vk, event.type == KeyPress);
            continue;
        }
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow
            && onCloseRequest)
            onCloseRequest();
    }
    // A lost server leaves the descriptor readable for ever; stop listening.
    if (lost)
        notifier->setEnabled(false);
}

DesktopWindow::Impl::~Impl()
{
    // The notifier goes first so that no DrainEvents call can arrive while the window and the
    // connection are being destroyed.
    notifier.reset();
    if (display && !lost) {
        if (window != None)
            ::XDestroyWindow(display, window);
        ::XCloseDisplay(display);
    }
}

DesktopWindow::DesktopWindow(const std::string& title, const std::string& className, KeyHandler onKey,
                             std::function<void()> onCloseRequest)
    : impl_(std::make_unique<Impl>())
{
    impl_->onKey = std::move(onKey);
    impl_->onCloseRequest = std::move(onCloseRequest);
    impl_->Show(title, className);
}

DesktopWindow::~DesktopWindow() = default;

bool DesktopWindow::IsShown() const
{
    return impl_->window != None;
}

void DesktopWindow::SetTitle(const std::string& title)
{
    if (impl_->window == None || impl_->lost)
        return;
    ::XStoreName(impl_->display, impl_->window, title.c_str());
    ::XFlush(impl_->display);
}

}  // namespace DarIdadod::Platform
