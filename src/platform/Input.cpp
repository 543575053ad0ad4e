#include "platform/Input.h"

#include "platform/InputBackend.h"
#include "platform/VirtualKeys.h"

#include <cstdlib>

namespace DarIdadod::Platform {

IInputBackend& InputBackend()
{
    static const std::unique_ptr<IInputBackend> backend = [] {
        const char* log = std::getenv("DARIDADOD2_INPUT_LOG");
        return (log && *log) ? MakeInputRecorder(log) : MakeInputX11();
    }();
    return *backend;
}

namespace Input {

namespace {

bool Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

void KeybdEvent(std::uint8_t vk, std::uint32_t flags)
{
    InputBackend().Key(vk, (flags & KEYEVENTF_KEYUP) != 0);
}

void MouseEvent(std::uint32_t flags, int dx, int dy, int data)
{
    InputBackend().Mouse(flags, dx, dy, data);
}

bool ButtonsSwapped()
{
    return X11ButtonsSwapped();
}

std::string DesktopLimitation()
{
    if (!Named("WAYLAND_DISPLAY"))
        return {};
    // Wayland lets no client synthesise input for others; only the X11
    // windows that XWayland shows take it.
    if (!Named("DISPLAY"))
        return "Wayland desktop without X11: mouse and keyboard from the phone cannot be injected";
    return "Wayland desktop: mouse and keyboard from the phone reach only X11 (XWayland) windows";
}

}  // namespace Input

}  // namespace DarIdadod::Platform
