// What the companion tells the user about synthesised input on this desktop.

#include "platform/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace DarIdadod::Test {
namespace {

// Each case overwrites both variables, then expects DesktopLimitation to give its line. Only the
// cases with a non-empty WAYLAND_DISPLAY expect a line, and which of the two depends on whether
// DISPLAY is non-empty too.
TEST(InputTest, WaylandDesktopsAreNamedOnce)
{
    const struct {
        const char* display;
        const char* wayland;
        std::string line;
    } cases[] = {
        {"", "", ""},
        {":0", "", ""},
        {":0", "wayland-0", "Wayland desktop: mouse and keyboard from the phone reach only X11 (XWayland) windows"},
        {"", "wayland-0", "Wayland desktop without X11: mouse and keyboard from the phone cannot be injected"},
    };
    // Both variables are set on every pass, so no case sees the previous one's values. They are
    // removed after the loop so later tests start without them.
    for (const auto& test : cases) {
        ::setenv("DISPLAY", test.display, 1);
        ::setenv("WAYLAND_DISPLAY", test.wayland, 1);
        EXPECT_EQ(Platform::Input::DesktopLimitation(), test.line)
            << "DISPLAY=" << test.display << " WAYLAND_DISPLAY=" << test.wayland;
    }
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
}  // namespace DarIdadod::Test
