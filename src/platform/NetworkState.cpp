/*
 * Reports a connection when getifaddrs lists any non-loopback interface that is up with an IPv4 or
 * IPv6 address.
 */
#include "platform/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace DarIdadod::Platform::Network {

bool IsConnected()
{
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return false;
    bool connected = false;
    for (const ifaddrs* entry = interfaces; entry && !connected; entry = entry->ifa_next) {
        // IFF_RUNNING is not checked, and neither is IPv6 scope, so an up interface with only a
        // link-local address counts.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const int family = entry->ifa_addr->sa_family;
        connected = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(interfaces);
    return connected;
}

}  // namespace DarIdadod::Platform::Network
