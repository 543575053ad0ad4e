// The player's end of mpv's JSON IPC against a scripted peer: replies are
// matched by request id whatever comes between, and a peer that floods,
// stalls or speaks garbage costs a bounded wait, never a wrong answer.

#include "MpvIpcClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Test {
namespace {

using Mpv::EncodeMpvCommand;
using Mpv::MpvIpcClient;
using Mpv::MpvIpcLimits;

class MpvIpcClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        ours_.Reset(pair[0]);
        peer_.Reset(pair[1]);
    }

    std::unique_ptr<MpvIpcClient> Client(MpvIpcLimits limits = {})
    {
        limits.replyLimitMs = 300;
        return std::make_unique<MpvIpcClient>(std::move(ours_), limits);
    }

    // What mpv would have said, written before the client asks.
    void PeerSays(const std::string& bytes)
    {
        ASSERT_EQ(::write(peer_.Get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    static Json::Value Get(const char* property)
    {
        Json::Value command(Json::arrayValue);
        command.append("get_property");
        command.append(property);
        return command;
    }

    Platform::UniqueFd ours_;
    Platform::UniqueFd peer_;
};

TEST_F(MpvIpcClientTest, RepliesAreMatchedByIdWhateverComesBetween)
{
    auto client = Client();
    // An event, garbage, a reply nobody asked for, then the reply in two
    // pieces; then the second command's reply before the first's.
    PeerSays("{\"event\":\"start-file\",\"playlist_entry_id\":1}\nnot json\n[1,2]\n"
             "{\"request_id\":99,\"error\":\"success\",\"data\":1}\n{\"request_id\":1,\"err");
    PeerSays("or\":\"success\",\"data\":12.5}\n");
    const auto first = client->Command(Get("time-pos"));
    ASSERT_TRUE(first.Ok()) << first.error;
    EXPECT_EQ(first.data.asDouble(), 12.5);

    PeerSays("{\"request_id\":3,\"error\":\"property unavailable\"}\n{\"event\":\"pause\"}\n"
             "{\"request_id\":2,\"error\":\"success\",\"data\":\"/m/a.mp4\"}\n");
    const auto both = client->Commands({Get("path"), Get("duration")});
    EXPECT_EQ(both[0].data.asString(), "/m/a.mp4");
    EXPECT_TRUE(both[1].answered);
    EXPECT_FALSE(both[1].Ok()) << "mpv's refusal must not read as success";
    EXPECT_EQ(both[1].error, "property unavailable");

    const auto event1 = client->NextEvent();
    const auto event2 = client->NextEvent();
    ASSERT_TRUE(event1 && event2);
    EXPECT_EQ((*event1)["event"].asString(), "start-file");
    EXPECT_EQ((*event2)["event"].asString(), "pause");
    EXPECT_FALSE(client->NextEvent());
}

TEST_F(MpvIpcClientTest, AStalledPeerCostsTheLimitAndItsLateReplyIsDropped)
{
    auto client = Client();
    EXPECT_FALSE(client->Command(Get("volume")).answered);
    EXPECT_TRUE(client->IsOpen()) << "a slow peer is not a broken one";

    PeerSays("{\"request_id\":1,\"error\":\"success\",\"data\":100}\n"
             "{\"request_id\":2,\"error\":\"success\",\"data\":50}\n");
    const auto reply = client->Command(Get("volume"));
    ASSERT_TRUE(reply.Ok());
    EXPECT_EQ(reply.data.asInt(), 50) << "the late answer to the first request was taken for the second";
}

TEST_F(MpvIpcClientTest, LimitsEndOrTrimWhatAPeerCanCost)
{
    // A line without end beyond the limit ends the connection.
    {
        MpvIpcLimits limits;
        limits.maxLineBytes = 1024;
        auto client = Client(limits);
        PeerSays("{\"event\":\"" + std::string(2000, 'x'));
        EXPECT_FALSE(client->Command(Get("path")).answered);
        EXPECT_FALSE(client->IsOpen());
        EXPECT_FALSE(client->ReadAvailable());
    }
    // A flood of events keeps the newest ones only.
    SetUp();
    {
        MpvIpcLimits limits;
        limits.maxQueuedEvents = 4;
        auto client = Client(limits);
        for (int i = 0; i < 10; ++i)
            PeerSays("{\"event\":\"e" + std::to_string(i) + "\"}\n");
        EXPECT_TRUE(client->ReadAvailable());
        EXPECT_EQ(client->DroppedEvents(), 6u);
        EXPECT_EQ((*client->NextEvent())["event"].asString(), "e6");
    }
    // A document nested past the parser's limit is skipped, not a crash.
    SetUp();
    {
        auto client = Client();
        PeerSays(std::string(100000, '[') + "\n{\"request_id\":1,\"error\":\"success\",\"data\":true}\n");
        EXPECT_TRUE(client->Command(Get("pause")).Ok());
    }
    // The peer hanging up is noticed.
    SetUp();
    {
        auto client = Client();
        peer_.Reset();
        EXPECT_FALSE(client->ReadAvailable());
        EXPECT_FALSE(client->Command(Get("pause")).answered);
    }
}

TEST(MpvCommandEncodingTest, EveryByteOfANameArrivesAsItWas)
{
    const struct {
        const char* label;
        Json::Value argument;
        std::string expected;
    } cases[] = {
        {"plain", "/m/a.mp4", "\"/m/a.mp4\""},
        {"quote, backslash, line feed", "a\"b\\c\nd", "\"a\\\"b\\\\c\\u000ad\""},
        {"UTF-8 passes as it is", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"a byte that is not UTF-8 is escaped", "caf\xE9 \xFF", "\"caf\\xE9 \\xFF\""},
        {"whole number", 42, "42"},
        {"negative", -10, "-10"},
        {"fraction", 0.5, "0.5"},
        {"flag", true, "true"},
    };
    for (const auto& c : cases) {
        Json::Value command(Json::arrayValue);
        command.append("loadfile");
        command.append(c.argument);
        EXPECT_EQ(EncodeMpvCommand(command, 7), "{\"command\":[\"loadfile\"," + c.expected + "],\"request_id\":7}\n")
            << c.label;
    }
}

}  // namespace
}  // namespace DarIdadod::Test
