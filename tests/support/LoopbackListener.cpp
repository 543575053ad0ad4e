/*
 * Makes loopback listeners for tests. ListenOnLoopback binds port 0, so the system picks a free
 * port, and reads the choice back. UnansweredPort then sets the backlog to zero and connects to
 * itself, keeping every connection it makes, until an attempt times out. Port reports the port
 * only when that happened.
 */
#include "support/LoopbackListener.h"

#include "platform/ClientSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Test {

namespace {

// A loopback handshake takes microseconds; one that has not completed by
// then was dropped.
constexpr int kProbeLimitMs = 500;
constexpr int kMostQueued = 16;

}  // namespace

Platform::UniqueSocket ListenOnLoopback(std::uint16_t& port)
{
    Platform::UniqueSocket listening(Platform::CreateTcpSocket());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Each step runs only when the one before succeeded, so port stays 0 after any failure;
    // getsockname reads back the port the system picked.
    if (::bind(listening.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::listen(listening.Get(), 16) == 0
        && ::getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    return listening;
}

UnansweredPort::UnansweredPort() : listening_(ListenOnLoopback(port_))
{
    if (port_ == 0 || ::listen(listening_.Get(), 0) != 0)
        return;
    // Fills the queue until an attempt is no longer answered.
    for (int queued = 0; queued < kMostQueued && !full_; ++queued) {
        int error = 0;
        // Only a timeout counts as a full queue; any other failed attempt leaves full_ false, and
        // the loop tries again until kMostQueued attempts are used.
        Platform::UniqueSocket probe = Platform::ConnectTcp("127.0.0.1", port_, kProbeLimitMs, error);
        if (probe.IsValid())
            queued_.push_back(std::move(probe));
        else
            full_ = error == Platform::SocketError::TimedOut;
    }
}

}  // namespace DarIdadod::Test
