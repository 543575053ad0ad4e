// The presence poll against the real stand-in player: started by "run",
// seen once a second, closed by "run" again.

#include "BridgeTestSupport.h"

#include "bridges/KivA2Controller.h"
#include "bridges/KivP2Controller.h"
#include "bridges/PhonePlatform.h"
#include "platform/WindowChannel.h"
#include "session/RemoteMessage.h"
#include "support/EventLoop.h"
#include "support/PlayerProcesses.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace DarIdadod::Test {
namespace {

using namespace AppController;
using namespace std::chrono_literals;

class PresenceTest : public testing::Test {
protected:
    void TearDown() override
    {
        EndWindowOwners();
        SetPhonePlatform(kPhoneNone);
    }

    // A phone command, run as the session's receive thread runs it (a start
    // blocks its caller for up to 3 s), while the main thread serves the bridges.
    int RunCommand(IAppController& bridge, const std::string& command)
    {
        return RunOnReceiveThread([&] { return bridge.DoCommand(command, std::nullopt); });
    }

    static std::string PlayState(const std::string& json)
    {
        Controller::RemoteMessage message;
        message.Parse(json);
        return message.GetParam("playstate").value_or("");
    }

    const bool loopReady = (EnsureEventLoop(), ::unsetenv("DISPLAY"), true);
    TempHome home;
    RecordingEventHandler handler;
};

TEST_F(PresenceTest, RunStartsThePlayerAndRunAgainClosesIt)
{
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "video32"));
    SetPhonePlatform(kPhoneIos);
    CKivP2Controller video(&handler);
    video.mobileConnected = 1;
    ASSERT_TRUE(video.StartMonitor());
    EXPECT_EQ(handler.monitorRunning, std::vector<bool>{false});

    EXPECT_EQ(RunCommand(video, "run"), 0);
    ASSERT_TRUE(PumpUntil([&] { return handler.started == 1; })) << "the started player was never seen";
    const Platform::WindowHandle window = Platform::FindWindowByClass("KivPlayerPlus32_2.x");
    ASSERT_FALSE(window.empty());
    const auto arguments = ProcessArguments(static_cast<int>(Platform::WindowProcessId(window)));
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "/fullscreen"), arguments.end());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "/daridadod2_ios"), arguments.end())
        << "the player was not told that an iPhone started it";

    // Once a second while it runs, its state reaches the phone.
    ASSERT_TRUE(PumpUntil([&] { return handler.MessagesWithCommand("state").size() >= 2; }));
    EXPECT_EQ(PlayState(handler.MessagesWithCommand("state").front()), "stop");

    EXPECT_EQ(RunCommand(video, "run"), 0);
    ASSERT_TRUE(PumpUntil([&] { return handler.closed == 1; })) << "the closed player was never missed";
    EXPECT_FALSE(Platform::IsWindow(window));
    EXPECT_EQ(handler.started, 1);
    video.StopMonitor();
}

TEST_F(PresenceTest, RunWithoutAPlayerStartsNothing)
{
    CKivA2Controller audio(&handler);
    ASSERT_TRUE(audio.StartMonitor());
    EXPECT_EQ(RunCommand(audio, "run"), 0);
    PumpFor(1500ms);
    EXPECT_EQ(handler.started, 0);
    EXPECT_EQ(Platform::FindWindowByClass("KivAudio1.x"), "");
}

TEST_F(PresenceTest, PlayerThatNeverAnswersDoesNotStopThePoll)
{
    // A main window that takes connections and never reads them.
    const std::string path = Platform::WindowFolder() + "/KivAudio1.x@" + std::to_string(::getpid()) + ".900";
    int stuck = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(stuck, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(stuck, 64), 0);

    CKivA2Controller audio(&handler);
    ASSERT_TRUE(audio.StartMonitor());
    EXPECT_EQ(handler.started, 1);
    // Each state request is given up after the channel's limit; the poll goes on
    // and notices when the window goes away.
    PumpFor(1500ms);
    ::close(stuck);
    ::unlink(path.c_str());
    ASSERT_TRUE(PumpUntil([&] { return handler.closed == 1; }, 20s));
    EXPECT_TRUE(handler.messages.empty());
}

}  // namespace
}  // namespace DarIdadod::Test
