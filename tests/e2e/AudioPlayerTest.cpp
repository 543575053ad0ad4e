// The audio player's road with the real companion, the stand-in audio player
// and a phone, in a private network namespace: the player started by the
// phone tells it its settings, playlist and lyrics, and the phone changes
// the equaliser preset and plays a song of a tab.

#include "CompanionFixture.h"

#include "platform/TickCount.h"
#include "support/PlayerProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

class AudioPlayerTest : public CompanionFixture {
protected:
    void TearDown() override
    {
        CompanionFixture::TearDown();
        EndWindowOwners();
    }

    static std::string Audio(const std::string& cmd, const std::string& param = {})
    {
        return "{\"cmd\":\"" + cmd + "\",\"param\":{" + param + "},\"targetapp\":\"kivaudio\"}";
    }

    // The next audio message; "bin" chunks are read whole and counted in
    // `binBytes` (the chunk's bytes follow its frame outside any frame).
    RemoteMessage NextAudioMessage(TestPhone& phone)
    {
        for (;;) {
            RemoteMessage message;
            const auto frame = phone.ReadFrame(15000);
            if (!frame || !message.Parse(frame->payload))
                return {};
            lastFrames_[message.Command()] = frame->payload;
            if (message.Command() == "bin") {
                const auto start = std::strtoull(message.GetParam("startpos").value_or("0").c_str(), nullptr, 10);
                const auto end = std::strtoull(message.GetParam("endpos").value_or("0").c_str(), nullptr, 10);
                const auto bytes = phone.ReadRaw(static_cast<std::size_t>(end - start + 1));
                EXPECT_TRUE(bytes) << "a chunk announced but not sent";
                binBytes[message.GetParam("binid").value_or("")] += bytes ? bytes->size() : 0;
            }
            if (message.GetField("targetapp") == "kivaudio")
                return message;
        }
    }

    // Reads until a message with the command whose param `member` (when
    // given) has the value; empty when it never came within 30 s. The limit
    // is for the whole wait: a running player reports its state every second,
    // so waiting for silence would never end.
    RemoteMessage ReadUntil(TestPhone& phone, const std::string& command, const std::string& member = {},
                            const std::string& value = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (RemoteMessage message = NextAudioMessage(phone);
             !message.Command().empty() && std::chrono::steady_clock::now() < deadline;
             message = NextAudioMessage(phone)) {
            if (message.Command() == command && (member.empty() || message.GetParam(member) == value))
                return message;
        }
        ADD_FAILURE() << "no \"" << command << "\"" << (member.empty() ? "" : " with " + member + " " + value)
                      << " reached the phone";
        return {};
    }

    // The text of the last message of that command as it came.
    std::string FrameText(const RemoteMessage& message) { return lastFrames_[message.Command()]; }

    std::map<std::string, std::size_t> binBytes;
    std::map<std::string, std::string> lastFrames_;
};

TEST_F(AudioPlayerTest, StartedPlayerReportsAndTakesPresetsAndSongsOfATab)
{
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "audio", "2, 2, 0, 0"));
    StartCompanion();
    auto phone = PairedPhone(PhoneIdentity{});
    EXPECT_EQ(ReadUntil(*phone, "run").GetParam("state"), "off");

    ASSERT_TRUE(phone->SendText(Audio("run")));
    ASSERT_EQ(ReadUntil(*phone, "run").GetParam("state"), "on");

    // At its start the player is asked for its settings, playlist and lyrics.
    const RemoteMessage settings = ReadUntil(*phone, "settinginfo");
    EXPECT_EQ(settings.GetParam("seekvalue"), "10") << settings.Serialize();
    // Phones send no objects, so the parsed message keeps none: look at the text.
    EXPECT_NE(FrameText(settings).find("\"playrate\":{\"max\":\"2.0\",\"min\":\"0.5\",\"value\":\"1.0\"}"),
              std::string::npos)
        << FrameText(settings);
    const RemoteMessage playlist = ReadUntil(*phone, "playlist");
    const std::string binid = playlist.GetParam("binid").value_or("");
    ASSERT_EQ(binid.size(), 64u) << playlist.Serialize();
    ASSERT_FALSE(ReadUntil(*phone, "lyricsyncupdate", "serverflag", "new").Command().empty())
        << "the lyric lookup's final answer never came";
    EXPECT_GT(binBytes[binid], 0u) << "the playlist file was announced but its bytes never came";

    ASSERT_TRUE(phone->SendText(Audio("seteqpreset", "\"name\":\"Jazz\",\"presetindex\":\"2\"")));
    const RemoteMessage preset = ReadUntil(*phone, "seteqpreset");
    EXPECT_EQ(preset.GetParam("eq"), "on");
    EXPECT_EQ(preset.GetParam("selected"), "2");
    EXPECT_EQ(preset.GetParam("name"), "Jazz");
    EXPECT_FALSE(ReadUntil(*phone, "remoconinfo", "eq", "on").Command().empty())
        << "the next state did not tell the phone the equaliser is on";

    ASSERT_TRUE(phone->SendText(
        Audio("addtoplaylist", "\"ppathlist\":[\"/music/a.mp3\",\"/music/b & c.mp3\"],\"tabindices\":[\"0\"]")));
    EXPECT_FALSE(ReadUntil(*phone, "playlist").Command().empty()) << "the changed list was not sent";
    ASSERT_TRUE(phone->SendText(Audio("playplayitem", "\"playindex\":\"1\",\"tabindex\":\"0\"")));
    const RemoteMessage state = ReadUntil(*phone, "state", "playindex", "1");
    EXPECT_EQ(state.GetParam("title"), "b & c.mp3") << state.Serialize();
    EXPECT_EQ(state.GetParam("playstate"), "play");
    EXPECT_EQ(state.GetParam("tabindex"), "0");
    EXPECT_TRUE(state.GetParam("syncpos"));

    // The measured round trip goes out with every state, and a new session
    // starts from nothing.
    const auto sent = Platform::TickCount() - 5000;
    ASSERT_TRUE(phone->SendText("{\"cmd\":\"pong\",\"param\":{\"pingid\":\"" + std::to_string(sent)
                                + "\"},\"targetapp\":\"daridadod\"}"));
    RemoteMessage delayed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        delayed = ReadUntil(*phone, "state");
    } while (!delayed.Command().empty() && delayed.GetParam("networkdelay") == "0"
             && std::chrono::steady_clock::now() < deadline);
    EXPECT_GE(std::atoi(delayed.GetParam("networkdelay").value_or("0").c_str()), 5000) << delayed.Serialize();

    phone->Close();
    ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));
    auto next = PairedPhone(PhoneIdentity{"phone-udid-2", "Other Phone", "ios", "1.6"});
    EXPECT_EQ(ReadUntil(*next, "state").GetParam("networkdelay"), "0");
}

}  // namespace
}  // namespace DarIdadod::Test
