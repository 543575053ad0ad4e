/*
 * Assembles one frame from non-blocking reads that may each return any piece of it. A FrameReader
 * keeps its progress in fields: header bytes read, decoded length, payload buffer and payload
 * bytes read. ReadAvailable can therefore be called again and again: it takes whatever is there,
 * returns Incomplete when the socket runs dry, and resumes at the same place next time. ReadUntil
 * alternates ReadAvailable with WaitReadable until the frame completes, fails or the deadline
 * passes. TakePayload hands out the buffer and resets the reader.
 */
#include "session/FrameReader.h"

#include <algorithm>

namespace DarIdadod::Controller {

using namespace Platform;

namespace {

// The first piece of a payload buffer; after it the buffer at most doubles,
// so it never holds more than twice what arrived (or this much).
constexpr std::size_t kFirstBufferStep = 4096;

// Header bytes holding the length; the byte after them is the type.
constexpr std::size_t kLengthBytes = 4;

// One non-blocking read. A positive count, or 0 with `status` telling why
// nothing was read (Incomplete: nothing there yet).
long ReadSome(SOCKET socket, char* buffer, std::size_t count, bool& disconnected, FrameReader::Status& status)
{
    const long received = ReceiveSome(socket, buffer, count, true);
    if (received > 0)
        return received;
    // The peer's orderly close sets `disconnected` even in the middle of a frame.
    if (received == 0) {
        disconnected = true;
        status = FrameReader::Status::Closed;
        return 0;
    }
    const int error = LastSocketError();
    if (error == SocketError::WouldBlock) {
        status = FrameReader::Status::Incomplete;
        return 0;
    }
    // An earlier `disconnected` is never cleared here.
    disconnected = disconnected || IsConnectionLost(error);
    status = FrameReader::Status::Failed;
    return 0;
}

}  // namespace

FrameReader::Status FrameReader::ReadAvailable(SOCKET socket, bool& disconnected)
{
    if (headerRead_ < kFrameHeaderSize) {
        const Status status = ReadHeader(socket, disconnected);
        if (status != Status::Complete)
            return status;
    }
    return ReadPayload(socket, disconnected);
}

FrameReader::Status FrameReader::ReadHeader(SOCKET socket, bool& disconnected)
{
    while (headerRead_ < kFrameHeaderSize) {
        // The length is judged before the type byte is taken, so a rejected
        // length leaves the rest of the stream untouched.
        const std::size_t wanted = headerRead_ < kLengthBytes ? kLengthBytes - headerRead_ : 1;
        Status status = Status::Incomplete;
        const long received =
            ReadSome(socket, reinterpret_cast<char*>(header_) + headerRead_, wanted, disconnected, status);
        if (received == 0)
            return status;
        headerRead_ += static_cast<std::size_t>(received);
        if (headerRead_ == kLengthBytes) {
            // Big-endian decode: bytes 00 00 10 00 give 4096. The check runs as soon as the fourth
            // byte arrives, before the type byte is read.
            length_ = (std::uint32_t{header_[0]} << 24) | (std::uint32_t{header_[1]} << 16)
                | (std::uint32_t{header_[2]} << 8) | std::uint32_t{header_[3]};
            if (length_ == 0 || length_ > maxLength_)
                return Status::BadLength;
        }
    }
    return Status::Complete;
}

FrameReader::Status FrameReader::ReadPayload(SOCKET socket, bool& disconnected)
{
    while (payloadRead_ < length_) {
        // The buffer is full up to what the frame needs, so it must grow before the next read.
        if (payloadRead_ == std::min<std::size_t>(payload_.size(), length_))
            GrowBuffer();
        // Reads never go past length_, so bytes of the next frame stay in the socket.
        const std::size_t room = std::min<std::size_t>(payload_.size(), length_) - payloadRead_;
        Status status = Status::Incomplete;
        const long received = ReadSome(socket, payload_.data() + payloadRead_, room, disconnected, status);
        if (received == 0)
            return status;
        payloadRead_ += static_cast<std::size_t>(received);
    }
    // Resizing to length_ + 1 drops the spare zero fill, and the NUL lets the payload be read as
    // text.
    payload_.resize(std::size_t{length_} + 1);
    payload_[length_] = '\0';
    return Status::Complete;
}

void FrameReader::GrowBuffer()
{
    const std::size_t whole = std::size_t{length_} + 1;  // with the closing NUL
    // Example for a 10,000-byte frame: 4096 bytes first, then 8192 once 4096 have arrived, then
    // the cap of 10,001 once 8192 have arrived. A 100-byte frame gets 101 at once.
    const std::size_t size = std::min(whole, std::max(kFirstBufferStep, payloadRead_ * 2));
    std::vector<char> grown;
    grown.reserve(size);
    // Reserving first lets the copy and the zero fill proceed without reallocating; only the bytes
    // read so far are copied.
    grown.assign(payload_.begin(), payload_.begin() + static_cast<std::ptrdiff_t>(payloadRead_));
    grown.resize(size, '\0');
    payload_ = std::move(grown);
}

FrameReader::Status FrameReader::ReadUntil(SOCKET socket, bool& disconnected, Deadline deadline)
{
    disconnected = false;
    for (;;) {
        const Status status = ReadAvailable(socket, disconnected);
        if (status != Status::Incomplete)
            return status;
        const int remaining = RemainingMs(deadline);
        // Deadline passed: Incomplete, with what was read kept in the reader. With no deadline,
        // RemainingMs gives -1 and the wait is unbounded.
        if (remaining == 0)
            return Status::Incomplete;
        if (WaitReadable(socket, remaining) == WaitResult::Failed)
            return Status::Failed;
    }
}

std::vector<char> FrameReader::TakePayload()
{
    std::vector<char> payload = std::move(payload_);
    // Reset after the move, so the reader starts the next frame at its header with an empty
    // buffer.
    Reset();
    return payload;
}

void FrameReader::Reset()
{
    headerRead_ = 0;
    length_ = 0;
    payload_ = {};
    payloadRead_ = 0;
}

}  // namespace DarIdadod::Controller
