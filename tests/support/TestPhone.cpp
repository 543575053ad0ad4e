/*
 * Implements the test phone on the platform socket helpers and the session framing functions.
 * Connect opens a TCP connection to loopback. The send and read methods wrap framed or raw
 * transfers with time limits. The wait helpers watch the socket for a close or for silence.
 * OpenSilentConnection builds a separate non-blocking connection from a chosen loopback source
 * address.
 */
#include "support/TestPhone.h"

#include "session/Frame.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Test {

using namespace Platform;

bool TestPhone::Connect(std::uint16_t port)
{
    // This replaces any earlier socket, even when creating the new one fails.
    socket_.Reset(CreateTcpSocket());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return socket_.IsValid()
        && ::connect(socket_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool TestPhone::SendText(const std::string& json, std::uint8_t type)
{
    return Controller::SendFrame(socket_.Get(), type, json);
}

bool TestPhone::SendRaw(const std::string& bytes)
{
    bool disconnected = false;
    int error = 0;
    // The disconnect flag and error code are dropped; only a full count of sent bytes counts as
    // success.
    return Controller::SendAll(socket_.Get(), bytes.data(), static_cast<long>(bytes.size()), disconnected, error)
        == static_cast<long>(bytes.size());
}

std::optional<ReceivedFrame> TestPhone::ReadFrame(int limitMs)
{
    bool disconnected = false;
    ReceivedFrame frame;
    std::vector<char> payload;
    if (!Controller::ReceiveFrame(socket_.Get(), disconnected, frame.type, payload, limitMs))
        return std::nullopt;
    frame.payload = Controller::PayloadText(payload);
    return frame;
}

std::optional<std::string> TestPhone::ReadRaw(std::size_t count, int limitMs)
{
    std::string bytes(count, '\0');
    long length = static_cast<long>(count);
    bool disconnected = false;
    // length goes in as the wanted count and is compared afterwards, so a short read, a timeout or
    // a disconnect all give nothing.
    Controller::ReceiveWithTimeout(socket_.Get(), bytes.data(), length, disconnected, limitMs);
    if (length != static_cast<long>(count))
        return std::nullopt;
    return bytes;
}

bool TestPhone::WaitClosed(int limitMs, bool* reset)
{
    char buffer[512];
    // Data that arrives before the close is read and discarded. The limit applies to each wait
    // rather than to the whole loop, so a peer that keeps sending can hold this longer than
    // limitMs.
    for (;;) {
        if (WaitReadable(socket_.Get(), limitMs) != WaitResult::Ready)
            return false;
        const long received = ReceiveSome(socket_.Get(), buffer, sizeof buffer, true);
        if (received == 0 || (received < 0 && errno != EAGAIN)) {
            // ECONNRESET means the peer aborted the connection instead of closing it in order.
            if (reset)
                *reset = received < 0 && errno == ECONNRESET;
            return true;
        }
    }
}

bool TestPhone::StaysQuiet(int quietMs)
{
    // Readable data, a close or an error all count as not quiet.
    return WaitReadable(socket_.Get(), quietMs) == WaitResult::TimedOut;
}

UniqueSocket OpenSilentConnection(const char* fromAddress, std::uint16_t port)
{
    UniqueSocket socket(CreateTcpSocket());
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!socket.IsValid() || ::inet_pton(AF_INET, fromAddress, &local.sin_addr) != 1
        || ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0
        || !SetBlocking(socket.Get(), false))
        return {};
    // The socket is non-blocking, so connect usually returns at once with EINPROGRESS, which is
    // accepted. The local port was left 0, so the system picks one.
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)
        return {};
    return socket;
}

}  // namespace DarIdadod::Test
