#pragma once

// UDP helpers for the discovery responder and its peers: broadcast
// permission, one datagram to a dotted IPv4 address, and one datagram read
// with its sender and its true length.

#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

struct DatagramSender {
    std::string address;  // dotted IPv4
    std::uint16_t port = 0;
};

bool EnableBroadcast(SOCKET socket);

// Sends `bytes` as one datagram; false when the address is not a dotted IPv4
// address or the system refused the datagram.
bool SendDatagram(SOCKET socket, std::string_view address, std::uint16_t port, std::string_view bytes);

// Reads one waiting datagram without blocking. Returns its full length, which
// is larger than `capacity` when it did not fit (then only `capacity` bytes
// were stored and the rest is lost), or -1 with LastSocketError() telling why.
long ReceiveDatagram(SOCKET socket, char* buffer, std::size_t capacity, DatagramSender& sender);

// As above, with the reason of a failure in `error`.
bool SendDatagram(SOCKET socket, std::string_view address, std::uint16_t port, std::string_view bytes, int& error);

struct Datagram {
    std::string bytes;
    std::string address;  // the sender, dotted
    std::uint16_t port = 0;
};

// Takes one waiting datagram without blocking, keeping at most maxBytes of
// it. False when none was waiting.
bool ReceiveDatagram(SOCKET socket, std::size_t maxBytes, Datagram& datagram);

}  // namespace DarIdadod::Platform
