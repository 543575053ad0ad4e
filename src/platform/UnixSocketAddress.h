#pragma once

// The address of a Unix stream socket at a path, as bind and connect take it.

#include <string>
#include <sys/un.h>

namespace DarIdadod::Platform {

// Fills `address` for the socket at `path`; false when the path is empty or
// too long for a socket address.
bool UnixSocketAddress(const std::string& path, sockaddr_un& address);

}  // namespace DarIdadod::Platform
