/*
 * Sends and receives single IPv4 UDP datagrams without blocking, retrying calls that a signal
 * interrupted. The raw ReceiveDatagram fills a caller's buffer and reports the true length through
 * MSG_TRUNC. The Datagram overload wraps it with a buffer sized to maxBytes and trims the result.
 * SendDatagram counts a send as success only when the whole datagram went out.
 */
#include "platform/Datagram.h"

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Platform {

bool EnableBroadcast(SOCKET socket)
{
    const int on = 1;
    return ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool SendDatagram(SOCKET socket, std::string_view address, std::uint16_t port, std::string_view bytes)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (::inet_pton(AF_INET, std::string(address).c_str(), &target.sin_addr) != 1) {
        // Setting errno lets the error-reporting overload give EINVAL for a bad address.
        errno = EINVAL;
        return false;
    }
    long sent;
    do {
        // MSG_NOSIGNAL avoids SIGPIPE, and MSG_DONTWAIT makes a full send buffer a failure instead
        // of a wait.
        sent = ::sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                        reinterpret_cast<const sockaddr*>(&target), sizeof target);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<long>(bytes.size());
}

long ReceiveDatagram(SOCKET socket, char* buffer, std::size_t capacity, DatagramSender& sender)
{
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    long received;
    do {
        // MSG_TRUNC reports the datagram's real length, so an oversized one can be told apart.
        received = ::recvfrom(socket, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
    } while (received < 0 && errno == EINTR);
    if (received < 0)
        return -1;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    sender.address = text;
    sender.port = ntohs(from.sin_port);
    return received;
}

bool SendDatagram(SOCKET socket, std::string_view address, std::uint16_t port, std::string_view bytes, int& error)
{
    const bool sent = SendDatagram(socket, address, port, bytes);
    error = sent ? 0 : errno;
    return sent;
}

bool ReceiveDatagram(SOCKET socket, std::size_t maxBytes, Datagram& datagram)
{
    // Sized to maxBytes so recvfrom has room to store up to that many bytes.
    datagram.bytes.assign(maxBytes, '\0');
    DatagramSender sender;
    const long received = ReceiveDatagram(socket, datagram.bytes.data(), maxBytes, sender);
    if (received < 0) {
        datagram.bytes.clear();
        return false;
    }
    // A truncated datagram reports more than was stored; a 1500-byte datagram with maxBytes 512
    // keeps 512 bytes.
    datagram.bytes.resize(std::min(static_cast<std::size_t>(received), maxBytes));
    datagram.address = std::move(sender.address);
    datagram.port = sender.port;
    return true;
}

}  // namespace DarIdadod::Platform
