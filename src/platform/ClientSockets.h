#pragma once

// The client's side of sockets: reaching a PC by address and port, and the
// datagrams of LAN discovery. Addresses are IPv4 dotted texts in and out, the
// way the discovery messages and the login reply carry them.

#include "platform/Datagram.h"
#include "platform/Socket.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

class WakeSignal;

namespace SocketError {
extern const int TimedOut;   // no answer within the time allowed
extern const int Cancelled;  // given up because a stop was asked for
}  // namespace SocketError

// A short human-readable text for a socket error number.
std::string SocketErrorText(int error);

// The dotted IPv4 address of a host name or dotted text; empty when it does
// not resolve.
std::string ResolveIPv4(const std::string& host);

// A TCP socket connected to address:port (dotted) within limitMs (0 or less: the
// system's own limit), in blocking mode, sending small writes at once. On
// failure the socket is invalid and `error` tells why.
UniqueSocket ConnectTcp(const std::string& address, std::uint16_t port, int limitMs, int& error);
// The same, given up (error Cancelled) as soon as `stop` is raised, even
// before the peer answers.
UniqueSocket ConnectTcp(const std::string& address, std::uint16_t port, int limitMs, int& error,
                        const WakeSignal& stop);

// A UDP socket bound to all addresses at `port` (0: any free port) that may
// send to broadcast addresses. Invalid on failure, with `error` set.
UniqueSocket OpenDatagramSocket(std::uint16_t port, int& error);

// The local port a socket is bound to; 0 when unknown.
std::uint16_t LocalPort(SOCKET socket);

}  // namespace DarIdadod::Platform
