// The session stream: the frame reader of the LAN host, the pending
// connections and the relay client, fed a phone's bytes over a socket pair
// in pieces, and the one-shot ReceiveFrame on the same bytes; the payload of
// each whole frame goes to RemoteMessage::Parse as the hosts do.
//
// Input: one control byte, then the stream.
//   bits 0-3  the stream is written in this many pieces of equal size
//             (0 and 1: at once), each read as far as it goes
//   bit 4     the first-message limit of a pending connection (64 KiB)
//             instead of the frame maximum

#include "FuzzSupport.h"
#include "session/Frame.h"
#include "session/FrameReader.h"
#include "session/RemoteMessage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace DarIdadod;
using Controller::FrameReader;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "frame reader: %s\n", what);
    std::abort();
}

void TakeFrame(FrameReader& reader)
{
    const std::vector<char> payload = reader.TakePayload();
    if (payload.empty() || payload.back() != '\0')
        Fail("a complete payload does not end in its NUL");
    if (reader.HasBegun())
        Fail("the reader did not start over after a frame");
    Controller::RemoteMessage message;
    message.Parse(Controller::PayloadText(payload));
}

// Reads what is there; false once the stream is over for this reader.
bool ReadWhatArrived(FrameReader& reader, Platform::SOCKET socket)
{
    for (;;) {
        bool disconnected = false;
        switch (reader.ReadAvailable(socket, disconnected)) {
        case FrameReader::Status::Complete:
            TakeFrame(reader);
            continue;
        case FrameReader::Status::Incomplete:
            return true;
        case FrameReader::Status::Closed:
            if (!disconnected)
                Fail("a closed stream is not reported as disconnected");
            return false;
        case FrameReader::Status::Failed:
        case FrameReader::Status::BadLength:
            return false;
        }
    }
}

void ReadInPieces(std::string_view stream, std::size_t pieces, std::uint32_t maxLength)
{
    const std::size_t piece = std::max<std::size_t>(1, stream.size() / std::max<std::size_t>(1, pieces));
    Fuzz::SocketPair pair;
    FrameReader reader(maxLength);
    bool open = true;
    std::size_t written = 0;
    while (open && !stream.empty()) {
        const std::size_t count = std::min(piece, stream.size());
        if (!pair.Write(stream.substr(0, count)))
            Fail("the socket pair did not take the input");
        stream.remove_prefix(count);
        written += count;
        open = ReadWhatArrived(reader, pair.reader.Get());
        // The buffer grows with the bytes that came, never with the length
        // a header announced.
        if (reader.BufferCapacity() > 2 * std::max<std::size_t>(4096, written) + 2)
            Fail("the payload buffer outgrew what arrived");
    }
    pair.EndWriting();
    while (open)
        open = ReadWhatArrived(reader, pair.reader.Get());
}

void ReceiveWhole(std::string_view stream)
{
    Fuzz::SocketPair pair;
    if (!pair.Write(stream))
        Fail("the socket pair did not take the input");
    pair.EndWriting();
    for (;;) {
        bool disconnected = false;
        std::uint8_t type = 0;
        std::vector<char> payload;
        if (!Controller::ReceiveFrame(pair.reader.Get(), disconnected, type, payload, 1000))
            return;
        Controller::RemoteMessage message;
        message.Parse(Controller::PayloadText(payload));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::UseScratchHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t pieces = control & 0x0F;
    const std::uint32_t maxLength = (control & 0x10) ? 64 * 1024 : Controller::kMaxFrameLength;
    ReadInPieces(stream, pieces, maxLength);
    ReceiveWhole(stream);
    return 0;
}
