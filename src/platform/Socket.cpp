/*
 * Wraps POSIX calls for IPv4 TCP and UDP sockets: creation with close-on-exec, binding to all
 * interfaces, options, and send, receive, accept and poll retried on EINTR. LastSocketError maps
 * errno onto the SocketError codes callers compare with. FindFreePort probes ports by binding
 * short-lived sockets of both kinds.
 */
#include "platform/Socket.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Platform {

namespace SocketError {
const int WouldBlock = EWOULDBLOCK;
const int ConnectionAborted = ECONNABORTED;
const int ConnectionReset = ECONNRESET;
const int NotSocket = ENOTSOCK;
}  // namespace SocketError

int LastSocketError()
{
    // errno is read first; EAGAIN and EWOULDBLOCK may differ, so both become WouldBlock, and EPIPE
    // becomes ConnectionReset so IsConnectionLost covers writes to a closed peer.
    const int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK)
        return SocketError::WouldBlock;
    if (error == EPIPE)
        return SocketError::ConnectionReset;
    return error;
}

bool IsConnectionLost(int error)
{
    return error == SocketError::ConnectionAborted || error == SocketError::ConnectionReset;
}

SOCKET CreateTcpSocket()
{
    // SOCK_CLOEXEC keeps the socket out of programs started by exec.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

SOCKET CreateUdpSocket()
{
    return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
}

bool BindExclusive(SOCKET socket, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Binds on every interface; no reuse option is set, so the bind fails while the port is in
    // use.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

void CloseSocket(SOCKET socket)
{
    // Invalid handles are ignored.
    if (IsValidSocket(socket))
        ::close(socket);
}

void ShutdownSocket(SOCKET socket)
{
    if (IsValidSocket(socket))
        ::shutdown(socket, SHUT_RDWR);
}

bool SetBlocking(SOCKET socket, bool blocking)
{
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    // When the flag already matches, the second fcntl is skipped.
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return wanted == flags || ::fcntl(socket, F_SETFL, wanted) == 0;
}

bool IsBlocking(SOCKET socket)
{
    const int flags = ::fcntl(socket, F_GETFL, 0);
    return flags >= 0 && (flags & O_NONBLOCK) == 0;
}

bool EnableKeepAlive(SOCKET socket, int idleSeconds, int intervalSeconds, int probes)
{
    const int on = 1;
    // Stops at the first failing option; options set before it stay set.
    return ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0
        && ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds) == 0
        && ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds) == 0
        && ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) == 0;
}

bool DisableNagle(SOCKET socket)
{
    const int on = 1;
    return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

long ReceiveSome(SOCKET socket, void* buffer, std::size_t count, bool dontWait)
{
    long received;
    do {
        // MSG_NOSIGNAL turns a broken connection into an EPIPE error instead of SIGPIPE; other
        // errors stay in errno for LastSocketError.
        received = ::recv(socket, buffer, count, MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0));
    } while (received < 0 && errno == EINTR);
    return received;
}

long SendSome(SOCKET socket, const void* bytes, std::size_t count, bool dontWait)
{
    long sent;
    do {
        sent = ::send(socket, bytes, count, MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0));
    } while (sent < 0 && errno == EINTR);
    return sent;
}

SOCKET AcceptConnection(SOCKET listening, std::uint32_t& peerAddress)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    SOCKET connection;
    do {
        connection = ::accept4(listening, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    } while (connection < 0 && errno == EINTR);
    peerAddress = address.sin_family == AF_INET ? ntohl(address.sin_addr.s_addr) : 0;
    return connection;
}

bool IsTransientAcceptError(int error)
{
    // Errors after which the listening socket can go on accepting.
    return error == ECONNABORTED || error == EPROTO || error == EMFILE || error == ENFILE || error == ENOBUFS
        || error == ENOMEM || error == EPERM || error == ENETDOWN || error == ENONET || error == EHOSTDOWN
        || error == EHOSTUNREACH || error == ENETUNREACH || error == EOPNOTSUPP || error == ETIMEDOUT;
}

namespace {

WaitResult WaitFor(SOCKET socket, short events, int limitMs)
{
    pollfd entry{socket, events, 0};
    int ready;
    do {
        // A negative limit waits without end; poll also reports error and hangup, so Ready can
        // mean the socket failed or was closed.
        ready = ::poll(&entry, 1, limitMs < 0 ? -1 : limitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return WaitResult::Failed;
    return ready == 0 ? WaitResult::TimedOut : WaitResult::Ready;
}

bool CanBind(int type, std::uint16_t port)
{
    // UniqueSocket closes the probe when this returns, freeing the port again.
    UniqueSocket probe(type == SOCK_STREAM ? CreateTcpSocket() : CreateUdpSocket());
    return probe.IsValid() && BindExclusive(probe.Get(), port);
}

}  // namespace

WaitResult WaitReadable(SOCKET socket, int limitMs)
{
    return WaitFor(socket, POLLIN, limitMs);
}

WaitResult WaitWritable(SOCKET socket, int limitMs)
{
    return WaitFor(socket, POLLOUT, limitMs);
}

std::uint16_t FindFreePort(std::uint16_t from)
{
    // An unsigned counter lets 65535 step to 65536 and end the loop; a port counts as free only
    // when both TCP and UDP can bind it, and from 0 gives 0 at once.
    for (unsigned port = from; port != 0 && port <= 65535; ++port) {
        if (CanBind(SOCK_STREAM, static_cast<std::uint16_t>(port)) && CanBind(SOCK_DGRAM, static_cast<std::uint16_t>(port)))
            return static_cast<std::uint16_t>(port);
    }
    return 0;
}

}  // namespace DarIdadod::Platform
