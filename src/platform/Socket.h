#pragma once

// Thin helpers over POSIX stream and datagram sockets. The session code is
// written in terms of these names so that its algorithms read the same on
// every platform: a socket is a handle, failures are error numbers, and the
// few errors that decide what happens next have names of their own.

#include <cstddef>
#include <cstdint>

namespace DarIdadod::Platform {

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;

inline bool IsValidSocket(SOCKET socket) { return socket >= 0; }

// Error numbers that the session algorithms tell apart.
namespace SocketError {
inline constexpr int None = 0;
extern const int WouldBlock;          // no data (or no room) right now
extern const int ConnectionAborted;   // the connection was aborted locally
extern const int ConnectionReset;     // the peer reset the connection
extern const int NotSocket;           // the handle is not a socket
}  // namespace SocketError

// The error of the last failed socket call on this thread. A write to a
// connection the peer has closed is reported as ConnectionReset, and the
// would-block variants as WouldBlock, so that callers test one name each.
int LastSocketError();

// True for the errors that mean the peer is gone.
bool IsConnectionLost(int error);

SOCKET CreateTcpSocket();
SOCKET CreateUdpSocket();

// Binds to all IPv4 addresses at the port without SO_REUSEADDR, so that the
// port is ours alone.
bool BindExclusive(SOCKET socket, std::uint16_t port);

// Closes the handle. Never call it while another thread may still use the
// handle; wake such a thread with ShutdownSocket and let it close.
void CloseSocket(SOCKET socket);

// Ends both directions; a thread blocked in recv or accept on the socket
// returns at once.
void ShutdownSocket(SOCKET socket);

bool SetBlocking(SOCKET socket, bool blocking);
bool IsBlocking(SOCKET socket);

// Turns on TCP keep-alive probes: first probe after idleSeconds of silence,
// then every intervalSeconds, giving up after probes unanswered ones.
bool EnableKeepAlive(SOCKET socket, int idleSeconds, int intervalSeconds, int probes);

// Sends small writes at once instead of collecting them until the peer
// acknowledges: phone messages are small and latency matters.
bool DisableNagle(SOCKET socket);

// recv that never raises SIGPIPE; dontWait makes this one call non-blocking
// without changing the socket's mode.
long ReceiveSome(SOCKET socket, void* buffer, std::size_t count, bool dontWait);

// send that never raises SIGPIPE; dontWait makes this one call non-blocking
// without changing the socket's mode.
long SendSome(SOCKET socket, const void* bytes, std::size_t count, bool dontWait = false);

// accept for an IPv4 listening socket; `peerAddress` receives the peer's
// address in host order. The invalid socket when accept failed.
SOCKET AcceptConnection(SOCKET listening, std::uint32_t& peerAddress);

// True for the accept errors after which accepting may go on: a connection
// that died in the queue, or a shortage of descriptors or memory that passes.
bool IsTransientAcceptError(int error);

enum class WaitResult { Ready, TimedOut, Failed };

// Waits until the socket is readable (or writable), for at most limitMs
// milliseconds; a negative limit waits without limit.
WaitResult WaitReadable(SOCKET socket, int limitMs);
WaitResult WaitWritable(SOCKET socket, int limitMs);

// The first port at or above `from` on which both a TCP and a UDP socket can
// be bound exclusively on all addresses; 0 when there is none.
std::uint16_t FindFreePort(std::uint16_t from);

// Owns one socket handle and closes it on destruction.
class UniqueSocket {
public:
    UniqueSocket() = default;
    explicit UniqueSocket(SOCKET socket) : socket_(socket) {}
    ~UniqueSocket() { Reset(); }

    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;
    UniqueSocket(UniqueSocket&& other) noexcept : socket_(other.Release()) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    SOCKET Get() const { return socket_; }
    bool IsValid() const { return IsValidSocket(socket_); }
    SOCKET Release()
    {
        SOCKET socket = socket_;
        socket_ = INVALID_SOCKET;
        return socket;
    }
    void Reset(SOCKET socket = INVALID_SOCKET)
    {
        if (IsValidSocket(socket_))
            CloseSocket(socket_);
        socket_ = socket;
    }

private:
    SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace DarIdadod::Platform
