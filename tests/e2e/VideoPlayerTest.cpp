// The video player's road end to end: a phone opens a playlist through the
// real companion, the stand-in player plays it, and the phone pauses,
// seeks and takes a capture that arrives as "bin" chunks.

#include "CompanionFixture.h"

#include "platform/Text.h"
#include "platform/WindowChannel.h"
#include "support/PlayerProcesses.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

class VideoPlayerTest : public CompanionFixture {
protected:
    void TearDown() override
    {
        CompanionFixture::TearDown();
        EndWindowOwners();
    }

    bool Send(RemoteMessage message)
    {
        message.SetField("targetapp", "kivplayer");
        return phone->SendText(message.Serialize());
    }

    bool SendCommand(const std::string& command) { return Send(Command(command)); }

    static RemoteMessage Command(const std::string& command)
    {
        RemoteMessage message;
        message.SetCommand(command);
        return message;
    }

    // The next video message with the command that satisfies `accept`; the
    // raw bytes after every "bin" frame are collected in `received`.
    RemoteMessage ReadUntil(const std::string& command,
                            const std::function<bool(const RemoteMessage&)>& accept = [](const RemoteMessage&) {
                                return true;
                            })
    {
        // One limit for the whole wait: a running player reports its state
        // every second, so waiting for silence would never end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            std::string bytes;
            RemoteMessage message = ReadMessage(*phone, 15000, &bytes);
            if (message.Command().empty() || std::chrono::steady_clock::now() >= deadline)
                return {};
            if (message.Command() == "bin")
                received[message.GetParam("binid").value_or("")] += bytes;
            if (message.Command() == command && message.GetField("targetapp") == "kivplayer" && accept(message))
                return message;
        }
    }

    static std::string Param(const RemoteMessage& message, const std::string& name)
    {
        return message.GetParam(name).value_or("(none)");
    }

    static int Position(const RemoteMessage& state) { return std::stoi(state.GetParam("pos").value_or("-1")); }

    bool CapturesLeft() const
    {
        // The stand-in writes its captures to the companion's private folder.
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(home.File("run/daridadod2/files"), missing)) {
            if (entry.path().filename().string().starts_with("daridadod2-capture-"))
                return true;
        }
        return false;
    }

    std::unique_ptr<TestPhone> phone;
    std::map<std::string, std::string> received;  // file bytes by binary id
};

TEST_F(VideoPlayerTest, PlaylistPlaysPausesSeeksAndCaptures)
{
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "video64", "2, 3, 5, 5258"));
    StartCompanion();
    phone = PairedPhone(PhoneIdentity{});
    ASSERT_EQ(Param(ReadUntil("run"), "state"), "off");

    RemoteMessage open = Command("playwithplaylist");
    open.SetParamList("ppathlist", {"/media/one.mp4", "/media/two.mkv"});
    ASSERT_TRUE(Send(open));
    ASSERT_EQ(Param(ReadUntil("run"), "state"), "on");

    // The first item plays and its position advances from state to state.
    const RemoteMessage first = ReadUntil("state", [](const RemoteMessage& state) {
        return state.GetParam("playstate") == "play";
    });
    ASSERT_EQ(Param(first, "ppath"), "/media/one.mp4") << first.Serialize();
    EXPECT_EQ(Param(first, "title"), "one.mp4");
    const RemoteMessage later = ReadUntil("state", [&](const RemoteMessage& state) {
        return Position(state) > Position(first);
    });
    ASSERT_FALSE(later.Command().empty()) << "the position never advanced";

    // "play" while playing pauses.
    ASSERT_TRUE(SendCommand("play"));
    EXPECT_EQ(Param(ReadUntil("play"), "state"), "pause");
    EXPECT_FALSE(ReadUntil("state", [](const RemoteMessage& state) {
                     return state.GetParam("playstate") == "pause";
                 }).Command().empty());

    RemoteMessage seek = Command("setpos");
    seek.SetParam("pos", "120");
    ASSERT_TRUE(Send(seek));
    EXPECT_EQ(Param(ReadUntil("setpos"), "pos"), "120");
    const RemoteMessage sought = ReadUntil("state", [](const RemoteMessage& state) { return Position(state) == 120; });
    EXPECT_EQ(Param(sought, "playstate"), "pause") << "a paused player stays paused where it was sent";

    // The capture reaches the phone in chunks, and the player's file is gone afterwards.
    ASSERT_TRUE(SendCommand("capture"));
    const RemoteMessage capture = ReadUntil("capture");
    const std::string binid = Param(capture, "binid");
    ASSERT_EQ(binid.size(), 64u) << capture.Serialize();
    const RemoteMessage lastChunk = ReadUntil("bin", [&](const RemoteMessage& bin) {
        return bin.GetParam("binid") == binid
               && std::stoull(Param(bin, "endpos")) + 1 == std::stoull(Param(bin, "totalsize"));
    });
    ASSERT_FALSE(lastChunk.Command().empty()) << "the capture never arrived whole";
    EXPECT_EQ(received[binid].substr(0, 2), "BM") << "not the image the player wrote";
    EXPECT_EQ(received[binid].size(), std::stoull(Param(lastChunk, "totalsize")));
    EXPECT_TRUE(WaitUntil([&] { return !CapturesLeft(); })) << "the capture file was left behind";
}

// A file whose name is not UTF-8 reaches the phone in the mapping of such
// names; sent back as it came, it is the file the player opens.
TEST_F(VideoPlayerTest, AFileBrowsedUnderANameThatIsNotUtf8IsPlayed)
{
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "video64", "2, 3, 5, 5258"));
    WriteTextFile(home.File("Videos/caf\xE9 \xFF.mp4"), "video");
    StartCompanion();
    phone = PairedPhone(PhoneIdentity{});
    ASSERT_EQ(Param(ReadUntil("run"), "state"), "off");

    RemoteMessage navi = Command("navi");
    navi.SetParam("root", "$(video)");
    navi.SetParam("rpath", "\\");
    ASSERT_TRUE(Send(navi));
    const auto files = ReadUntil("navi").GetParamRecordList("files").value_or(Controller::RecordList{});
    const auto file = std::find_if(files.begin(), files.end(), [](const Controller::TextMap& entry) {
        return entry.at("filetype") == "file";
    });
    ASSERT_NE(file, files.end()) << "the file was not listed";
    const std::string ppath = file->at("ppath");
    ASSERT_EQ(ppath, home.File("Videos/caf\uF7E9 \uF7FF.mp4"));

    RemoteMessage open = Command("playwithplaylist");
    open.SetParamList("ppathlist", {ppath});
    ASSERT_TRUE(Send(open));
    ASSERT_EQ(Param(ReadUntil("run"), "state"), "on");
    // The player writes to its log, not into the companion's console.
    const std::string playerLog = home.File("run/daridadod2/players.log");
    EXPECT_TRUE(WaitUntil([&] { return ReadTextFile(playerLog).find("\nitem " + ppath + "\n") != std::string::npos; }))
        << "the player did not find the file:\n" << ReadTextFile(playerLog);
    for (const std::string& line : companion.Transcript())
        EXPECT_FALSE(line.starts_with("daridadod2-player ready") || line.starts_with("item ")) << line;

    // The phone sees the file under the listing's name in the player's
    // playlist and state, so it can name it again.
    const std::string binid = Param(ReadUntil("playlist"), "binid");
    ASSERT_FALSE(ReadUntil("bin", [&](const RemoteMessage& bin) {
                     return bin.GetParam("binid") == binid
                            && std::stoull(Param(bin, "endpos")) + 1 == std::stoull(Param(bin, "totalsize"));
                 }).Command().empty()) << "the playlist never arrived whole";
    const std::string asx = Platform::Utf16ToUtf8(Platform::FromUtf16LeBytes(received[binid].substr(2)));
    EXPECT_NE(asx.find("<ref href=\"" + ppath + "\"/>"), std::string::npos) << asx;
    const RemoteMessage state = ReadUntil("state", [](const RemoteMessage& state) {
        return state.GetParam("playstate") == "play";
    });
    EXPECT_EQ(Param(state, "ppath"), ppath) << state.Serialize();
    EXPECT_EQ(Param(state, "title"), file->at("filename"));
}

}  // namespace
}  // namespace DarIdadod::Test
