#pragma once

// The usable network adapters of this PC: where "awake" and "close" are
// broadcast, and the addresses a phone is told in the login reply.

#include "platform/Network.h"

#include <string>
#include <vector>

namespace DarIdadod::Controller {

using Platform::Network::Ipv4Bytes;

struct _NetworkAdapter {
    std::string name;
    std::string description;
    std::string ipAddress;   // dotted decimal
    std::string macAddress;  // "%02X.%02X.%02X.%02X.%02X.%02X"
    Ipv4Bytes address{};
    Ipv4Bytes mask{};
    Ipv4Bytes network{};     // address AND mask
    Ipv4Bytes hostPart{};    // address AND NOT mask
    std::string broadcast;   // network OR NOT mask, dotted decimal
    int isPrivate = 0;       // 1 inside 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16
};

// Fills `adapters` with the usable adapters in the system's order and returns
// their number, or -1 (and an empty list) when the interfaces cannot be read.
int EnumerateAdapters(std::vector<_NetworkAdapter>& adapters);

// The usable adapters among the interfaces the system reported: those with an
// address that is neither 0.0.0.0 nor link-local (169.254.x.x), a globally
// administered hardware address, and no virtual-machine vendor prefix.
std::vector<_NetworkAdapter> UsableAdapters(const std::vector<Platform::Network::AdapterRecord>& records);

// "a.b.c.d"
std::string DottedText(const Ipv4Bytes& address);

}  // namespace DarIdadod::Controller
