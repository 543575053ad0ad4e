// The relay connection as the PC's relay client reads it in a guest
// session: "relay" records and the frames they announce, "disconnectguest"
// and anything else a relay server may send, through
// CRelayClient::ReceiveMessage (RecordLineReader, SplitRecord, FrameReader)
// over a socket pair. Each whole frame's payload goes to
// RemoteMessage::Parse as the controller does.
//
// Input: the bytes the relay server sends.

#include "FuzzSupport.h"

#include "discovery/RelayClient.h"
#include "session/RemoteMessage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace DarIdadod;

Controller::RelayClientOptions Offline()
{
    Controller::RelayClientOptions options;
    // Never used: the client is only read from here, it never connects.
    options.apiBaseUrl = "http://127.0.0.1:9";
    options.isConnected = [] { return false; };
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::UseScratchHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::SocketPair pair;
    if (!pair.Write(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::fputs("the socket pair did not take the input\n", stderr);
        std::abort();
    }
    pair.EndWriting();
    Controller::CRelayClient client(nullptr, "0123456789abcdef", Offline());
    // A stream of n bytes holds fewer than n messages; more reads than that
    // would mean the reader stopped taking bytes.
    for (std::size_t reads = 0; reads <= size + 1; ++reads) {
        bool disconnected = false;
        bool guestLeft = false;
        std::uint8_t type = 0;
        std::vector<char> payload;
        if (client.ReceiveMessage(pair.reader.Get(), disconnected, guestLeft, type, payload, 5000)) {
            if (payload.empty() || payload.back() != '\0') {
                std::fputs("a relayed payload does not end in its NUL\n", stderr);
                std::abort();
            }
            Controller::RemoteMessage message;
            message.Parse(Controller::PayloadText(payload));
            continue;
        }
        if (!guestLeft)
            return 0;
    }
    std::fputs("the relay reader keeps answering without taking bytes\n", stderr);
    std::abort();
}
