#pragma once

#include "platform/Socket.h"

#include <cstdint>
#include <functional>
#include <string>

namespace DarIdadod::Platform {

// Opens a TCP connection to a dotted IPv4 address, giving up after limitMs
// (no limit when 0 or less) or as soon as `cancelled` (asked every 50 ms)
// says so. Returns the connected socket in blocking mode, or the invalid
// socket.
SOCKET ConnectTcp(const std::string& ipv4, std::uint16_t port, int limitMs,
                  const std::function<bool()>& cancelled = {});

}  // namespace DarIdadod::Platform
