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
