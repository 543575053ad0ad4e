// The video bridge against the real stand-in player: each command of the
// catalogue changes the player, and the phone hears it from the reply or
// from the next state.

#include "BridgeTestSupport.h"

#include "bridges/KivP2Controller.h"
#include "platform/Text.h"
#include "session/RemoteMessage.h"
#include "support/EventLoop.h"
#include "support/PlayerProcesses.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace DarIdadod::Test {
namespace {

using namespace AppController;
using Controller::RemoteMessage;
using Params = std::optional<std::vector<std::string>>;

class StandInVideoTest : public testing::Test {
protected:
    void TearDown() override { EndWindowOwners(); }

    // A phone command, run as the session's receive thread runs it, while
    // the main thread serves the bridge.
    int Run(const std::string& command, const Params& params = std::nullopt)
    {
        // RunOnReceiveThread runs DoCommand away from the main thread and returns its result. The
        // main thread keeps pumping meanwhile, so a command that waits on the player can still be
        // served.
        return RunOnReceiveThread([&] { return video.DoCommand(command, params); });
    }

    // The first message with the command, after `from`, that satisfies `accept`.
    RemoteMessage AwaitMessage(const std::string& command, std::size_t from,
                               const std::function<bool(const RemoteMessage&)>& accept = {})
    {
        // `found` stays default-constructed if PumpUntil gives up. Callers detect this through an
        // empty Command().
        RemoteMessage found;
        PumpUntil([&] {
            // The scan restarts from `from` on every pump. A message that arrived before the call
            // still counts, and passing a mark leaves out the replies to earlier commands.
            for (std::size_t i = from; i < handler.messages.size(); ++i) {
                RemoteMessage message;
                // Messages that fail to parse are skipped rather than ending the wait.
                if (message.Parse(handler.messages[i]) && message.Command() == command && (!accept || accept(message))) {
                    found = message;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    static std::string Param(const RemoteMessage& message, const char* name)
    {
        // "(none)" marks a missing parameter, so a failed expectation shows the difference between
        // an absent value and an empty one.
        return message.GetParam(name).value_or("(none)");
    }

    const bool loopReady = (EnsureEventLoop(), ::unsetenv("DISPLAY"), true);
    TempHome home;
    RecordingEventHandler handler;
    // `video` is declared after `handler`, so the handler it points to is built first and
    // destroyed last.
    CKivP2Controller video{&handler};
};

TEST_F(StandInVideoTest, CatalogueChangesThePlayer)
{
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "video64", "2, 3, 5, 5258"));
    ASSERT_TRUE(video.StartMonitor());
    // playwithplaylist starts the player with both files. The start is seen once `handler.started`
    // reaches 1.
    EXPECT_EQ(Run("playwithplaylist", std::vector<std::string>{"/m/one.mp4", "/m/two.mp4"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return handler.started == 1; }));
    // Once PrepareForStartedPlayer has run, v2Protocol must already be on because of the installed
    // version.
    video.PrepareForStartedPlayer();
    ASSERT_TRUE(video.v2Protocol);

    // A newly started player: settings, playlist, window state, all unasked.
    EXPECT_EQ(Param(AwaitMessage("settinginfo", 0), "seekvalue"), "10");
    ASSERT_TRUE(PumpUntil([&] { return !handler.files.empty(); })) << "the playlist never came";
    // Position 1 means the playlist message's JSON opens with its cmd key right after the brace.
    EXPECT_EQ(handler.files[0].message.find("\"cmd\":\"playlist\""), 1u);
    // substr(2) drops the two-byte order mark before the UTF-16LE text is decoded.
    const std::u16string asx = Platform::FromUtf16LeBytes(ReadTextFile(handler.files[0].path).substr(2));
    EXPECT_NE(Platform::Utf16ToUtf8(asx).find("/m/two.mp4"), std::string::npos);
    const RemoteMessage info = AwaitMessage("remoconinfo", 0);
    EXPECT_EQ(Param(info, "mute"), "off") << info.Serialize();

    // `mark` keeps the following waits from matching messages sent for earlier commands.
    std::size_t mark = handler.messages.size();
    EXPECT_EQ(Run("volume", std::vector<std::string>{"up"}), 0);
    EXPECT_EQ(Param(AwaitMessage("volume", mark), "volume"), "60");
    EXPECT_EQ(Run("mute"), 0);
    EXPECT_EQ(Param(AwaitMessage("remoconinfo", mark), "mute"), "on");

    mark = handler.messages.size();
    EXPECT_EQ(Run("ff"), 0);
    const RemoteMessage skip = AwaitMessage("ff", mark);
    EXPECT_EQ(Param(skip, "duration_m"), "300000") << skip.Serialize();
    EXPECT_EQ(Param(skip, "seekvalue"), "10");

    EXPECT_EQ(Run("captionsync", std::vector<std::string>{"forward"}), 0);
    EXPECT_EQ(Param(AwaitMessage("captionsync", mark), "sync"), "0.5");
    EXPECT_EQ(Run("setcaption", std::vector<std::string>{"/m/one.srt"}), 0);
    const RemoteMessage caption = AwaitMessage("setcaption", mark);
    EXPECT_EQ(Param(caption, "resultmsg"), "success") << caption.Serialize();
    EXPECT_EQ(caption.GetParamRecordList("langlist").value_or(Controller::RecordList{}).size(), 3u);
    EXPECT_EQ(Run("setcaptionlang", std::vector<std::string>{"1042"}), 0);
    EXPECT_EQ(Param(AwaitMessage("setcaptionlang", mark), "lcid"), "1042");

    EXPECT_EQ(Run("abrepeat", std::vector<std::string>{"seta", "5"}), 0);
    EXPECT_EQ(Run("abrepeat", std::vector<std::string>{"setb", "20"}), 0);
    // After seta and setb, the bridge waits for the abrepeat message that reports the repeat as
    // on, which carries both points.
    const RemoteMessage repeat = AwaitMessage("abrepeat", mark, [](const RemoteMessage& message) {
        return message.GetParam("abrepeat") == "on";
    });
    EXPECT_EQ(Param(repeat, "a"), "5") << repeat.Serialize();
    EXPECT_EQ(Param(repeat, "b"), "20");

    // Playlist edits show in the state: the second item, then the first again.
    EXPECT_EQ(Run("next"), 0);
    // An empty Command() means the wait timed out, so a non-empty one confirms that the awaited
    // state arrived.
    EXPECT_FALSE(AwaitMessage("state", mark, [](const RemoteMessage& state) {
                     return state.GetParam("ppath") == "/m/two.mp4";
                 }).Command().empty());
    mark = handler.messages.size();
    // Removing the item that is playing makes the next state report stop.
    EXPECT_EQ(Run("removeplayitem", std::vector<std::string>{"/m/two.mp4"}), 0);
    EXPECT_FALSE(AwaitMessage("state", mark, [](const RemoteMessage& state) {
                     return state.GetParam("playstate") == "stop";
                 }).Command().empty());
    EXPECT_EQ(Run("playplayitem", std::vector<std::string>{"/m/one.mp4"}), 0);
    EXPECT_FALSE(AwaitMessage("state", mark, [](const RemoteMessage& state) {
                     return state.GetParam("ppath") == "/m/one.mp4" && state.GetParam("playstate") == "play";
                 }).Command().empty());
    video.StopMonitor();
}

}  // namespace
}  // namespace DarIdadod::Test
