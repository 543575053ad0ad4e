/*
 * Checks the holding area for accepted sockets that have not yet sent a whole first frame. It caps
 * connections per peer address and in total, and closes refused sockets at once. It hands a socket
 * to the callback once its first frame has arrived, and refuses an over-long announced frame. Each
 * connection is one end of a UNIX socketpair, given to the area, while the other end is driven by
 * a TestPhone peer.
 */
#include "session/PendingConnections.h"

#include "support/TestPhone.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sys/socket.h>

namespace DarIdadod::Controller {
namespace {

using namespace Platform;
using DarIdadod::Test::TestPhone;
using DarIdadod::Test::WaitUntil;

TEST(PendingConnectionsTest, BoundedPerAddressAndInTotalAndHandedOnOnceTheFirstFrameIsWhole)
{
    // The test reads handedOn while the callback may still be writing it, so both sides take this
    // mutex.
    std::mutex lock;
    std::vector<std::string> handedOn;
    // Limits of two per address and three in all; the callback records the text of each first
    // frame it is handed.
    PendingConnections pending({.perAddress = 2, .total = 3}, [&](UniqueSocket, std::uint8_t, const std::string& text) {
        std::lock_guard guard(lock);
        handedOn.push_back(text);
    });
    ASSERT_TRUE(pending.Start());

    // Each added connection's far end, as the peer holds it.
    const auto add = [&](std::uint32_t address, std::unique_ptr<TestPhone>& peer) {
        int fds[2];
        // SOCK_CLOEXEC keeps the test's descriptors out of any child process.
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        peer = std::make_unique<TestPhone>(fds[1]);
        return pending.Add(UniqueSocket(fds[0]), address);
    };
    std::unique_ptr<TestPhone> peers[5];
    EXPECT_TRUE(add(1, peers[0]));
    EXPECT_TRUE(add(1, peers[1]));
    // Address 1 already holds two, the perAddress limit, so this one is refused.
    EXPECT_FALSE(add(1, peers[2])) << "a third from the same address";
    EXPECT_TRUE(add(2, peers[3]));
    // Two from address 1 and one from address 2 make three, the total limit, so even a new address
    // is refused.
    EXPECT_FALSE(add(3, peers[4])) << "a fourth in all";
    EXPECT_EQ(pending.Count(), 3);
    EXPECT_TRUE(peers[2]->WaitClosed(0)) << "refused connections are closed at once";
    EXPECT_TRUE(peers[4]->WaitClosed(0));

    ASSERT_TRUE(peers[0]->SendText("{\"cmd\":\"login\"}\n"));
    // Handing the connection on takes it out of the area, so the count falls from 3 to 2.
    EXPECT_TRUE(WaitUntil([&] { return pending.Count() == 2; }));
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(handedOn, std::vector<std::string>{"{\"cmd\":\"login\"}\n"});
    }
    std::unique_ptr<TestPhone> again;
    EXPECT_TRUE(add(1, again)) << "its place is free again";

    // Stop empties the area: the count goes to zero and the remaining sockets are closed.
    pending.Stop();
    EXPECT_EQ(pending.Count(), 0);
    EXPECT_TRUE(peers[1]->WaitClosed(0)) << "Stop closes what still waits";
}

TEST(PendingConnectionsTest, FirstFrameLargerThanAnyLoginIsRefusedUnread)
{
    // A one-byte frame limit tighter than the default; the callback fails the test if anything is
    // ever handed on.
    PendingConnections pending({.firstFrameLength = 1024}, [](UniqueSocket, std::uint8_t, const std::string&) {
        ADD_FAILURE() << "nothing is handed on";
    });
    ASSERT_TRUE(pending.Start());
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    TestPhone peer(fds[1]);
    ASSERT_TRUE(pending.Add(UniqueSocket(fds[0]), 1));
    ASSERT_TRUE(peer.SendRaw(std::string("\0\0\4\1", 4)));  // 1025 bytes announced
    // The peer waits up to ten seconds for the area to close its socket after reading only the
    // length.
    EXPECT_TRUE(peer.WaitClosed(10000));
    EXPECT_TRUE(WaitUntil([&] { return pending.Count() == 0; }));
}

}  // namespace
}  // namespace DarIdadod::Controller
