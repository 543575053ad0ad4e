// Under a real X server (Xvfb): the shortcuts the bridges press reach mpv's
// window through the bindings the mpv player ships, and the window is moved
// where the companion asks.

#include "bridges/PlayerKeys.h"
#include "platform/Desktop.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowChannel.h"
#include "support/ChildProcess.h"
#include "support/MpvTestSupport.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace DarIdadod::Test {
namespace {

using namespace AppController;
using namespace Platform;

TEST(MpvKeysX11Test, BridgeShortcutsActOnMpvAndItsWindowMoves)
{
    // The test is skipped, not failed, when there is no X display or a needed tool is missing.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this suite under Xvfb)";
    if (const std::string missing = MissingMpvTools(); !missing.empty())
        GTEST_SKIP() << missing;
    ::unsetenv("DARIDADOD2_INPUT_LOG");
    TempHome home;
    const std::string clip = home.File("clip.mp4");
    // A 120-second clip at 10 frames per second keeps playback running through every key press
    // below.
    ASSERT_TRUE(MakeMedia(home, "-f lavfi -i testsrc=duration=120:size=160x120:rate=10 -c:v mpeg4", clip));
    WriteTextFile(home.File("list.pls"), "[playlist]\nFile1=" + clip + "\n");
    // mpv gets this path as its IPC server, so MpvObserver can read properties such as speed and
    // volume straight from mpv.
    const std::string observer = home.File("mpv-observer");

    ChildProcess player;
    ASSERT_TRUE(player.Start({BinaryPath("daridadod2-player"), "--kind", "video64", "--backend", "mpv",
                              "--mpv-option=--vo=x11", "--mpv-option=--ao=null",
                              "--mpv-option=--input-ipc-server=" + observer, home.File("list.pls")},
                             home.Environment()));
    const auto ready = player.WaitForLineStartingWith("daridadod2-player ready: ", std::chrono::seconds(30));
    ASSERT_TRUE(ready) << "the player did not start";
    const std::size_t at = ready->find("window ");
    // The handle is the text after "window " up to the next comma. For "window abc,", at+7 points
    // at 'a', the comma sits at at+10, and the length is 10-7=3, which gives "abc".
    const WindowHandle window = ready->substr(at + 7, ready->find(',', at) - at - 7);
    const std::uint32_t mpvPid = WindowProcessId(window);
    // The window must belong to the mpv child process. If it belonged to the player program that
    // started mpv, key and move checks would aim at the wrong process.
    ASSERT_NE(mpvPid, static_cast<std::uint32_t>(player.Pid())) << "the window must name mpv's process";
    MpvObserver mpv;
    ASSERT_TRUE(mpv.Connect(observer));
    // A numeric time-pos shows that playback has begun, so mpv can now take keys.
    ASSERT_TRUE(mpv.WaitFor("time-pos", [](const Json::Value& at) { return at.isNumeric(); }));
    // Activation is retried inside WaitUntil until the desktop reports mpv's process in front.
    ASSERT_TRUE(WaitUntil([&] {
        ActivatePlayerWindow(window);
        return Desktop::ForegroundProcessId() == mpvPid;
    })) << "mpv's window never took the foreground";

    // Speeds such as 1.1 are fractions in floating point, so each property is compared within 0.01
    // instead of exactly.
    const auto near = [](double wanted) {
        return [wanted](const Json::Value& value) { return value.isNumeric() && std::fabs(value.asDouble() - wanted) < 0.01; };
    };
    // The cases run in order and each builds on the one before. C takes speed from 1.0 to 1.1, Z
    // brings it back to 1.0, and X lowers it to 0.9. Sub-delay goes to 0.5 and back to 0. Volume
    // goes down to 90 and up to 100 again.
    const struct {
        const char* label;
        std::function<void()> press;
        const char* property;
        std::function<bool(const Json::Value&)> expected;
    } cases[] = {
        {"C: faster", [&] { PressKey(window, 'C'); }, "speed", near(1.1)},
        {"Z: normal speed", [&] { PressKey(window, 'Z'); }, "speed", near(1.0)},
        {"X: slower", [&] { PressKey(window, 'X'); }, "speed", near(0.9)},
        {"Alt+Page Down: subtitles later", [&] { PressKeyChord(window, VK_NEXT, VK_MENU); }, "sub-delay", near(0.5)},
        {"Alt+Page Up: subtitles earlier", [&] { PressKeyChord(window, VK_PRIOR, VK_MENU); }, "sub-delay", near(0.0)},
        {"Down: quieter", [&] { PressKey(window, VK_DOWN); }, "volume", near(90)},
        {"Up: louder", [&] { PressKey(window, VK_UP); }, "volume", near(100)},
        {"Enter: pause", [&] { PressKey(window, VK_RETURN); }, "pause", [](const Json::Value& v) { return v == true; }},
    };
    // After each press the loop waits for the property to change. A failure prints mpv's current
    // value.
    for (const auto& c : cases) {
        c.press();
        EXPECT_TRUE(mpv.WaitFor(c.property, c.expected)) << c.label << ": mpv's " << c.property << " is "
                                                         << mpv.Value(c.property).toStyledString();
    }

    const Rect wanted{100, 50, 500, 350};
    ASSERT_TRUE(Desktop::MoveProcessWindow(mpvPid, wanted));
    // The move happens asynchronously, so the rectangle is polled until it matches.
    EXPECT_TRUE(WaitUntil([&] { return Desktop::ProcessWindowRect(mpvPid) == wanted; }))
        << "the window is not where it was sent";
}

}  // namespace
}  // namespace DarIdadod::Test
