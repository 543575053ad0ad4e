/*
 * Connects TCP sockets to dotted IPv4 addresses with a non-blocking connect, awaited under a time
 * limit and optionally a WakeSignal. The socket is then switched back to blocking mode with Nagle
 * turned off. The file also resolves host names to IPv4 text, opens broadcast-capable UDP sockets
 * and reports a socket's local port. Failures come back as errno values through an out parameter,
 * and SocketError names the timeout and cancel codes among them.
 */
#include "platform/ClientSockets.h"

#include "platform/WakeSignal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Platform {

namespace SocketError {
// Plain errno codes, so callers compare them the same way as other system errors.
const int TimedOut = ETIMEDOUT;
const int Cancelled = ECANCELED;
}  // namespace SocketError

namespace {

bool ToSocketAddress(const std::string& address, std::uint16_t port, sockaddr_in& result)
{
    result = sockaddr_in{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    // inet_pton returns 1 only for a valid dotted quad, so host names and IPv6 text fail here.
    return ::inet_pton(AF_INET, address.c_str(), &result.sin_addr) == 1;
}

std::string DottedText(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    // Empty when inet_ntop fails.
    return ::inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
}

// Waits for a non-blocking connect to finish; 0 or the error it ended with.
int FinishConnect(SOCKET socket, int limitMs, const WakeSignal* stop)
{
    using Clock = std::chrono::steady_clock;
    // With limitMs 0 or less the deadline is never consulted, and each wait is unbounded (-1).
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (bool writable = false; !writable;) {
        int waitMs = -1;
        if (limitMs > 0) {
            // Rounded up, so 0.2 ms left waits 1 ms rather than 0; once nothing is left the
            // connect ends as TimedOut.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return SocketError::TimedOut;
            waitMs = static_cast<int>(left);
        }
        WaitResult waited;
        if (stop) {
            // Checked before every wait, so a stop that is already raised ends the connect without
            // waiting again.
            if (stop->IsRaised())
                return SocketError::Cancelled;
            waited = stop->WaitWritable(socket, waitMs, writable);
        } else {
            waited = WaitWritable(socket, waitMs);
            writable = waited == WaitResult::Ready;
        }
        // A failed wait returns the current errno as the connect's error.
        if (waited == WaitResult::Failed)
            return errno;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // Writable only means the connect has finished; SO_ERROR tells whether it succeeded, with 0
    // meaning connected.
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

// `stop` may be null: then only the limit ends the wait.
UniqueSocket ConnectTcpUnless(const std::string& address, std::uint16_t port, int limitMs, int& error,
                              const WakeSignal* stop)
{
    sockaddr_in target;
    if (!ToSocketAddress(address, port, target)) {
        error = EINVAL;
        return {};
    }
    UniqueSocket socket(CreateTcpSocket());
    // Non-blocking mode makes connect return at once, so the limit and the stop can apply.
    if (!socket.IsValid() || !SetBlocking(socket.Get(), false)) {
        error = errno;
        return {};
    }
    error = 0;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        // EINPROGRESS is the normal start of a non-blocking connect; any other errno is an
        // immediate failure.
        error = errno == EINPROGRESS ? FinishConnect(socket.Get(), limitMs, stop) : errno;
    }
    // Back to blocking mode; when only this step fails, errno gives the reason.
    if (error != 0 || !SetBlocking(socket.Get(), true)) {
        error = error != 0 ? error : errno;
        return {};
    }
    // Messages go out in small pieces (a relay record, a frame header, its
    // payload); each is sent at once instead of waiting for the peer to
    // acknowledge the one before.
    DisableNagle(socket.Get());
    return socket;
}

}  // namespace

std::string SocketErrorText(int error)
{
    return std::strerror(error);
}

std::string ResolveIPv4(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // An empty host is refused before getaddrinfo is called.
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return {};
    // Only the first address found is used.
    const std::string address = DottedText(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr);
    ::freeaddrinfo(found);
    return address;
}

UniqueSocket ConnectTcp(const std::string& address, std::uint16_t port, int limitMs, int& error)
{
    return ConnectTcpUnless(address, port, limitMs, error, nullptr);
}

UniqueSocket ConnectTcp(const std::string& address, std::uint16_t port, int limitMs, int& error,
                        const WakeSignal& stop)
{
    return ConnectTcpUnless(address, port, limitMs, error, &stop);
}

UniqueSocket OpenDatagramSocket(std::uint16_t port, int& error)
{
    UniqueSocket socket(CreateUdpSocket());
    const int on = 1;
    if (!socket.IsValid() || ::setsockopt(socket.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0
        || !BindExclusive(socket.Get(), port)) {
        error = errno;
        return {};
    }
    error = 0;
    return socket;
}

std::uint16_t LocalPort(SOCKET socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Also 0 when the socket is not IPv4.
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}

}  // namespace DarIdadod::Platform
