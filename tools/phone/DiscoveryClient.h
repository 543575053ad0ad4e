#pragma once

// The phone's side of LAN discovery: it sends a "find" datagram, usually to
// the broadcast address, and every PC that runs the companion answers with an
// "ack" naming its computer name, TCP port and udid. The same socket can also
// just listen, to watch the "awake" and "close" announcements.

#include "phone/PhoneExit.h"
#include "phone/PhoneOutput.h"
#include "platform/ClientSockets.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Phone {

inline constexpr std::uint16_t kDefaultDiscoveryPort = 9999;

struct FindRequest {
    std::string wantedUdid;      // when set, only the PC with this udid is asked to answer
    std::uint16_t replyPort = 0; // when set, the answer is asked for at this port
};

std::string MakeFindMessage(const FindRequest& request);

// One PC as its "ack" describes it.
struct PcAnswer {
    std::string address;  // where the answer came from: the address to connect to
    std::string port;     // the PC's TCP session port
    std::string udid;
    std::string name;
    std::string platform;
};

// Nothing when the datagram is not an "ack" with a TCP port and a udid.
std::optional<PcAnswer> ParseAck(std::string_view text, std::string_view senderAddress);

// "pc <address> <port> <udid> <name>": the name comes last because it may
// hold spaces.
std::string FormatPcLine(const PcAnswer& answer);

// "datagram <address> <port> <text>".
std::string FormatDatagramLine(const Platform::Datagram& datagram);

struct DiscoverOptions {
    std::string address = "255.255.255.255";
    std::uint16_t port = kDefaultDiscoveryPort;
    FindRequest find;
    int waitMs = 2000;
    int count = 0;  // stop after this many answers; 0: wait the whole time
};

struct ListenOptions {
    std::uint16_t port = kDefaultDiscoveryPort;
    int waitMs = 0;  // 0: until interrupted
    int count = 0;   // stop after this many datagrams; 0: no limit
};

class CDiscoveryClient {
public:
    explicit CDiscoveryClient(CPhoneOutput& output) : output_(output) {}

    // Sends the "find" and prints a "pc" line per answer.
    PhoneExit Discover(const DiscoverOptions& options);

    // Prints a "datagram" line per datagram that reaches the port.
    PhoneExit Listen(const ListenOptions& options);

private:
    using Clock = std::chrono::steady_clock;

    bool Open(std::uint16_t port);

    // Hands each datagram to `take` until the deadline (none: no limit) or
    // until `take` returns false.
    void ReceiveUntil(std::optional<Clock::time_point> deadline, const std::function<bool(const Platform::Datagram&)>& take);

    CPhoneOutput& output_;
    Platform::UniqueSocket socket_;
};

}  // namespace DarIdadod::Phone
