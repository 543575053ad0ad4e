#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Test {

Platform::UniqueSocket ListenOnLoopback(std::uint16_t& port)
{
    Platform::UniqueSocket listening(Platform::CreateTcpSocket());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listening.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::listen(listening.Get(), 16) == 0
        && ::getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    return listening;
}

}  // namespace DarIdadod::Test
