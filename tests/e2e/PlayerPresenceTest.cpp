// The road of "run" with the real companion, the stand-in player and a
// phone, in a private network namespace: the phone starts and closes the
// player and hears of every change.

#include "CompanionFixture.h"

#include "platform/WindowChannel.h"
#include "support/PlayerProcesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

class PlayerPresenceTest : public CompanionFixture {
protected:
    void TearDown() override
    {
        CompanionFixture::TearDown();
        EndWindowOwners();
    }

    static bool SendCommand(TestPhone& phone, const std::string& command, const std::string& targetapp)
    {
        RemoteMessage message;
        message.SetCommand(command);
        message.SetField("targetapp", targetapp);
        return phone.SendText(message.Serialize());
    }

    // Reads messages until one matches; the ones before it are kept in `seen`.
    static RemoteMessage ReadUntil(TestPhone& phone, const std::string& command, const std::string& targetapp,
                                   std::vector<RemoteMessage>* seen = nullptr)
    {
        // One limit for the whole wait: a running player reports its state
        // every second, so waiting for silence would never end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            RemoteMessage message = ReadMessage(phone);
            if (message.Command().empty() || std::chrono::steady_clock::now() >= deadline)
                return {};
            if (message.Command() == command && message.GetField("targetapp").value_or("") == targetapp)
                return message;
            if (seen)
                seen->push_back(message);
        }
    }

    static std::string Param(const RemoteMessage& message, const std::string& name)
    {
        return message.GetParam(name).value_or("(none)");
    }
};

TEST_F(PlayerPresenceTest, RunStartsThePlayerItsStateFlowsAndRunAgainClosesIt)
{
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "video64", "2, 3, 5, 5258"));
    StartCompanion();
    RemoteMessage admitted;
    auto phone = PairedPhone(PhoneIdentity{}, &admitted);
    EXPECT_EQ(admitted.GetField("kivplayerinstalled"), "1");
    EXPECT_EQ(admitted.GetField("kivplayerlaunchedver"), "2.3.5");
    EXPECT_EQ(admitted.GetField("kivaudioinstalled"), "0");

    // At session start the phone learns both players' presence.
    EXPECT_EQ(Param(ReadUntil(*phone, "state", "kivplayer"), "playstate"), "close");
    const RemoteMessage videoOff = ReadUntil(*phone, "run", "kivplayer");
    EXPECT_EQ(Param(videoOff, "state"), "off");
    EXPECT_EQ(videoOff.GetField("requiredver"), "2.3.3");
    EXPECT_EQ(videoOff.GetField("launchedver"), "2.3.5");
    EXPECT_EQ(Param(ReadUntil(*phone, "run", "kivaudio"), "state"), "notinstalled");

    ASSERT_TRUE(SendCommand(*phone, "run", "kivplayer"));
    const RemoteMessage on = ReadUntil(*phone, "run", "kivplayer");
    ASSERT_EQ(Param(on, "state"), "on") << on.Serialize();
    EXPECT_EQ(on.GetField("launchedver"), "2.3.5");
    const Platform::WindowHandle window = Platform::FindWindowByClass("KivPlayerPlus64_2.x");
    ASSERT_FALSE(window.empty()) << "no player window although the phone was told it runs";
    const auto arguments = ProcessArguments(static_cast<int>(Platform::WindowProcessId(window)));
    for (const char* expected : {"/fullscreen", "/daridadod2_android"})
        EXPECT_NE(std::find(arguments.begin(), arguments.end(), expected), arguments.end()) << expected;

    // The running player's state reaches the phone once a second.
    for (int i = 0; i < 2; ++i) {
        const RemoteMessage state = ReadUntil(*phone, "state", "kivplayer");
        EXPECT_EQ(Param(state, "playstate"), "stop") << state.Serialize();
    }

    ASSERT_TRUE(SendCommand(*phone, "run", "kivplayer"));
    RemoteMessage state;
    do {
        state = ReadUntil(*phone, "state", "kivplayer");
    } while (!state.Command().empty() && Param(state, "playstate") != "close");
    ASSERT_EQ(Param(state, "playstate"), "close") << "the phone never heard that the player closed";
    EXPECT_EQ(Param(ReadUntil(*phone, "run", "kivplayer"), "state"), "off");
    EXPECT_FALSE(Platform::IsWindow(window));
}

TEST_F(PlayerPresenceTest, RunWithoutAPlayerStartsNothing)
{
    StartCompanion();
    auto phone = PairedPhone(PhoneIdentity{"phone-udid-2", "Other Phone", "ios", "1.6"});
    EXPECT_EQ(Param(ReadUntil(*phone, "run", "kivplayer"), "state"), "notinstalled");
    EXPECT_EQ(Param(ReadUntil(*phone, "run", "kivaudio"), "state"), "notinstalled");

    ASSERT_TRUE(SendCommand(*phone, "run", "kivaudio"));
    ASSERT_TRUE(SendCommand(*phone, "run", "kivplayer"));
    // Commands are handled in order: once the ping is answered, both runs are done.
    RemoteMessage ping;
    ping.SetCommand("ping");
    ping.SetField("targetapp", "daridadod");
    ping.SetParam("pingid", "42");
    ASSERT_TRUE(phone->SendText(ping.Serialize()));
    std::vector<RemoteMessage> before;
    const RemoteMessage pong = ReadUntil(*phone, "pong", "daridadod", &before);
    ASSERT_EQ(Param(pong, "pingid"), "42");
    for (const RemoteMessage& message : before)
        EXPECT_NE(message.Command(), "run") << message.Serialize();
    EXPECT_EQ(Platform::FindWindowByClass("KivAudio1.x"), "");
    EXPECT_EQ(Platform::FindWindowByClass("KivPlayerPlus64_2.x"), "");
}

}  // namespace
}  // namespace DarIdadod::Test
