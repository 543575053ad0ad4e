#pragma once

// The frame that carries one message on a session stream: a 4-byte
// big-endian payload length (1 to 10,000,000), one type byte (1 = JSON text)
// and the payload. These operations keep no state and take no locks; the host
// that owns a socket keeps other writers off it.

#include "platform/Socket.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Controller {

using Platform::SOCKET;

inline constexpr std::uint32_t kMaxFrameLength = 10'000'000;
inline constexpr std::uint8_t kFrameTypeJson = 1;
inline constexpr std::size_t kFrameHeaderSize = 5;

// A connection's first message must have arrived whole within this time of
// its acceptance (or of the relay announcing the phone).
inline constexpr int kFirstMessageLimitMs = 30000;
// A write to a peer that does not take the bytes gives up after this long,
// and the connection then ends.
inline constexpr int kSendLimitMs = 10000;

// The moment a time limit runs out; Deadline::max() when there is none.
using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

// The deadline `limitMs` from now; none for a limit of 0 or less.
Deadline DeadlineAfter(int limitMs);
// Milliseconds left until the deadline (rounded up; 0 once it passed), or -1
// when there is none.
int RemainingMs(Deadline deadline);

// Abortive close for a peer that did not close first: linger off with a time
// of 0, shutdown both ways, close.
void HardClose(SOCKET socket);

// Closes a connection that failed: plainly when the peer had closed or reset
// it (`disconnected`), abortively otherwise.
void CloseAfterFailure(SOCKET socket, bool disconnected);

// Reads up to `length` bytes. On return `length` holds the bytes read: the
// request when complete, fewer when the time ran out, 0 when the peer closed
// (with `disconnected` set) or -1 on an error (lost connections also set
// `disconnected`). A limit of 0 or less waits without limit. Silence is
// charged against the limit; bytes that arrive do not renew it.
void ReceiveWithTimeout(SOCKET socket, char* buffer, long& length, bool& disconnected, int limitMs);

// Reads one whole frame. The payload holds the N payload bytes followed by
// one NUL, whenever it was allocated (also on failure); it grows with the
// bytes that arrive. The limit is one deadline for the whole frame: a call
// that saw no byte at all by then returns false with `disconnected` clear
// (the caller may try again); one that saw part of a frame returns false
// with `disconnected` set, as the stream is out of step. A length of 0 or
// above the maximum returns false and the stream is unusable. The socket's
// blocking mode is never changed.
bool ReceiveFrame(SOCKET socket, bool& disconnected, std::uint8_t& type, std::vector<char>& payload, int limitMs);

// The payload of a received frame as text, up to its first NUL.
std::string PayloadText(const std::vector<char>& payload);

// Writes all bytes, continuing with the unsent remainder after a partial
// write, and waiting for room at most until the deadline (a limit of 0 or
// less waits without one). Returns the count, 0 for an empty request, or -1
// (a lost connection also sets `disconnected`; `lastError` holds the error,
// SocketError::TimedOut when the time ran out). Another thread that shuts
// the socket down ends the wait at once.
long SendAllBefore(SOCKET socket, const char* bytes, long count, bool& disconnected, int& lastError,
                   Deadline deadline);
long SendAll(SOCKET socket, const char* bytes, long count, bool& disconnected, int& lastError,
             int limitMs = kSendLimitMs);

// Writes the length, the type byte and the payload; true when all of it was
// handed to the socket before the deadline.
bool SendFrameBefore(SOCKET socket, std::uint8_t type, std::string_view payload, Deadline deadline);
bool SendFrame(SOCKET socket, std::uint8_t type, std::string_view payload, int limitMs = kSendLimitMs);

// The 5 header bytes of a frame for a payload of `length` bytes.
std::string FrameHeader(std::uint8_t type, std::uint32_t length);

}  // namespace DarIdadod::Controller
