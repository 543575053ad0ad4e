#pragma once

// Reads one frame from a stream in as many steps as its bytes take to come,
// keeping what arrived between calls. The payload buffer grows with the bytes
// that actually arrived, never with the length the peer announced, so a
// header that promises ten million bytes costs nothing until they come.

#include "session/Frame.h"

#include <cstdint>
#include <vector>

namespace DarIdadod::Controller {

class FrameReader {
public:
    enum class Status {
        Incomplete,  // no whole frame yet; call again to continue it
        Complete,    // Type and TakePayload give the frame
        Closed,      // the peer closed the stream (`disconnected` is set)
        Failed,      // a socket error (lost connections also set `disconnected`)
        BadLength,   // a length of 0 or above the maximum: the stream is unusable
    };

    explicit FrameReader(std::uint32_t maxLength = kMaxFrameLength) : maxLength_(maxLength) {}

    // Takes what has arrived without waiting, and never reads past the end of
    // the frame (the bytes after it belong to the next reader).
    Status ReadAvailable(SOCKET socket, bool& disconnected);

    // Reads until the frame is complete, the stream ends, or the deadline
    // passes (Incomplete, with what arrived kept for the next call).
    Status ReadUntil(SOCKET socket, bool& disconnected, Deadline deadline);

    // True once any byte of the frame has arrived.
    bool HasBegun() const { return headerRead_ > 0; }
    std::uint8_t Type() const { return header_[4]; }

    // The payload followed by one NUL once complete, else what arrived so
    // far; the reader is then ready for the next frame.
    std::vector<char> TakePayload();

    // What the payload buffer holds allocated at the moment.
    std::size_t BufferCapacity() const { return payload_.capacity(); }

    void Reset();

private:
    Status ReadHeader(SOCKET socket, bool& disconnected);
    Status ReadPayload(SOCKET socket, bool& disconnected);
    void GrowBuffer();

    std::uint32_t maxLength_;
    unsigned char header_[kFrameHeaderSize] = {};
    std::size_t headerRead_ = 0;
    std::uint32_t length_ = 0;
    std::vector<char> payload_;
    std::size_t payloadRead_ = 0;
};

}  // namespace DarIdadod::Controller
