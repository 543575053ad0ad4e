#pragma once

// The machine's network interfaces as the discovery responder and the
// connection wait need them. Loopback is never reported.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Platform::Network {

using Ipv4Bytes = std::array<std::uint8_t, 4>;      // network byte order
using HardwareBytes = std::array<std::uint8_t, 6>;  // link-layer address

// One interface: its first IPv4 address and that address's mask. An
// interface that is down or has no carrier, or has no IPv4 address, reports
// 0.0.0.0, as a disconnected adapter does. An interface without a link-layer
// address (a tunnel) reports six zero bytes.
struct AdapterRecord {
    std::string name;
    std::string description;
    Ipv4Bytes address{};
    Ipv4Bytes mask{};
    HardwareBytes hardwareAddress{};
};

// Every interface except loopback, in the system's order; nothing when the
// interfaces cannot be read.
std::optional<std::vector<AdapterRecord>> Adapters();

// True when some interface other than loopback is up with an IPv4 address or
// an IPv6 address beyond link-local scope.
bool IsConnected();

}  // namespace DarIdadod::Platform::Network
