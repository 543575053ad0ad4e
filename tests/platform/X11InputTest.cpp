// Under a real X server (Xvfb, owned by scripts/test.sh): what the XTest
// backend synthesises reaches the pointer and a small window of the test's
// own, and the phone's paste lands on the X clipboard.

#include "platform/Input.h"
#include "platform/MainThread.h"
#include "platform/VirtualKeys.h"
#include "platform/X11Keys.h"
#include "services/MouseKeyboard.h"
#include "session/RemoteMessage.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace DarIdadod::Test {
namespace {

using namespace Platform;

// What the test window saw: presses and releases, in order.
struct WindowEvent {
    int type;          // ButtonPress, ButtonRelease, KeyPress, KeyRelease
    unsigned detail;   // button, or the virtual key of the keysym
    bool operator==(const WindowEvent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowEvent& event)
{
    return out << "{type " << event.type << ", " << event.detail << "}";
}

class X11InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "needs an X display (scripts/test.sh runs this suite under Xvfb)";
        ::unsetenv("DARIDADOD2_INPUT_LOG");
        display_ = ::XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        root_ = DefaultRootWindow(display_);
        SavePointerSettings();
        // Acceleration off, so that a move is exactly the requested distance.
        ::XChangePointerControl(display_, True, True, 1, 1, 1);
        OpenWindow();
    }

    void TearDown() override
    {
        if (!display_)
            return;
        ::XSetPointerMapping(display_, savedMap_.data(), static_cast<int>(savedMap_.size()));
        ::XChangePointerControl(display_, True, True, accel_.first, accel_.second, threshold_);
        ::XDestroyWindow(display_, window_);
        ::XCloseDisplay(display_);
    }

    void SavePointerSettings()
    {
        unsigned char map[32];
        const int count = ::XGetPointerMapping(display_, map, sizeof map);
        savedMap_.assign(map, map + count);
        ::XGetPointerControl(display_, &accel_.first, &accel_.second, &threshold_);
    }

    // A 200x200 window at the top left, mapped, focused, with the pointer on it.
    void OpenWindow()
    {
        window_ = ::XCreateSimpleWindow(display_, root_, 0, 0, 200, 200, 0, 0, 0);
        ::XSelectInput(display_, window_,
                       ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        ::XMapRaised(display_, window_);
        XEvent event;
        ::XWindowEvent(display_, window_, StructureNotifyMask, &event);  // blocks until mapped
        while (event.type != MapNotify)
            ::XWindowEvent(display_, window_, StructureNotifyMask, &event);
        ::XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        ::XWarpPointer(display_, None, root_, 0, 0, 0, 0, 100, 100);
        ::XSync(display_, False);
    }

    std::pair<int, int> PointerPosition()
    {
        ::Window rootReturn, child;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned mask = 0;
        ::XQueryPointer(display_, root_, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask);
        return {x, y};
    }

    // Waits until `count` presses and releases arrived (or the limit passed).
    std::vector<WindowEvent> TakeEvents(std::size_t count)
    {
        std::vector<WindowEvent> events;
        WaitUntil([&] {
            while (::XPending(display_) > 0) {
                XEvent event;
                ::XNextEvent(display_, &event);
                if (event.type == ButtonPress || event.type == ButtonRelease)
                    events.push_back({event.type, event.xbutton.button});
                else if (event.type == KeyPress || event.type == KeyRelease)
                    events.push_back({event.type, VirtualKeyOfKeysym(::XLookupKeysym(&event.xkey, 0))});
            }
            return events.size() >= count;
        });
        return events;
    }

    void SwapButtons()
    {
        std::vector<unsigned char> map = savedMap_;
        ASSERT_GE(map.size(), 3u);
        std::swap(map[0], map[2]);
        ASSERT_EQ(::XSetPointerMapping(display_, map.data(), static_cast<int>(map.size())), MappingSuccess);
        ::XSync(display_, False);
    }

    static void Deliver(const std::string& json)
    {
        Controller::RemoteMessage message;
        ASSERT_TRUE(message.Parse(json));
        if (message.Command() == "mouse")
            Services::HandleMouse(message);
        else
            Services::HandleKeyboard(message);
    }

    TempHome home;
    ::Display* display_ = nullptr;
    ::Window root_ = 0;
    ::Window window_ = 0;
    std::vector<unsigned char> savedMap_;
    std::pair<int, int> accel_{2, 1};
    int threshold_ = 4;
};

TEST_F(X11InputTest, MoveShiftsThePointerByTheRequestedAmount)
{
    Input::MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_WHEEL, 25, -10, 0);
    EXPECT_TRUE(WaitUntil([&] { return PointerPosition() == std::pair{125, 90}; }))
        << "pointer at " << PointerPosition().first << "," << PointerPosition().second;
    // Beyond what the request can carry: clamped, never wrapped round.
    Input::MouseEvent(MOUSEEVENTF_MOVE, -100000, 100000, 0);
    EXPECT_TRUE(WaitUntil([&] { return PointerPosition().first == 0 && PointerPosition().second > 90; }))
        << "pointer at " << PointerPosition().first << "," << PointerPosition().second;
}

TEST_F(X11InputTest, ButtonsAndWheelDetentsReachTheWindow)
{
    Input::MouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
    Input::MouseEvent(MOUSEEVENTF_LEFTUP, 0, 0, 0);
    Input::MouseEvent(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0, 0);
    // Two half detents make one click away from the user; -240 two towards.
    Input::MouseEvent(MOUSEEVENTF_WHEEL, 0, 0, 60);
    Input::MouseEvent(MOUSEEVENTF_WHEEL, 0, 0, 60);
    Input::MouseEvent(MOUSEEVENTF_WHEEL, 0, 0, -240);
    const std::vector<WindowEvent> expected{
        {ButtonPress, 1}, {ButtonRelease, 1}, {ButtonPress, 3}, {ButtonRelease, 3}, {ButtonPress, 4},
        {ButtonRelease, 4}, {ButtonPress, 5}, {ButtonRelease, 5}, {ButtonPress, 5}, {ButtonRelease, 5},
    };
    EXPECT_EQ(TakeEvents(expected.size()), expected);
}

TEST_F(X11InputTest, SwappedButtonsAreReadFromThePointerMapping)
{
    EXPECT_FALSE(Input::ButtonsSwapped());
    SwapButtons();
    EXPECT_TRUE(Input::ButtonsSwapped());
    // "lclick" is the primary button: the physical right one, which the
    // swapped mapping hands to windows as button 1.
    Deliver(R"({"cmd":"mouse","param":{"action":"click","lclick":"y"}})");
    Deliver(R"({"cmd":"mouse","param":{"action":"click","rclick":"y"}})");
    const std::vector<WindowEvent> expected{
        {ButtonPress, 1}, {ButtonRelease, 1}, {ButtonPress, 3}, {ButtonRelease, 3}};
    EXPECT_EQ(TakeEvents(expected.size()), expected);
}

TEST_F(X11InputTest, EveryKeyTheCompanionPressesReachesTheFocusedWindow)
{
    const std::uint8_t keys[] = {VK_RETURN, VK_SPACE, VK_DELETE, VK_CONTROL, VK_SHIFT, VK_MENU, VK_LEFT,
                                 VK_UP,     VK_RIGHT, VK_DOWN,   VK_PRIOR,   VK_NEXT,  'A',     'V',
                                 'Z',       '0',      '9'};
    std::vector<WindowEvent> expected;
    for (const std::uint8_t vk : keys) {
        Input::KeybdEvent(vk, 0);
        Input::KeybdEvent(vk, KEYEVENTF_KEYUP);
        expected.push_back({KeyPress, vk});
        expected.push_back({KeyRelease, vk});
    }
    EXPECT_EQ(TakeEvents(expected.size()), expected);
}

// The clipboard belongs to a GUI application; this one runs on the test
// display and answers clipboard requests while the test pumps its events.
QGuiApplication& DisplayApplication()
{
    static int argc = 1;
    static char name[] = "daridadod2-test";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> application = [] {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        auto made = std::make_unique<QGuiApplication>(argc, argv);
        MainThread::Attach();
        return made;
    }();
    return *application;
}

TEST_F(X11InputTest, PastedTextIsOnTheXClipboardAndTheWindowGetsCtrlV)
{
    DisplayApplication();
    Deliver(R"({"cmd":"keyboard","param":{"action":"pastetext","text":"a\nb \uC548"}})");
    const std::vector<WindowEvent> ctrlV{
        {KeyPress, VK_CONTROL}, {KeyPress, 'V'}, {KeyRelease, 'V'}, {KeyRelease, VK_CONTROL}};
    EXPECT_EQ(TakeEvents(ctrlV.size()), ctrlV);

    // Ask for the clipboard as another program would.
    const Atom clipboard = ::XInternAtom(display_, "CLIPBOARD", False);
    const Atom utf8 = ::XInternAtom(display_, "UTF8_STRING", False);
    const Atom property = ::XInternAtom(display_, "DARIDADOD2_TEST_PASTE", False);
    ::XConvertSelection(display_, clipboard, utf8, property, window_, CurrentTime);
    ::XFlush(display_);
    std::string pasted;
    bool answered = false;
    EXPECT_TRUE(PumpUntil([&] {
        XEvent event;
        while (!answered && ::XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
            answered = true;
            if (event.xselection.property == None)
                break;
            Atom type;
            int format;
            unsigned long items, rest;
            unsigned char* data = nullptr;
            ::XGetWindowProperty(display_, window_, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                 &items, &rest, &data);
            if (data) {
                pasted.assign(reinterpret_cast<char*>(data), items);
                ::XFree(data);
            }
        }
        return answered;
    })) << "nobody answered for the clipboard";
    EXPECT_EQ(pasted, "a\r\nb \xEC\x95\x88");
}

}  // namespace
}  // namespace DarIdadod::Test
