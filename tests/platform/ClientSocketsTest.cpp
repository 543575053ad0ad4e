// The client end of a TCP connection as the relay client and the phone
// simulator open it.

#include "platform/ClientSockets.h"
#include "support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace DarIdadod::Test {
namespace {

using namespace Platform;

// A relayed message is written as a record line and then the frame. With
// small writes held back until the peer acknowledges the one before, every
// message through the relay waited for a delayed acknowledgement: about
// 40 ms each way.
TEST(ClientSocketsTest, ConnectedSocketSendsSmallWritesAtOnce)
{
    std::uint16_t port = 0;
    const UniqueSocket listening = ListenOnLoopback(port);
    ASSERT_NE(port, 0);
    int error = 0;
    const UniqueSocket socket = ConnectTcp("127.0.0.1", port, 5000, error);
    ASSERT_TRUE(socket.IsValid()) << "connect failed: " << error;
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(::getsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0) << "small writes wait for the peer's acknowledgement";
}

}  // namespace
}  // namespace DarIdadod::Test
