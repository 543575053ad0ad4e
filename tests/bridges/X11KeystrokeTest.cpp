// Under a real X server (Xvfb): the foreground rule brings the stand-in
// player's window forward and the keys synthesised with XTest reach it.

#include "bridges/PlayerKeys.h"
#include "platform/Desktop.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowChannel.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace DarIdadod::Test {
namespace {

using namespace AppController;

// Each test owns a TempHome whose environment is passed to every player it starts, and skips
// itself when no X display is available.
class X11KeystrokeTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        // A DISPLAY that is unset and one set to an empty string are both treated as no display,
        // and GTEST_SKIP in SetUp skips the test body.
        if (!display || !*display)
            GTEST_SKIP() << "needs an X display (scripts/test.sh runs this suite under Xvfb)";
        ::unsetenv("DARIDADOD2_INPUT_LOG");
    }

    // A stand-in player on the display; its window handle.
    Platform::WindowHandle StartPlayer(ChildProcess& player, const std::string& kind)
    {
        // EXPECT rather than ASSERT is used because ASSERT cannot stand in a function that returns
        // a value, so a failed start falls through and yields an empty handle.
        EXPECT_TRUE(player.Start({BinaryPath("daridadod2-player"), "--kind", kind}, home.Environment()));
        const auto ready = player.WaitForLineStartingWith("daridadod2-player ready: ", kEventLimit);
        EXPECT_TRUE(ready);
        const std::size_t at = ready ? ready->find("window ") : std::string::npos;
        // Takes the text between "window " (7 characters) and the next comma: a ready line holding
        // "window W, ..." yields "W". With no ready line, or no "window " in it, the handle is
        // empty.
        return at == std::string::npos ? "" : ready->substr(at + 7, ready->find(',', at) - at - 7);
    }

    // The player's own window is mapped once the server has it; until then it
    // cannot take the focus.
    static bool BecomesForeground(const Platform::WindowHandle& window)
    {
        // The pid is looked up once. The activation is repeated on every poll, and success means
        // the foreground process is the one owning the window.
        const std::uint32_t pid = Platform::WindowProcessId(window);
        return WaitUntil([&] {
            ActivatePlayerWindow(window);
            return Platform::Desktop::ForegroundProcessId() == pid;
        });
    }

    TempHome home;
};

TEST_F(X11KeystrokeTest, ForegroundFollowsTheActivatedPlayer)
{
    ChildProcess video;
    ChildProcess audio;
    // The two players use different kinds, so switching the foreground is checked between separate
    // processes in both directions.
    const auto videoWindow = StartPlayer(video, "video64");
    const auto audioWindow = StartPlayer(audio, "audio");
    ASSERT_TRUE(BecomesForeground(videoWindow));
    ASSERT_TRUE(BecomesForeground(audioWindow)) << "the audio player did not take the foreground";
    ASSERT_TRUE(BecomesForeground(videoWindow)) << "the video player did not get it back";

    const auto rect = Platform::Desktop::ProcessWindowRect(static_cast<std::uint32_t>(video.Pid()));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->Width(), 480);
    EXPECT_EQ(rect->Height(), 270);
    const auto monitors = Platform::Desktop::Monitors();
    ASSERT_FALSE(monitors.empty());
    // The video window's right edge must lie within the width of the first monitor.
    EXPECT_GE(monitors[0].Width(), rect->right);
    EXPECT_TRUE(Platform::Desktop::BringProcessWindowToFront(static_cast<std::uint32_t>(video.Pid())));
}

TEST_F(X11KeystrokeTest, CtrlShortcutReachesThePlayerInOrder)
{
    ChildProcess video;
    const auto window = StartPlayer(video, "video64");
    ASSERT_TRUE(BecomesForeground(window));
    PressCtrlKey(window, 'I');
    PressKeyChord(window, 'B', Platform::VK_CONTROL, Platform::VK_MENU, Platform::VK_SHIFT);
    const std::vector<std::string> expected{
        "key 0x11 down", "key 0x49 down", "key 0x49 up", "key 0x11 up",
        "key 0x11 down", "key 0x12 down", "key 0x10 down", "key 0x42 down",
        "key 0x42 up",   "key 0x10 up",   "key 0x12 up",   "key 0x11 up",
    };
    std::vector<std::string> received;
    // Lines are read one at a time until as many have arrived as expected. A timeout fails and
    // reports how many did arrive.
    while (received.size() < expected.size()) {
        const auto line = video.WaitForLineStartingWith("key ", kEventLimit);
        ASSERT_TRUE(line) << "the player got only " << received.size() << " key events";
        received.push_back(*line);
    }
    EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace DarIdadod::Test
