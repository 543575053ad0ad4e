// The companion's desktop shell under Xvfb with openbox and an XEmbed tray
// (trayer; the session bus is disabled, so Qt docks its icon there): a start
// with "/tray" shows no window and docks an icon in the tray, a second start
// shows the running companion's main window and ends, and the tray menu's
// exit, clicked as a person would, ends the companion after its discovery
// "close" reached the phones. Screenshots land in artefacts/e2e.

#include "DesktopFixture.h"

#include "support/PeerNamespace.h"
#include "support/UdpPhone.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

constexpr const char* kMainWindowTitle = "DarIdadod2";  // text 199
constexpr const char* kCompanionClass = "daridadod2";
constexpr int kMainWindowWidth = 600;
constexpr int kMainWindowHeight = 565;

class DesktopShellTest : public DesktopFixture {
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(network.Failure(), "") << "the test network could not be built";
        ASSERT_TRUE(tray_.Start({"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                 "--height", "24", "--transparent", "false"},
                                home.Environment()))
            << "trayer is not installed (scripts/setup.sh installs it)";
        // The tray is there once it owns the system tray selection.
        const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(XDisplay()));
        const Atom trayAtom = ::XInternAtom(XDisplay(), selection.c_str(), False);
        ASSERT_TRUE(WaitUntil([&] { return ::XGetSelectionOwner(XDisplay(), trayAtom) != None; }, kLineLimit))
            << "trayer did not take the system tray";
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        if (tray_.Pid() > 0) {
            tray_.Signal(SIGTERM);
            tray_.WaitExit(kLineLimit);
        }
    }

    // The descendants of `top` in tree order.
    std::vector<::Window> WindowsBelow(::Window top)
    {
        std::vector<::Window> windows;
        std::function<void(::Window)> visit = [&](::Window window) {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!::XQueryTree(XDisplay(), window, &root, &parent, &children, &count))
                return;
            for (unsigned i = 0; i < count; ++i) {
                windows.push_back(children[i]);
                visit(children[i]);
            }
            if (children)
                ::XFree(children);
        };
        visit(top);
        return windows;
    }

    // Every window on the display, the root's descendants in tree order.
    std::vector<::Window> AllWindows() { return WindowsBelow(DefaultRootWindow(XDisplay())); }

    std::string Title(::Window window)
    {
        char* name = nullptr;
        std::string title;
        if (::XFetchName(XDisplay(), window, &name) && name)
            title = name;
        if (name)
            ::XFree(name);
        return title;
    }

    // WM_CLASS as "instance/class".
    std::string Class(::Window window)
    {
        ::XClassHint hint{};
        std::string text;
        if (::XGetClassHint(XDisplay(), window, &hint)) {
            text = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
            ::XFree(hint.res_name);
            ::XFree(hint.res_class);
        }
        return text;
    }

    bool Viewable(::Window window)
    {
        ::XWindowAttributes attributes{};
        return ::XGetWindowAttributes(XDisplay(), window, &attributes) && attributes.map_state == IsViewable;
    }

    // The mapped windows of exactly that title (xdotool matches without case,
    // and the tray icon's window is called "daridadod2").
    std::vector<::Window> ViewableWindowsTitled(const std::string& title)
    {
        std::vector<::Window> found;
        for (::Window window : AllWindows())
            if (Title(window) == title && Viewable(window))
                found.push_back(window);
        return found;
    }

    std::vector<::Window> WindowsTitled(const std::string& title)
    {
        std::vector<::Window> found;
        for (::Window window : AllWindows())
            if (Title(window) == title)
                found.push_back(window);
        return found;
    }

    // The tray's panel, where trayer embeds the icons.
    std::optional<::Window> TrayPanel()
    {
        for (::Window window : AllWindows())
            if (Title(window) == "panel" && Class(window) == "panel/trayer")
                return window;
        return std::nullopt;
    }

    // The companion's window embedded in the tray's panel, once it is mapped there.
    std::optional<::Window> DockedTrayIcon()
    {
        const std::optional<::Window> panel = TrayPanel();
        if (!panel)
            return std::nullopt;
        const std::vector<::Window> inPanel = WindowsBelow(*panel);
        for (::Window window : inPanel)
            if (Class(window).starts_with(std::string(kCompanionClass) + "/") && Viewable(window))
                return window;
        return std::nullopt;
    }

    // The companion's open popup menu: a window of its own on the screen
    // that the window manager leaves alone, and not its tooltip.
    std::optional<::Window> OpenMenu()
    {
        const Atom typeAtom = ::XInternAtom(XDisplay(), "_NET_WM_WINDOW_TYPE", False);
        const Atom tooltip = ::XInternAtom(XDisplay(), "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!::XQueryTree(XDisplay(), DefaultRootWindow(XDisplay()), &root, &parent, &children, &count))
            return std::nullopt;
        std::optional<::Window> menu;
        for (unsigned i = 0; i < count && !menu; ++i) {
            const ::Window window = children[i];
            ::XWindowAttributes attributes{};
            if (!::XGetWindowAttributes(XDisplay(), window, &attributes) || attributes.map_state != IsViewable
                || !attributes.override_redirect || !Class(window).starts_with(std::string(kCompanionClass) + "/"))
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long typeCount = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            bool isTooltip = false;
            if (::XGetWindowProperty(XDisplay(), window, typeAtom, 0, 16, False, XA_ATOM, &type, &format, &typeCount,
                                     &after, &data)
                    == Success
                && data) {
                const auto* types = reinterpret_cast<const Atom*>(data);
                for (unsigned long t = 0; t < typeCount; ++t)
                    isTooltip = isTooltip || types[t] == tooltip;
            }
            if (data)
                ::XFree(data);
            if (!isTooltip)
                menu = window;
        }
        if (children)
            ::XFree(children);
        return menu;
    }

    // The window's place on the screen.
    QRect ScreenRect(::Window window)
    {
        ::XWindowAttributes attributes{};
        if (!::XGetWindowAttributes(XDisplay(), window, &attributes))
            return {};
        int x = 0;
        int y = 0;
        ::Window child = 0;
        ::XTranslateCoordinates(XDisplay(), window, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }

    // The top right corner of the screen, where the tray and its menu are.
    QImage ScreenshotOfTrayCorner(const std::string& name)
    {
        const ::Window root = DefaultRootWindow(XDisplay());
        const QRect screen = ScreenRect(root);
        return Screenshot(root, name, QRect(screen.width() - 320, 0, 320, 200));
    }

    // Answered once the companion's main thread has run everything queued
    // before it, the start's work included.
    void RoundTripThroughTheCompanion()
    {
        ASSERT_TRUE(companion.WriteLine("pairing-key cancel"));
        ASSERT_TRUE(companion.WaitForLineStartingWith("No pairing key to withdraw", kLineLimit));
    }

    // A phone on the local network, beyond a real link: the discovery
    // announcements are broadcast there.
    PeerNamespace network;

private:
    ChildProcess tray_;
};

TEST_F(DesktopShellTest, TrayStartShowsNoWindowButAnIconAndASecondStartShowsTheMainWindow)
{
    StartCompanion(false, {"/tray"});
    std::optional<::Window> icon;
    ASSERT_TRUE(WaitUntil([&] { return (icon = DockedTrayIcon()).has_value(); }, kLineLimit))
        << "no icon was docked in the tray";
    const QRect iconRect = ScreenRect(*icon);
    EXPECT_GE(iconRect.width(), 16);
    EXPECT_GE(iconRect.height(), 16);
    const QImage corner = ScreenshotOfTrayCorner("tray-x11");
    ASSERT_FALSE(corner.isNull());
    RoundTripThroughTheCompanion();
    EXPECT_TRUE(WindowsTitled(kMainWindowTitle).empty()) << "a start with /tray made the main window";

    ChildProcess second;
    ASSERT_TRUE(second.Start({BinaryPath("daridadod2")}, CompanionEnvironment()));
    const auto status = second.WaitExit(kLineLimit);
    ASSERT_TRUE(status) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "exit status " << *status;

    std::vector<::Window> shown;
    ASSERT_TRUE(WaitUntil([&] { return !(shown = ViewableWindowsTitled(kMainWindowTitle)).empty(); }, kLineLimit))
        << "the second start did not show the main window";
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(Class(shown[0]), std::string(kCompanionClass) + "/" + kCompanionClass)
        << "the window is the running companion's";
    const QImage picture = Screenshot(shown[0], "main-window-x11");
    EXPECT_EQ(picture.size(), QSize(kMainWindowWidth, kMainWindowHeight));
    // The first companion still runs and ends in order.
    StopCompanion();
}

TEST_F(DesktopShellTest, ExitFromTheTrayMenuEndsTheCompanionAfterItsDiscoveryClose)
{
    StartCompanion(false, {"/tray"});
    auto phone = std::make_unique<UdpPhone>();
    bool opened = false;
    network.Run([&] { opened = phone->Open(discoveryPort); });
    ASSERT_TRUE(opened) << "the phone cannot listen at the discovery port " << discoveryPort;

    std::optional<::Window> icon;
    ASSERT_TRUE(WaitUntil([&] { return (icon = DockedTrayIcon()).has_value(); }, kLineLimit))
        << "no icon was docked in the tray";
    const QRect iconRect = ScreenRect(*icon);
    std::ostringstream rightClick;
    rightClick << "mousemove --sync " << iconRect.center().x() << " " << iconRect.center().y() << " click 3";
    ASSERT_TRUE(XdotoolDone(rightClick.str()));

    std::optional<::Window> menu;
    ASSERT_TRUE(WaitUntil([&] { return (menu = OpenMenu()).has_value(); }, kLineLimit))
        << "a right click on the icon opened no menu";
    ScreenshotOfTrayCorner("tray-menu-x11");
    // Open, the language submenu, exit: the exit item is the last of three
    // rows of the same height.
    const QRect menuRect = ScreenRect(*menu);
    ASSERT_GE(menuRect.height(), 3 * 12) << "the menu has no room for its three items";
    std::ostringstream click;
    click << "mousemove --sync " << menuRect.center().x() << " " << menuRect.bottom() - menuRect.height() / 6
          << " click 1";
    ASSERT_TRUE(XdotoolDone(click.str()));

    std::optional<ReceivedDatagram> close;
    for (auto datagram = phone->Receive(static_cast<int>(kLineLimit.count())); datagram;
         datagram = phone->Receive(static_cast<int>(kLineLimit.count()))) {
        RemoteMessage message;
        if (message.Parse(datagram->text) && message.Command() == "close") {
            close = datagram;
            break;
        }
    }
    ASSERT_TRUE(close) << "the phones heard no \"close\"";
    EXPECT_EQ(close->sender.port, discoveryPort);
    const auto status = companion.WaitExit(kLineLimit);
    ASSERT_TRUE(status) << "the companion did not end after the tray's exit";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "exit status " << *status;
}

}  // namespace
}  // namespace DarIdadod::Test
