// The mpv players end to end: the real companion, the phone's messages and
// mpv playing small media files the test makes, headless, in a private
// network namespace. A second IPC connection shows what mpv itself does.

#include "CompanionFixture.h"

#include "support/MpvTestSupport.h"
#include "support/PlayerProcesses.h"
#include "support/Waiting.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

// Fixture for the mpv tests: each test starts the companion, pairs one TestPhone and reads its
// frames through ReadUntil, which also keeps every binary chunk in `received` and the last text of
// each command in `frames`; `mpv` is a second IPC connection, made only once the player has
// started, that reads mpv's own properties.
class MpvPlayerTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        // A nonempty text names the missing tools, and the test is then skipped rather than
        // failed.
        const std::string missing = MissingMpvTools();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }

    void TearDown() override
    {
        // The fixture's own teardown runs first, then EndWindowOwners ends the window owners that
        // are left.
        CompanionFixture::TearDown();
        EndWindowOwners();
    }

    bool Send(const std::string& target, const std::string& command, const std::string& param = {})
    {
        // The JSON is built by concatenation, so `param` must already be the inside of an object:
        // "\"pos\":\"30\"" gives {"cmd":"setpos","param":{"pos":"30"},"targetapp":"kivplayer"}.
        // Nothing is escaped; paths go in as they are.
        return phone->SendText("{\"cmd\":\"" + command + "\",\"param\":{" + param + "},\"targetapp\":\"" + target
                               + "\"}");
    }

    // The next message of the target with the command that satisfies
    // `accept`; the bytes after every "bin" frame are collected by binary id.
    RemoteMessage ReadUntil(const std::string& target, const std::string& command,
                            const std::function<bool(const RemoteMessage&)>& accept = {})
    {
        // One limit for the whole wait: a running player reports its state
        // every second, so waiting for silence would never end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        // The loop also stops early when no frame comes within 15 seconds or a frame does not
        // parse; the failure below then reports it.
        while (std::chrono::steady_clock::now() < deadline) {
            std::string bytes;
            const auto frame = phone->ReadFrame(15000);
            RemoteMessage message;
            if (!frame || !message.Parse(frame->payload))
                break;
            if (message.Command() == "bin") {
                // A "bin" frame announces an inclusive byte range: startpos 0 and endpos 1023
                // means 1024 raw bytes follow the frame, and they must be read before the next
                // frame can be.
                const auto start = std::stoull(message.GetParam("startpos").value_or("0"));
                const auto end = std::stoull(message.GetParam("endpos").value_or("0"));
                const auto chunk = phone->ReadRaw(static_cast<std::size_t>(end - start + 1), 15000);
                if (!chunk)
                    break;
                // Chunks are appended under their binid in arrival order, not placed by startpos.
                received[message.GetParam("binid").value_or("")] += *chunk;
            }
            // Every frame is recorded here, wanted or not, so an assertion can print the raw text,
            // as with frames["setcaption"].
            frames[message.Command()] = frame->payload;
            // A "bin" frame is matched without its targetapp, which lets ReceivedFile pass an
            // empty target. Frames that do not match are consumed; only `frames` and `received`
            // keep them.
            if (message.Command() == command && (command == "bin" || message.GetField("targetapp") == target)
                && (!accept || accept(message)))
                return message;
        }
        // Reached after 40 seconds or a failed read; the empty message returned has an empty
        // Command(), which ReceivedFile checks.
        ADD_FAILURE() << "no \"" << command << "\" for " << target << " reached the phone";
        return {};
    }

    // The whole file announced under the binary id, once its last chunk came.
    std::string ReceivedFile(const std::string& binid)
    {
        // The last chunk is the one whose endpos + 1 equals totalsize, e.g. endpos 4999 of 5000.
        // Earlier chunks of the same binid are collected by ReadUntil on the way.
        const RemoteMessage last = ReadUntil("", "bin", [&](const RemoteMessage& bin) {
            return bin.GetParam("binid") == binid
                   && std::stoull(bin.GetParam("endpos").value_or("0")) + 1
                          == std::stoull(bin.GetParam("totalsize").value_or("0"));
        });
        // Without that last chunk the result is empty, so the size checks of the callers fail.
        return last.Command().empty() ? std::string() : received[binid];
    }

    static std::string Param(const RemoteMessage& message, const std::string& name)
    {
        // "(none)" makes a missing param plain in the assertion output and distinct from an empty
        // value.
        return message.GetParam(name).value_or("(none)");
    }

    static bool Near(const Json::Value& value, double wanted)
    {
        // Within 0.01, since mpv reports doubles such as 90.0 or 1.5.
        return value.isNumeric() && std::fabs(value.asDouble() - wanted) < 0.01;
    }

    std::unique_ptr<TestPhone> phone;
    MpvObserver mpv;
    std::map<std::string, std::string> received;  // file bytes by binary id
    std::map<std::string, std::string> frames;    // the last text of each command
};

// The two videos are 60-second test patterns with a sine tone; each message sent is then checked
// twice, in the reply the phone gets and in mpv's own property.
TEST_F(MpvPlayerTest, PhonePlaysAPlaylistAndChangesWhatMpvDoes)
{
    const std::string one = home.File("Videos/one.mp4");
    const std::string two = home.File("Videos/two.mp4");
    const std::string subtitles = home.File("Videos/one.srt");
    std::filesystem::create_directories(home.File("Videos"));
    for (const std::string& file : {one, two}) {
        ASSERT_TRUE(MakeMedia(home,
                              "-f lavfi -i testsrc=duration=60:size=160x120:rate=10 -f lavfi -i "
                              "sine=frequency=440:duration=60 -c:v mpeg4 -c:a aac -shortest",
                              file));
    }
    WriteTextFile(subtitles, "1\n00:00:00,000 --> 00:01:00,000\nHello\n");
    const std::string observer = home.File("mpv-observer");
    ASSERT_TRUE(InstallMpvPlayer(home, "video64", observer));
    StartCompanion();
    phone = PairedPhone(PhoneIdentity{});
    // Right after pairing the companion reports the player's "run" state; "off" means no player is
    // running yet.
    ASSERT_EQ(Param(ReadUntil("kivplayer", "run"), "state"), "off");

    ASSERT_TRUE(Send("kivplayer", "playwithplaylist", "\"ppathlist\":[\"" + one + "\",\"" + two + "\"]"));
    ASSERT_EQ(Param(ReadUntil("kivplayer", "run"), "state"), "on");
    ASSERT_TRUE(mpv.Connect(observer)) << "mpv's own IPC socket never came up";
    const RemoteMessage playing = ReadUntil("kivplayer", "state", [](const RemoteMessage& state) {
        return state.GetParam("playstate") == "play";
    });
    // The state names the first playlist entry, and a duration of 60 matches the duration=60 the
    // media was made with.
    EXPECT_EQ(Param(playing, "ppath"), one) << playing.Serialize();
    EXPECT_EQ(Param(playing, "duration"), "60");
    EXPECT_EQ(mpv.Value("playlist-count").asInt(), 2);

    // "play" while playing pauses mpv.
    ASSERT_TRUE(Send("kivplayer", "play"));
    // "play" toggles: the player is playing, so the reply's state is "pause".
    EXPECT_EQ(Param(ReadUntil("kivplayer", "play"), "state"), "pause");
    EXPECT_TRUE(mpv.WaitFor("pause", [](const Json::Value& pause) { return pause == true; }));

    ASSERT_TRUE(Send("kivplayer", "setpos", "\"pos\":\"30\""));
    EXPECT_EQ(Param(ReadUntil("kivplayer", "setpos"), "pos"), "30");
    // time-pos is rounded, so a position such as 29.98 still counts as 30.
    EXPECT_TRUE(mpv.WaitFor("time-pos", [](const Json::Value& at) { return at.isNumeric() && std::lround(at.asDouble()) == 30; }));
    EXPECT_EQ(Param(ReadUntil("kivplayer", "state", [](const RemoteMessage& state) {
                  return state.GetParam("pos") == "30";
              }), "playstate"), "pause") << "a paused player stays paused where it was sent";

    ASSERT_TRUE(Send("kivplayer", "volume", "\"action\":\"down\""));
    // One "down" step must give 90, both in the reply and in mpv's volume property.
    EXPECT_EQ(Param(ReadUntil("kivplayer", "volume"), "volume"), "90");
    EXPECT_TRUE(Near(mpv.Value("volume"), 90));

    ASSERT_TRUE(Send("kivplayer", "setplayrate", "\"playrate\":\"1.5\""));
    EXPECT_EQ(Param(ReadUntil("kivplayer", "playrate"), "playrate"), "1.5");
    EXPECT_TRUE(Near(mpv.Value("speed"), 1.5));

    // A subtitle file loads as a language of its own, and its delay moves.
    ASSERT_TRUE(Send("kivplayer", "setcaption", "\"ppath\":\"" + subtitles + "\""));
    const RemoteMessage caption = ReadUntil("kivplayer", "setcaption");
    EXPECT_EQ(Param(caption, "resultmsg"), "success") << frames["setcaption"];
    EXPECT_EQ(Param(caption, "caption"), "show");
    // The subtitle's file name is looked for only in the raw frame text kept by ReadUntil.
    EXPECT_NE(frames["setcaption"].find("one.srt"), std::string::npos) << frames["setcaption"];
    EXPECT_TRUE(mpv.WaitFor("sid", [](const Json::Value& sid) { return sid.isNumeric(); }));
    ASSERT_TRUE(Send("kivplayer", "captionsync", "\"action\":\"rew\""));
    // The reply's sync and mpv's sub-delay have opposite signs: "rew" gives -0.5 to the phone and
    // +0.5 in mpv.
    EXPECT_EQ(Param(ReadUntil("kivplayer", "captionsync"), "sync"), "-0.5") << "subtitles shown half a second later";
    EXPECT_TRUE(Near(mpv.Value("sub-delay"), 0.5));

    // The capture is a real image, handed to the phone and then removed.
    ASSERT_TRUE(Send("kivplayer", "capture"));
    const std::string binid = Param(ReadUntil("kivplayer", "capture"), "binid");
    ASSERT_EQ(binid.size(), 64u);
    const std::string image = ReceivedFile(binid);
    ASSERT_GT(image.size(), 100u);
    // A JPEG file starts with the bytes FF D8 FF.
    EXPECT_EQ(image.substr(0, 3), "\xFF\xD8\xFF") << "not a JPEG image";
    EXPECT_TRUE(WaitUntil([&] {
        std::error_code missing;
        // The error_code keeps a missing folder from throwing; an absent folder counts as no
        // leftover file.
        for (const auto& entry : std::filesystem::directory_iterator(home.File("run/daridadod2/files"), missing)) {
            if (entry.path().filename().string().starts_with("daridadod2-capture-"))
                return false;
        }
        return true;
    })) << "the capture file was left behind";

    // "run" closes the player, and its window goes with mpv.
    ASSERT_TRUE(Send("kivplayer", "run"));
    EXPECT_EQ(Param(ReadUntil("kivplayer", "state", [](const RemoteMessage& state) {
                  return state.GetParam("playstate") == "close";
              }), "playstate"), "close");
}

// The song carries the generated red picture and title, artist and album tags, with a matching
// .lrc file beside it.
TEST_F(MpvPlayerTest, AudioTabPlaysAndItsLyricsAndAlbumArtReachThePhone)
{
    const std::string cover = home.File("cover.png");
    const std::string song = home.File("Music/song.mp3");
    std::filesystem::create_directories(home.File("Music"));
    ASSERT_TRUE(MakeMedia(home, "-f lavfi -i color=c=red:s=32x32 -frames:v 1", cover));
    ASSERT_TRUE(MakeMedia(home,
                          "-f lavfi -i sine=frequency=440:duration=60 -i '" + cover
                              + "' -map 0:a -map 1:v -c:a libmp3lame -c:v copy -id3v2_version 3"
                                " -metadata title='Test Song' -metadata artist='Test Artist' -metadata album='Test Album'"
                                " -metadata:s:v comment='Cover (front)'",
                          song));
    const std::string lyrics = "[00:00.00]First line\n[00:05.00]Second line\n";
    WriteTextFile(home.File("Music/song.lrc"), lyrics);
    const std::string observer = home.File("mpv-observer");
    ASSERT_TRUE(InstallMpvPlayer(home, "audio", observer));
    StartCompanion();
    phone = PairedPhone(PhoneIdentity{});
    ASSERT_EQ(Param(ReadUntil("kivaudio", "run"), "state"), "off");

    ASSERT_TRUE(Send("kivaudio", "playwithplaylist", "\"ppathlist\":[\"" + song + "\"]"));
    ASSERT_EQ(Param(ReadUntil("kivaudio", "run"), "state"), "on");
    // The lyric lookup the companion asked for at the start is answered
    // with the lyrics themselves.
    const RemoteMessage update = ReadUntil("kivaudio", "lyricsyncupdate", [](const RemoteMessage& update) {
        return update.GetParam("serverflag") == "new";
    });
    const std::string url = Param(update, "url");
    const std::string prefix = "data:text/plain;charset=utf-8;base64,";
    ASSERT_TRUE(url.starts_with(prefix)) << url;
    // The url is a base64 data URL; decoded, it must equal the .lrc text byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size()))).toStdString(), lyrics);

    const RemoteMessage state = ReadUntil("kivaudio", "state", [](const RemoteMessage& state) {
        return state.GetParam("playstate") == "play";
    });
    EXPECT_EQ(Param(state, "title"), "Test Song") << state.Serialize();
    // Index 0 for both: the first tab and the first song in it.
    EXPECT_EQ(Param(state, "tabindex"), "0");
    EXPECT_EQ(Param(state, "playindex"), "0");

    ASSERT_TRUE(Send("kivaudio", "lyricsync"));
    const RemoteMessage tags = ReadUntil("kivaudio", "lyricsync");
    EXPECT_EQ(Param(tags, "artist"), "Test Artist");
    EXPECT_EQ(Param(tags, "album"), "Test Album");
    EXPECT_EQ(Param(tags, "filename"), "song.mp3");

    ASSERT_TRUE(Send("kivaudio", "albumart"));
    const std::string binid = Param(ReadUntil("kivaudio", "albumart"), "binid");
    ASSERT_EQ(binid.size(), 64u);
    const std::string art = ReceivedFile(binid);
    // The picture was copied into the tags with -c:v copy, so the bytes the phone gets must equal
    // the cover file.
    EXPECT_EQ(art, ReadTextFile(cover)) << "not the picture in the file's tags";

    // The tab is a PLS file in the player's data folder.
    const std::string tabs = home.File(".local/share/daridadod2-player/audio-tabs");
    EXPECT_TRUE(std::filesystem::exists(tabs + "/000 Default.pls"));

    // Pausing from the phone pauses mpv; the equaliser is an mpv audio filter.
    ASSERT_TRUE(mpv.Connect(observer));
    ASSERT_TRUE(Send("kivaudio", "play"));
    EXPECT_EQ(Param(ReadUntil("kivaudio", "play"), "state"), "pause");
    EXPECT_TRUE(mpv.WaitFor("pause", [](const Json::Value& pause) { return pause == true; }));
    ASSERT_TRUE(Send("kivaudio", "seteqpreset", "\"name\":\"Rock\",\"presetindex\":\"1\""));
    EXPECT_EQ(Param(ReadUntil("kivaudio", "seteqpreset"), "name"), "Rock");
    // mpv's "af" property must hold exactly one lavfi filter whose graph contains an equalizer.
    const Json::Value filters = mpv.Value("af");
    ASSERT_TRUE(filters.isArray() && filters.size() == 1u) << filters.toStyledString();
    EXPECT_EQ(filters[0]["name"].asString(), "lavfi");
    EXPECT_NE(filters[0]["params"]["graph"].asString().find("equalizer"), std::string::npos);
}

}  // namespace
}  // namespace DarIdadod::Test
