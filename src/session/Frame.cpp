#include "session/Frame.h"

#include <chrono>
#include <cstring>
#include <sys/socket.h>

namespace DarIdadod::Controller {

using namespace Platform;

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Blocking read of exactly `count` bytes. Returns the bytes read; stops early
// when the peer closes (setting `disconnected`) or on an error (setting
// `failed`; lost connections also set `disconnected`).
long ReceiveBlocking(SOCKET socket, char* buffer, long count, bool& disconnected, bool& failed)
{
    long read = 0;
    while (read < count) {
        const long received = ReceiveSome(socket, buffer + read, static_cast<std::size_t>(count - read), false);
        if (received == 0) {
            disconnected = true;
            break;
        }
        if (received < 0) {
            failed = true;
            disconnected = disconnected || IsConnectionLost(LastSocketError());
            break;
        }
        read += received;
    }
    return read;
}

// Reads exactly `count` bytes once the first of them has arrived: each call
// of ReceiveWithTimeout gets the limit afresh, so a slow but steady peer
// completes. Returns false when a step delivered nothing or failed.
bool ReceiveRemaining(SOCKET socket, char* buffer, long count, bool& disconnected, bool& failed, int limitMs)
{
    long read = 0;
    while (read < count) {
        long length = count - read;
        ReceiveWithTimeout(socket, buffer + read, length, disconnected, limitMs);
        if (length < 0) {
            failed = true;
            return false;
        }
        if (length == 0) {
            disconnected = true;
            return false;
        }
        read += length;
    }
    return true;
}

}  // namespace

void HardClose(SOCKET socket)
{
    if (!IsValidSocket(socket))
        return;
    const linger abortive{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ShutdownSocket(socket);
    CloseSocket(socket);
}

void ReceiveWithTimeout(SOCKET socket, char* buffer, long& length, bool& disconnected, int limitMs)
{
    disconnected = false;
    const long wanted = length;
    long read = 0;
    int budget = limitMs;
    while (read < wanted) {
        const long received = ReceiveSome(socket, buffer + read, static_cast<std::size_t>(wanted - read), true);
        if (received == 0) {
            length = 0;
            disconnected = true;
            return;
        }
        if (received > 0) {
            read += received;
            continue;
        }
        const int error = LastSocketError();
        if (error != SocketError::WouldBlock) {
            disconnected = IsConnectionLost(error);
            length = -1;
            return;
        }
        if (limitMs > 0 && budget <= 0) {
            length = read;
            return;
        }
        const auto start = Clock::now();
        const WaitResult waited = WaitReadable(socket, limitMs > 0 ? budget : -1);
        if (waited == WaitResult::Failed) {
            length = -1;
            return;
        }
        if (limitMs > 0)
            budget -= std::max(1, MillisecondsSince(start));
    }
    length = read;
}

bool ReceiveFrame(SOCKET socket, bool& disconnected, std::uint8_t& type, std::vector<char>& payload, int limitMs)
{
    disconnected = false;
    payload.clear();
    if (!IsValidSocket(socket))
        return false;

    const bool limited = limitMs > 0;
    bool failed = false;
    unsigned char lengthBytes[4];
    char* lengthBuffer = reinterpret_cast<char*>(lengthBytes);
    if (limited) {
        long length = 1;
        ReceiveWithTimeout(socket, lengthBuffer, length, disconnected, limitMs);
        if (length <= 0)
            return false;  // silence leaves `disconnected` clear: try again later
        if (!ReceiveRemaining(socket, lengthBuffer + 1, 3, disconnected, failed, limitMs))
            return false;
    } else if (ReceiveBlocking(socket, lengthBuffer, 4, disconnected, failed) != 4) {
        return false;
    }

    const std::uint32_t size = (std::uint32_t{lengthBytes[0]} << 24) | (std::uint32_t{lengthBytes[1]} << 16)
        | (std::uint32_t{lengthBytes[2]} << 8) | std::uint32_t{lengthBytes[3]};
    if (size == 0 || size > kMaxFrameLength)
        return false;

    char typeByte = 0;
    const bool typeRead = limited ? ReceiveRemaining(socket, &typeByte, 1, disconnected, failed, limitMs)
                                  : ReceiveBlocking(socket, &typeByte, 1, disconnected, failed) == 1;
    if (!typeRead) {
        disconnected = disconnected || !failed;
        return false;
    }
    type = static_cast<std::uint8_t>(typeByte);

    payload.assign(size + 1, '\0');
    if (limited)
        return ReceiveRemaining(socket, payload.data(), size, disconnected, failed, limitMs);
    return ReceiveBlocking(socket, payload.data(), size, disconnected, failed) == static_cast<long>(size);
}

std::string PayloadText(const std::vector<char>& payload)
{
    if (payload.empty())
        return {};
    return std::string(payload.data(), strnlen(payload.data(), payload.size()));
}

long SendAll(SOCKET socket, const char* bytes, long count, bool& disconnected, int& lastError)
{
    if (count <= 0)
        return 0;
    long written = 0;
    while (written < count) {
        const long sent = SendSome(socket, bytes + written, static_cast<std::size_t>(count - written));
        if (sent < 0) {
            lastError = LastSocketError();
            if (lastError == SocketError::WouldBlock) {
                // A full buffer on a non-blocking socket: wait for room, then
                // continue with the unsent remainder.
                if (WaitWritable(socket, -1) == WaitResult::Failed)
                    return -1;
                continue;
            }
            if (IsConnectionLost(lastError))
                disconnected = true;
            return -1;
        }
        if (sent == 0)
            return -1;
        written += sent;
    }
    return written;
}

std::string FrameHeader(std::uint8_t type, std::uint32_t length)
{
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
            static_cast<char>(length), static_cast<char>(type)};
}

bool SendFrame(SOCKET socket, std::uint8_t type, std::string_view payload)
{
    if (!IsValidSocket(socket))
        return false;
    // One write for the whole frame: separate small writes of the header
    // would wait for the peer's delayed acknowledgement.
    std::string frame = FrameHeader(type, static_cast<std::uint32_t>(payload.size()));
    frame.append(payload);
    bool disconnected = false;
    int error = 0;
    const long size = static_cast<long>(frame.size());
    return SendAll(socket, frame.data(), size, disconnected, error) == size;
}

}  // namespace DarIdadod::Controller
