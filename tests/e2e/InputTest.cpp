// The phone as touchpad and keyboard with the real headless companion: its
// input goes to the recorder file, which is also its clipboard, so a paste
// shows as the clipboard line and then Ctrl+V.

#include "CompanionFixture.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;
using Lines = std::vector<std::string>;

class InputTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        // The companion inherits the test's environment.
        ::setenv("DARIDADOD2_INPUT_LOG", LogPath().c_str(), 1);
    }
    void TearDown() override
    {
        CompanionFixture::TearDown();
        ::unsetenv("DARIDADOD2_INPUT_LOG");
    }

    std::string LogPath() const { return home.File("input.log"); }

    Lines LogLines() const
    {
        Lines lines;
        std::istringstream text(ReadTextFile(LogPath()));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Messages are handled in order: once the Enter sent last is recorded,
    // everything before it has been handled.
    Lines LinesUpToEnter(TestPhone& phone, std::chrono::milliseconds limit = kLineLimit)
    {
        EXPECT_TRUE(phone.SendText(R"({"cmd":"keyboard","param":{"action":"specialkey","key":"enter"}})"));
        Lines lines;
        EXPECT_TRUE(WaitUntil([&] {
            lines = LogLines();
            return !lines.empty() && lines.back() == "key 0x0D up";
        }, limit)) << "the companion did not press Enter";
        return lines;
    }
};

TEST_F(InputTest, PhoneMovesClicksAndTypes)
{
    StartCompanion();
    auto phone = PairedPhone(PhoneIdentity{});
    for (const char* message : {
             R"({"cmd":"mouse","param":{"action":"move","dx":"12","dy":"-4","dz":"-120"}})",
             R"({"cmd":"mouse","param":{"action":"move","dx":"0","dy":"0","dz":"0"}})",
             R"({"cmd":"mouse","param":{"action":"click","lclick":"y","rclick":"y"}})",
             // A "targetapp" does not take input away from the mouse.
             R"({"cmd":"mouse","param":{"action":"down","lclick":"y"},"targetapp":"kivplayer"})",
             R"({"cmd":"mouse","param":{"action":"up","lclick":"y"}})",
             R"({"cmd":"keyboard","param":{"action":"specialkey","key":"backspace"}})",
             R"({"cmd":"keyboard","param":{"action":"pastetext","text":"x\ny"}})",
         })
        ASSERT_TRUE(phone->SendText(message));
    const Lines expected{
        "mouse 0x0801 12 -4 -120", "mouse 0x000A 0 0 0", "mouse 0x0014 0 0 0", "mouse 0x0002 0 0 0",
        "mouse 0x0004 0 0 0",      "key 0x2E down",      "key 0x2E up",        R"(clipboard "x\r\ny")",
        "key 0x11 down",           "key 0x56 down",      "key 0x56 up",        "key 0x11 up",
        "key 0x0D down",           "key 0x0D up",
    };
    EXPECT_EQ(LinesUpToEnter(*phone), expected) << "a recorded paste must show the clipboard and then Ctrl+V";
}

TEST_F(InputTest, FloodsAndHugeTextsLeaveTheCompanionResponsive)
{
    StartCompanion();
    auto phone = PairedPhone(PhoneIdentity{});
    constexpr int kMoves = 2000;
    for (int i = 0; i < kMoves; ++i)
        ASSERT_TRUE(phone->SendText(R"({"cmd":"mouse","param":{"action":"move","dx":"99999999999999","dy":"-1"}})"));
    const std::string megabytes(3 * 1024 * 1024, 'z');
    ASSERT_TRUE(phone->SendText(R"({"cmd":"keyboard","param":{"action":"pastetext","text":")" + megabytes + "\"}}"));
    ASSERT_TRUE(phone->SendText("{\"cmd\":\"keyboard\",\"param\":{\"action\":\"pastetext\",\"text\":\"\xC0\xFF\"}}"));

    // Each paste: its clipboard line and the four key events of Ctrl+V; then Enter.
    const Lines lines = LinesUpToEnter(*phone, 4 * kLineLimit);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "mouse 0x0801 2147483647 -1 0"), kMoves);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[lines.size() - 12].size(), megabytes.size() + 12) << "the long text was not recorded whole";
    EXPECT_EQ(lines[lines.size() - 7], "clipboard \"\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "key 0x56 down"), 2) << "each paste ends with Ctrl+V";

    ASSERT_TRUE(phone->SendText(R"({"cmd":"ping","param":{"pingid":"7"},"targetapp":"daridadod"})"));
    RemoteMessage reply;
    do {
        reply = ReadMessage(*phone);
    } while (!reply.Command().empty() && reply.Command() != "pong");
    EXPECT_EQ(reply.GetParam("pingid"), "7") << "the companion stopped answering";
}

}  // namespace
}  // namespace DarIdadod::Test
