#pragma once

// A phone's UDP socket for discovery tests: sends datagrams and reads what
// comes back, with generous time limits. The socket belongs to the network
// namespace of the thread that opened it.

#include "platform/Datagram.h"
#include "platform/Socket.h"

#include <cstdint>
#include <optional>
#include <string>

namespace DarIdadod::Test {

struct ReceivedDatagram {
    std::string text;
    Platform::DatagramSender sender;
};

class UdpPhone {
public:
    // Binds to `port` (0: any) on `address` (empty: every address), with
    // broadcasts allowed.
    bool Open(std::uint16_t port = 0, const std::string& address = {});

    bool Send(const std::string& address, std::uint16_t port, const std::string& bytes);

    // The next datagram, or nothing when none arrived within the limit.
    std::optional<ReceivedDatagram> Receive(int limitMs = 10000);

    // True when nothing arrives within `quietMs`.
    bool StaysQuiet(int quietMs);

    Platform::SOCKET Socket() const { return socket_.Get(); }

private:
    Platform::UniqueSocket socket_;
};

}  // namespace DarIdadod::Test
