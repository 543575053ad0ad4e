#pragma once

// The phone's end of a session, for tests: connects over TCP, writes frames
// and reads what the PC sends, with generous time limits.

#include "platform/Socket.h"

#include <cstdint>
#include <optional>
#include <string>

namespace DarIdadod::Test {

struct ReceivedFrame {
    std::uint8_t type = 0;
    std::string payload;
};

class TestPhone {
public:
    TestPhone() = default;
    explicit TestPhone(Platform::SOCKET socket) : socket_(socket) {}

    // Connects to 127.0.0.1:port; false on failure.
    bool Connect(std::uint16_t port);

    bool SendText(const std::string& json, std::uint8_t type = 1);
    bool SendRaw(const std::string& bytes);

    // The next frame, or nothing when none arrived within the limit or the
    // connection ended.
    std::optional<ReceivedFrame> ReadFrame(int limitMs = 10000);

    // Exactly `count` raw bytes, or nothing.
    std::optional<std::string> ReadRaw(std::size_t count, int limitMs = 10000);

    // Waits until the PC closes the connection; true when it did within the
    // limit. `reset` tells whether it was an abortive close.
    bool WaitClosed(int limitMs, bool* reset = nullptr);

    // True when nothing arrives within `quietMs`.
    bool StaysQuiet(int quietMs);

    void Close() { socket_.Reset(); }
    Platform::SOCKET Release() { return socket_.Release(); }
    Platform::SOCKET Socket() const { return socket_.Get(); }

private:
    Platform::UniqueSocket socket_;
};

// A connection to 127.0.0.1:port from `fromAddress` (any of 127/8 is
// loopback), started without waiting and never written to: what a peer that
// holds connections open would leave. Invalid when it could not be started.
Platform::UniqueSocket OpenSilentConnection(const char* fromAddress, std::uint16_t port);

}  // namespace DarIdadod::Test
