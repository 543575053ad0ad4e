#include "CompanionFixture.h"

#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <vector>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;
using namespace std::chrono_literals;

class ConnectionLimitsTest : public CompanionFixture {};

TEST_F(ConnectionLimitsTest, SilentConnectionsFromOneAddressDoNotKeepAPhoneFromPairing)
{
    StartCompanion();
    std::vector<Platform::UniqueSocket> silent;
    for (int i = 0; i < 500; ++i) {
        silent.push_back(OpenSilentConnection("127.0.0.2", tcpPort));
        ASSERT_TRUE(silent.back().IsValid());
    }
    for (const auto& socket : silent)
        Platform::WaitWritable(socket.Get(), 5000);  // connected, or already closed by the PC

    const auto start = std::chrono::steady_clock::now();
    auto phone = ConnectPhone();
    ASSERT_TRUE(SendLogin(*phone, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone, 2000)), "3");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_TRUE(SendAuth(*phone, ReadShownCode()));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "0");
}

TEST_F(ConnectionLimitsTest, DeeplyNestedFirstMessageIsRefusedAndAPhonePairsAfterIt)
{
    StartCompanion();
    // 2 KB of brackets: before the reader was bounded, it threw out of the
    // parser and ended the whole process before any pairing.
    auto hostile = ConnectPhone();
    ASSERT_TRUE(hostile->SendText(std::string(1001, '[') + std::string(1001, ']')));
    ASSERT_TRUE(hostile->SendText(R"({"cmd":"login","param":)" + std::string(5000, '{')));
    EXPECT_TRUE(hostile->WaitClosed(15000));

    auto phone = PairedPhone({});
    ASSERT_TRUE(phone);
    ASSERT_TRUE(phone->SendText(R"({"cmd":"ping","param":{"pingid":)" + std::string(1001, '[') + "}}"));
    RemoteMessage ping;
    ping.SetCommand("ping");
    ping.SetField("targetapp", "daridadod");
    ping.SetParam("pingid", "8");
    ASSERT_TRUE(phone->SendText(ping.Serialize()));
    RemoteMessage reply;
    do
        reply = ReadMessage(*phone);
    while (!reply.Command().empty() && reply.Command() != "pong");
    EXPECT_EQ(reply.GetParam("pingid"), "8") << "the session goes on after a frame it could not read";
}

TEST_F(ConnectionLimitsTest, PhoneThatPingsAndNeverReadsLosesItsSessionAndTheNextOnePairs)
{
    StartCompanion();
    auto deaf = PairedPhone({});
    // Each pong carries the ping's id back: large ids fill the outgoing
    // queue far faster than any socket buffer drains it.
    RemoteMessage ping;
    ping.SetCommand("ping");
    ping.SetField("targetapp", "daridadod");
    ping.SetParam("pingid", std::string(1 << 20, '7'));
    const std::string text = ping.Serialize();
    for (int i = 0; i < 64 && deaf->SendText(text); ++i) {
    }
    EXPECT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));
    EXPECT_TRUE(deaf->WaitClosed(15000));

    PhoneIdentity next;
    next.udid = "phone-udid-2";
    EXPECT_TRUE(PairedPhone(next));
}

}  // namespace
}  // namespace DarIdadod::Test
