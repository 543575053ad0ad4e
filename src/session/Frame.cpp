/*
 * Carries out timed frame reads and writes with per-call non-blocking ReceiveSome and SendSome,
 * waiting for readiness with WaitReadable and WaitWritable instead of blocking inside the call.
 * Time limits travel either as a millisecond budget, in ReceiveWithTimeout, or as an absolute
 * Deadline that DeadlineAfter builds and RemainingMs turns back into a poll timeout. ReceiveFrame
 * hands the byte-level work to a fresh FrameReader, and SendFrameBefore joins header and payload
 * into one buffer for SendAllBefore. Two close helpers choose between a plain and an abortive
 * close.
 */
#include "session/Frame.h"

#include "platform/ClientSockets.h"
#include "session/FrameReader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <sys/socket.h>

namespace DarIdadod::Controller {

using namespace Platform;

namespace {

using Clock = std::chrono::steady_clock;

// Truncates to whole milliseconds, so a wait shorter than 1 ms counts as 0.
int MillisecondsSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

void HardClose(SOCKET socket)
{
    if (!IsValidSocket(socket))
        return;
    // Lingering on with a zero timeout makes the close discard unsent data and reset the
    // connection instead of closing it gracefully.
    const linger abortive{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ShutdownSocket(socket);
    CloseSocket(socket);
}

void CloseAfterFailure(SOCKET socket, bool disconnected)
{
    // A peer that already closed or reset the connection needs no reset from this side.
    if (disconnected)
        CloseSocket(socket);
    else
        HardClose(socket);
}

void ReceiveWithTimeout(SOCKET socket, char* buffer, long& length, bool& disconnected, int limitMs)
{
    disconnected = false;
    // `length` is the request on entry and the result on exit.
    const long wanted = length;
    long read = 0;
    int budget = limitMs;
    while (read < wanted) {
        const long received = ReceiveSome(socket, buffer + read, static_cast<std::size_t>(wanted - read), true);
        // The peer's orderly close: bytes already read are not reported, and the count becomes 0.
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
        // The budget is checked only after a would-block, so data already waiting is still read. A
        // time-out reports the partial count, possibly 0, with `disconnected` clear.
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

Deadline DeadlineAfter(int limitMs)
{
    // Limits of 0 or less give kNoDeadline, which RemainingMs turns into -1, an unbounded poll.
    return limitMs > 0 ? Clock::now() + std::chrono::milliseconds(limitMs) : kNoDeadline;
}

int RemainingMs(Deadline deadline)
{
    if (deadline == kNoDeadline)
        return -1;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounded up, so a deadline 0.3 ms away gives 1 and not 0, since 0 means the deadline passed.
    // Distant deadlines are clamped to INT_MAX.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, std::numeric_limits<int>::max()));
}

bool ReceiveFrame(SOCKET socket, bool& disconnected, std::uint8_t& type, std::vector<char>& payload, int limitMs)
{
    disconnected = false;
    payload.clear();
    if (!IsValidSocket(socket))
        return false;
    // A fresh reader per call, so nothing of a partly read frame survives into the next call.
    FrameReader reader;
    switch (reader.ReadUntil(socket, disconnected, DeadlineAfter(limitMs))) {
    case FrameReader::Status::Complete:
        type = reader.Type();
        payload = reader.TakePayload();
        return true;
    case FrameReader::Status::Incomplete:
        // Silence leaves `disconnected` clear: try again later. Part of a
        // frame cannot be continued by a later call.
        disconnected = reader.HasBegun();
        break;
    case FrameReader::Status::BadLength:
    case FrameReader::Status::Closed:
    case FrameReader::Status::Failed:
        break;
    }
    // On failure the buffer the reader had allocated, possibly empty or partly filled, is still
    // handed back.
    payload = reader.TakePayload();
    return false;
}

std::string PayloadText(const std::vector<char>& payload)
{
    if (payload.empty())
        return {};
    // strnlen bounds the scan by the buffer size, so a payload without a NUL is taken whole and
    // one with an early NUL is cut there.
    return std::string(payload.data(), strnlen(payload.data(), payload.size()));
}

long SendAllBefore(SOCKET socket, const char* bytes, long count, bool& disconnected, int& lastError,
                   Deadline deadline)
{
    // Zero or negative counts write nothing and report 0, not -1.
    if (count <= 0)
        return 0;
    long written = 0;
    while (written < count) {
        // Never blocks in send itself: a full buffer is waited out with poll,
        // which the deadline bounds and a shutdown ends at once.
        const long sent = SendSome(socket, bytes + written, static_cast<std::size_t>(count - written), true);
        if (sent < 0) {
            lastError = LastSocketError();
            if (lastError == SocketError::WouldBlock) {
                const int remaining = RemainingMs(deadline);
                // Deadline passed: reported as TimedOut. With kNoDeadline, RemainingMs is -1 and
                // WaitWritable waits without limit.
                if (remaining == 0) {
                    lastError = SocketError::TimedOut;
                    return -1;
                }
                if (WaitWritable(socket, remaining) == WaitResult::Failed)
                    return -1;
                continue;
            }
            if (IsConnectionLost(lastError))
                disconnected = true;
            return -1;
        }
        // A send that took nothing yet reported no error also ends the loop as a failure.
        if (sent == 0)
            return -1;
        written += sent;
    }
    return written;
}

long SendAll(SOCKET socket, const char* bytes, long count, bool& disconnected, int& lastError, int limitMs)
{
    return SendAllBefore(socket, bytes, count, disconnected, lastError, DeadlineAfter(limitMs));
}

std::string FrameHeader(std::uint8_t type, std::uint32_t length)
{
    // Big-endian length in bytes 0 to 3 and the type in byte 4: length 300 (0x0000012C) with type
    // 1 gives 00 00 01 2C 01.
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
            static_cast<char>(length), static_cast<char>(type)};
}

bool SendFrameBefore(SOCKET socket, std::uint8_t type, std::string_view payload, Deadline deadline)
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
    // Success needs every byte before the deadline. A partial write returns false and leaves the
    // peer's stream in the middle of a frame.
    return SendAllBefore(socket, frame.data(), size, disconnected, error, deadline) == size;
}

bool SendFrame(SOCKET socket, std::uint8_t type, std::string_view payload, int limitMs)
{
    return SendFrameBefore(socket, type, payload, DeadlineAfter(limitMs));
}

}  // namespace DarIdadod::Controller
