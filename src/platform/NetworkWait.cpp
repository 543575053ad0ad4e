#include "platform/NetworkWait.h"

#include "platform/Network.h"
#include "platform/UniqueFd.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Platform::Network {

namespace {

// Only a safety net: a notice wakes the wait at once.
constexpr int kRecheckMs = 1000;

UniqueFd OpenAddressNotices()
{
    UniqueFd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
    if (fd.Get() < 0)
        return fd;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return UniqueFd();
    return fd;
}

void DrainNotices(int fd)
{
    char buffer[8192];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

bool WaitUntilConnected(const WakeSignal& stop)
{
    // Opened before the first check, so that no change falls between the two.
    const UniqueFd notices = OpenAddressNotices();
    while (!stop.IsRaised()) {
        if (IsConnected())
            return true;
        if (notices.Get() >= 0) {
            stop.WaitReadable(notices.Get(), kRecheckMs);
            DrainNotices(notices.Get());
        } else {
            stop.WaitReadable(INVALID_SOCKET, kRecheckMs);
        }
    }
    return false;
}

}  // namespace DarIdadod::Platform::Network
