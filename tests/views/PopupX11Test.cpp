// Under a real X server (Xvfb, owned by scripts/test.sh): a popup is found by
// desktop tools under its window name, and a body drag moves it even where
// no window manager takes the move over.

#include "views/framework/DarIdadodWnd.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace DarIdadod::View {
namespace {

namespace Support = DarIdadod::Test;

// Paints its whole client area white and returns true, so the popup has real contents to expose
// and grab.
class WhitePopup : public IDarIdadodWnd {
public:
    bool DrawView(QPainter& painter, const QRect& client) override
    {
        painter.fillRect(client, Qt::white);
        return true;
    }
};

// The top-level X window whose name is `title`, if one is mapped.
std::optional<::Window> FindByName(::Display* display, const std::string& title)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    // XQueryTree lists only the root window's direct children, and only those are searched.
    unsigned count = 0;
    if (!::XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return std::nullopt;
    }
    std::optional<::Window> found;
    // Stops at the first child whose name matches; each fetched name is freed whether or not it
    // matched.
    for (unsigned index = 0; index < count && !found; ++index) {
        char* name = nullptr;
        if (::XFetchName(display, children[index], &name) && name != nullptr) {
            if (title == name) {
                found = children[index];
            }
            ::XFree(name);
        }
    }
    // The child list from XQueryTree is freed after the search.
    if (children != nullptr) {
        ::XFree(children);
    }
    return found;
}

class PopupX11Test : public ::testing::Test {
protected:
    // Skips when DISPLAY is unset or empty. Otherwise it makes a temporary home and the widget
    // application, then opens a second Xlib connection used to find windows and fake input.
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            GTEST_SKIP() << "needs an X display (scripts/test.sh runs this suite under Xvfb)";
        }
        home_ = std::make_unique<Support::TempHome>();
        // Without a session bus, a widget application on X11 has D-Bus launch
        // one for the display, which outlives the test; keep to ourselves.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        display_ = ::XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }

    // Closes the extra connection first, then takes down the application and the temporary home,
    // the reverse of SetUp.
    void TearDown() override
    {
        if (display_ != nullptr) {
            ::XCloseDisplay(display_);
        }
        application_.reset();
        home_.reset();
    }

    // Screen -1 asks XTest for the current screen; the flush sends the motion at once rather than
    // when the buffer fills.
    void Pointer(QPoint at)
    {
        ::XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        ::XFlush(display_);
    }
    // Button 1 is the primary button; the flush delivers the press or release before the test
    // waits.
    void Button(bool down)
    {
        ::XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        ::XFlush(display_);
    }

    ::Display* display_ = nullptr;

private:
    // Qt needs argc and argv to outlive the application; argv ends with a null entry.
    int argc_ = 1;
    char name_[24] = "views-popup-x11-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<Support::TempHome> home_;
    std::unique_ptr<QApplication> application_;
};

TEST_F(PopupX11Test, DesktopToolsFindThePopupByItsWindowName)
{
    auto popup = MakeView<WhitePopup>();
    ASSERT_TRUE(popup->CreatePopup(QStringLiteral("DarIdadod Auth Code Wnd"), QSize(500, 440), true));
    popup->show();
    EXPECT_TRUE(Support::PumpUntil([&] { return FindByName(display_, "DarIdadod Auth Code Wnd").has_value(); }))
        << "no X window carries the popup's name";
}

// The test waits for the window to be named and exposed before pressing, and pumps 50 ms after
// moving the pointer so the press lands on the popup. Moving the pointer by (40, 25) must move the
// popup by exactly that amount.
TEST_F(PopupX11Test, BodyDragMovesThePopupWithoutAWindowManager)
{
    auto popup = MakeView<WhitePopup>();
    ASSERT_TRUE(popup->CreatePopup(QStringLiteral("DarIdadod Tutorial Wnd"), QSize(600, 565), true));
    popup->SetDragByBody(true);
    popup->show();
    ASSERT_TRUE(Support::PumpUntil([&] { return FindByName(display_, "DarIdadod Tutorial Wnd").has_value(); }));
    ASSERT_TRUE(Support::PumpUntil([&] { return popup->windowHandle()->isExposed(); }));
    const QPoint start = popup->pos();

    const QPoint grip = popup->mapToGlobal(QPoint(300, 300));
    Pointer(grip);
    Support::PumpFor(std::chrono::milliseconds(50));
    Button(true);
    ASSERT_TRUE(Support::PumpUntil([&] { return popup->IsDraggingWindow(); })) << "the press started no drag";
    Pointer(grip + QPoint(40, 25));
    EXPECT_TRUE(Support::PumpUntil([&] { return popup->pos() == start + QPoint(40, 25); }))
        << "the popup stayed at " << popup->pos().x() << "," << popup->pos().y();
    Button(false);
    EXPECT_TRUE(Support::PumpUntil([&] { return !popup->IsDraggingWindow(); })) << "the release ended no drag";
}

}  // namespace
}  // namespace DarIdadod::View
