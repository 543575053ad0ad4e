#pragma once

namespace DarIdadod::Platform::Network {

// True when some interface other than loopback is up and has an IPv4 or
// IPv6 address: the machine may reach the internet.
bool IsConnected();

}  // namespace DarIdadod::Platform::Network
