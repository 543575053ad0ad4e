/*
 * Connects in non-blocking mode so the wait can be split into 50 ms slices. Between slices the
 * cancel callback is asked and the deadline is checked. Once the socket turns writable, SO_ERROR
 * tells whether the connection really succeeded, and the socket is put back into blocking mode.
 * The UniqueSocket closes the handle on every early return and gives it up only on success.
 */
#include "platform/TcpConnect.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Platform {

namespace {

constexpr int kCancelCheckMs = 50;

bool ConnectionEstablished(SOCKET socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

SOCKET ConnectTcp(const std::string& ipv4, std::uint16_t port, int limitMs, const std::function<bool()>& cancelled)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
        return INVALID_SOCKET;
    UniqueSocket socket(CreateTcpSocket());
    if (!socket.IsValid() || !SetBlocking(socket.Get(), false))
        return INVALID_SOCKET;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return INVALID_SOCKET;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            if (cancelled && cancelled())
                return INVALID_SOCKET;
            // With limitMs 120 the slices are 50, 50 and 20 ms, and then the deadline is past;
            // with limitMs 0 or less the deadline is never checked and every slice is 50 ms.
            int slice = kCancelCheckMs;
            if (limitMs > 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    return INVALID_SOCKET;
                slice = std::min<int>(slice, static_cast<int>(left.count()));
            }
            const WaitResult waited = WaitWritable(socket.Get(), slice);
            if (waited == WaitResult::Failed)
                return INVALID_SOCKET;
            if (waited == WaitResult::Ready)
                break;
        }
        if (!ConnectionEstablished(socket.Get()))
            return INVALID_SOCKET;
    }
    if (!SetBlocking(socket.Get(), true))
        return INVALID_SOCKET;
    return socket.Release();
}

}  // namespace DarIdadod::Platform
