/*
 * The address is zeroed first; the path is copied with its NUL, so a path as long as sun_path is
 * refused.
 */
#include "platform/UnixSocketAddress.h"

#include <cstring>
#include <sys/socket.h>

namespace DarIdadod::Platform {

bool UnixSocketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace DarIdadod::Platform
