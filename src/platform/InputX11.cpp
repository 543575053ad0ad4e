#include "platform/InputBackend.h"

#include "platform/Input.h"
#include "platform/X11Connection.h"
#include "platform/X11Keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>

namespace DarIdadod::Platform {

namespace {

// X wheel clicks are buttons 4 (away from the user) and 5 (towards).
constexpr unsigned kWheelAway = 4;
constexpr unsigned kWheelTowards = 5;
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 3;

// Relative motion travels as 16-bit values in the XTest request; larger
// values would wrap round and move the pointer the wrong way.
constexpr int kMaxMotion = 32767;

// A wheel turn beyond this many detents in one event is cut short, so that
// one absurd value cannot keep the display busy for minutes.
constexpr long long kMaxDetentsPerEvent = 100;

void ClickButton(::Display* display, unsigned button)
{
    ::XTestFakeButtonEvent(display, button, True, CurrentTime);
    ::XTestFakeButtonEvent(display, button, False, CurrentTime);
}

class InputX11 final : public IInputBackend {
public:
    void Key(std::uint8_t vk, bool up) override
    {
        X11Connection x11;
        ::Display* display = x11.Get();
        if (!display)
            return;
        const KeySym keysym = KeysymOfVirtualKey(vk);
        const KeyCode keycode = keysym == NoSymbol ? 0 : ::XKeysymToKeycode(display, keysym);
        if (keycode == 0)
            return;
        ::XTestFakeKeyEvent(display, keycode, up ? False : True, CurrentTime);
        // Flushed at once: a key held back in the buffer would reach the
        // window late, after the user's own typing.
        ::XFlush(display);
    }

    void Mouse(std::uint32_t flags, int dx, int dy, int data) override
    {
        X11Connection x11;
        ::Display* display = x11.Get();
        if (!display)
            return;
        if ((flags & MOUSEEVENTF_MOVE) && (dx != 0 || dy != 0))
            ::XTestFakeRelativeMotionEvent(display, std::clamp(dx, -kMaxMotion, kMaxMotion),
                                           std::clamp(dy, -kMaxMotion, kMaxMotion), CurrentTime);
        if (flags & MOUSEEVENTF_WHEEL)
            TurnWheel(display, data);
        if (flags & MOUSEEVENTF_LEFTDOWN)
            ::XTestFakeButtonEvent(display, kLeftButton, True, CurrentTime);
        if (flags & MOUSEEVENTF_RIGHTDOWN)
            ::XTestFakeButtonEvent(display, kRightButton, True, CurrentTime);
        if (flags & MOUSEEVENTF_LEFTUP)
            ::XTestFakeButtonEvent(display, kLeftButton, False, CurrentTime);
        if (flags & MOUSEEVENTF_RIGHTUP)
            ::XTestFakeButtonEvent(display, kRightButton, False, CurrentTime);
        // Flushed at once: a touchpad stroke held back feels laggy.
        ::XFlush(display);
    }

    // The desktop's own clipboard holds the text.
    bool TakeClipboardText(const std::string&) override { return false; }

private:
    // Whole detents become clicks; the rest is kept, so that a phone that
    // scrolls slowly in small amounts still turns the wheel. Called with the
    // X connection held, which also guards wheelRest_.
    void TurnWheel(::Display* display, int data)
    {
        const long long total = wheelRest_ + data;
        long long detents = total / WHEEL_DELTA;
        wheelRest_ = static_cast<int>(total % WHEEL_DELTA);
        detents = std::clamp(detents, -kMaxDetentsPerEvent, kMaxDetentsPerEvent);
        const unsigned button = detents > 0 ? kWheelAway : kWheelTowards;
        for (long long i = 0; i < std::llabs(detents); ++i)
            ClickButton(display, button);
    }

    int wheelRest_ = 0;
};

}  // namespace

std::unique_ptr<IInputBackend> MakeInputX11()
{
    return std::make_unique<InputX11>();
}

bool X11ButtonsSwapped()
{
    X11Connection x11;
    ::Display* display = x11.Get();
    if (!display)
        return false;
    unsigned char map[32] = {};
    const int buttons = ::XGetPointerMapping(display, map, sizeof map);
    return buttons >= 3 && map[0] == kRightButton && map[2] == kLeftButton;
}

}  // namespace DarIdadod::Platform
