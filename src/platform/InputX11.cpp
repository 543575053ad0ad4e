#include "platform/InputBackend.h"

#include "platform/X11Connection.h"
#include "platform/X11Keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace DarIdadod::Platform {

namespace {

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
};

}  // namespace

std::unique_ptr<IInputBackend> MakeInputX11()
{
    return std::make_unique<InputX11>();
}

}  // namespace DarIdadod::Platform
