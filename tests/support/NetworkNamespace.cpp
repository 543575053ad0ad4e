/*
 * Moves the process into a private network namespace. It first tries unshare directly. When that
 * fails, it makes a new user namespace in which the caller is root, together with the network
 * namespace. It then raises the loopback interface, which starts down in a new namespace.
 */
#include "support/NetworkNamespace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Test {

namespace {

bool WriteFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Without root, a user namespace in which we are root grants the right to
// make the network namespace.
bool EnterUserAndNetworkNamespace()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // The kernel needs setgroups denied before an unprivileged process may write gid_map. Each map
    // makes id 0 inside the namespace stand for the caller's own uid or gid, one id long.
    WriteFile("/proc/self/setgroups", "deny");
    return WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n")
        && WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
}

bool BringLoopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The flags are read first so that adding IFF_UP keeps the others; the set is tried only when
    // that read worked.
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

}  // namespace

std::string EnterPrivateNetworkNamespace()
{
    if (::unshare(CLONE_NEWNET) != 0 && !EnterUserAndNetworkNamespace())
        return std::string("cannot make a network namespace: ") + std::strerror(errno);
    if (!BringLoopbackUp())
        return std::string("cannot bring loopback up: ") + std::strerror(errno);
    return {};
}

}  // namespace DarIdadod::Test
