/*
 * Wraps one UDP socket. Open binds it with broadcasts enabled, Send and Receive pass datagrams
 * through the platform helpers, and StaysQuiet checks for silence.
 */
#include "support/UdpPhone.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Test {

using namespace Platform;

bool UdpPhone::Open(std::uint16_t port, const std::string& address)
{
    socket_.Reset(CreateUdpSocket());
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // An address that does not parse as IPv4 fails here, before binding.
    if (!address.empty() && ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        return false;
    return socket_.IsValid() && EnableBroadcast(socket_.Get())
        && ::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool UdpPhone::Send(const std::string& address, std::uint16_t port, const std::string& bytes)
{
    return SendDatagram(socket_.Get(), address, port, bytes);
}

std::optional<ReceivedDatagram> UdpPhone::Receive(int limitMs)
{
    if (WaitReadable(socket_.Get(), limitMs) != WaitResult::Ready)
        return std::nullopt;
    // The buffer is large enough for any UDP datagram, so none is cut short.
    char buffer[65536];
    ReceivedDatagram datagram;
    const long length = ReceiveDatagram(socket_.Get(), buffer, sizeof buffer, datagram.sender);
    if (length < 0)
        return std::nullopt;
    datagram.text.assign(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer));
    return datagram;
}

bool UdpPhone::StaysQuiet(int quietMs)
{
    // Only a timeout counts as quiet; a datagram or an error does not.
    return WaitReadable(socket_.Get(), quietMs) == WaitResult::TimedOut;
}

}  // namespace DarIdadod::Test
