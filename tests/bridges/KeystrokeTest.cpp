// Keystrokes go to the recorder: this suite's process records input to a
// file of its own instead of injecting it.

#include "BridgeTestSupport.h"

#include "bridges/KivAController.h"
#include "bridges/KivP2Controller.h"
#include "bridges/KivPController.h"
#include "support/EventLoop.h"
#include "support/InputLog.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>

namespace DarIdadod::Test {
namespace {

using namespace AppController;

// Chosen before anything presses a key: the backend is picked once per process.
InputLog inputLog;

// Each test builds its own bridge and player window, but inputLog is global, so it is drained
// before every test.
class KeystrokeTest : public testing::Test {
protected:
    // Discards keystrokes left by earlier tests, so each TakeLines below sees only this test's
    // input.
    void SetUp() override { inputLog.TakeLines(); }

    // Members initialize in declaration order, so the comma expression starts the event loop
    // before home and handler are built.
    const bool loopReady = (EnsureEventLoop(), true);
    TempHome home;
    RecordingEventHandler handler;
};

using Lines = std::vector<std::string>;

TEST_F(KeystrokeTest, ChordPressesModifiersInOrderAndReleasesThemInReverse)
{
    CKivAController audio(&handler);
    ScriptedPlayerWindow player("KivAudio1.x");
    // With a matching player window open the control is accepted and returns 0; without one it
    // returns -1, as NoPlayerNoKeys shows.
    ASSERT_EQ(audio.SendControl(24), 0);
    EXPECT_EQ(inputLog.TakeLines(), (Lines{"key 0x11 down", "key 0x12 down", "key 0x10 down", "key 0x42 down",
                                           "key 0x42 up", "key 0x10 up", "key 0x12 up", "key 0x11 up"}));
    // The repeat key changes what the phone shows: the state is asked for afterwards.
    ASSERT_TRUE(PumpUntil([&] { return !player.documents.empty(); }));
    EXPECT_NE(player.documents[0].find("<action command=\"getrepeatstate\" />"), std::string::npos);
}

TEST_F(KeystrokeTest, BasicVideoControlsAreShortcuts)
{
    CKivPController video(&handler);
    ScriptedPlayerWindow player("KivPlayer1.x");
    const struct {
        int control;
        Lines keys;
    } cases[] = {
        {0, {"key 0x11 down", "key 0x49 down", "key 0x49 up", "key 0x11 up"}},
        {5, {"key 0x0D down", "key 0x0D up"}},
        {10, {"key 0x10 down", "key 0x58 down", "key 0x58 up", "key 0x10 up"}},
        {13, {"key 0x12 down", "key 0x21 down", "key 0x21 up", "key 0x12 up"}},
        {23, {"key 0x25 down", "key 0x25 up"}},
        {99, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.control);
        // Controls with no key list, such as 99, are refused with -1 and press nothing; every
        // other case returns 0.
        EXPECT_EQ(video.SendControl(test.control), test.keys.empty() ? -1 : 0);
        EXPECT_EQ(inputLog.TakeLines(), test.keys);
    }
    EXPECT_TRUE(player.documents.empty()) << "the basic protocol sends keys, not actions";
}

TEST_F(KeystrokeTest, VersionTwoBridgeSendsActionsWhereTheBasicOnePressedKeys)
{
    CKivP2Controller video(&handler);
    ScriptedPlayerWindow player("KivPlayerPlus64_2.x");
    // Control 9 goes as an action document with no keystrokes, and the document is already there
    // when SendControl returns; control 15 still presses a key.
    ASSERT_EQ(video.SendControl(9), 0);
    EXPECT_TRUE(inputLog.TakeLines().empty());
    ASSERT_EQ(player.documents.size(), 1u);
    EXPECT_NE(player.documents[0].find("<action command=\"mute\" />"), std::string::npos);
    ASSERT_EQ(video.SendControl(15), 0);
    EXPECT_EQ(inputLog.TakeLines(), (Lines{"key 0x5A down", "key 0x5A up"}));
}

TEST_F(KeystrokeTest, PlayTapsCtrlOnlyWhileAPhoneIsConnected)
{
    CKivP2Controller video(&handler);
    ScriptedPlayerWindow player("KivPlayerPlus64_2.x");
    // With no phone connected, play only sends the action document; once connected it also taps
    // one key, and both calls send a document, hence two.
    video.mobileConnected = 0;
    ASSERT_EQ(video.DoCommand("play", std::nullopt), 0);
    EXPECT_TRUE(inputLog.TakeLines().empty());
    video.mobileConnected = 1;
    ASSERT_EQ(video.DoCommand("play", std::nullopt), 0);
    EXPECT_EQ(inputLog.TakeLines(), (Lines{"key 0x11 down", "key 0x11 up"}));
    ASSERT_EQ(player.documents.size(), 2u);
    EXPECT_NE(player.documents[1].find("<action command=\"play\" />"), std::string::npos);
}

TEST_F(KeystrokeTest, DiagnosticTypingOfALongTextEndsAtOnceWhenStopped)
{
    // An editor that opens nothing: what is typed goes to the recorder.
    const std::string folder = home.File("bin");
    // A stub opener that exits at once, put first on PATH so the command finds it instead of any
    // other.
    WriteTextFile(folder + "/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
    // A missing PATH is saved as empty and restored that way.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder + ":" + path).c_str(), 1);

    CKivP2Controller video(&handler);
    // A pause of 100 ms after each character: some 15 s of typing.
    auto typing = std::async(std::launch::async, [&] {
        return video.DoCommand("sendhello", std::vector<std::string>{std::string(150, 'a')});
    });
    Lines typed;
    // Collects recorded lines until the first key arrives, so the stop below lands mid-typing
    // rather than before typing began.
    const bool began = WaitUntil([&] {
        for (std::string& line : inputLog.TakeLines())
            typed.push_back(std::move(line));
        return !typed.empty();
    });
    const auto stopped = std::chrono::steady_clock::now();
    video.StopTyping();
    // Waits at most 2 s; the typing would run far longer if the stop were not seen.
    const bool ended = typing.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    ::setenv("PATH", path.c_str(), 1);
    // PATH was restored above, before any ASSERT here can return early from the test.
    ASSERT_TRUE(began) << "nothing was typed";
    EXPECT_EQ(typed.front(), "key 0x41 down");
    EXPECT_TRUE(ended) << "the session's thread stays held by the typing after the stop";
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
    // A stopped typing still reports success.
    EXPECT_EQ(typing.get(), 0);
}

TEST_F(KeystrokeTest, NoPlayerNoKeys)
{
    CKivAController audio(&handler);
    // No player window of that class exists here, so the control is refused and nothing is
    // pressed.
    EXPECT_EQ(audio.SendControl(24), -1);
    EXPECT_TRUE(inputLog.TakeLines().empty());
}

}  // namespace
}  // namespace DarIdadod::Test
