#pragma once

// A host for tests of the login, with the test as the phone: what Deliver
// hands over is what the login reads, and every login reply is written as a
// frame to the socket the login runs on (one end of a socket pair the test
// holds) and recorded. A test whose phone does not read can thus make a
// reply block.

#include "platform/Socket.h"
#include "session/DarIdadodHost.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace DarIdadod::Test {

class LoginHost final : public Controller::CDarIdadodHost {
public:
    using SOCKET = Controller::SOCKET;

    LoginHost() : CDarIdadodHost(nullptr) {}

    // One message (type 1) for the login to read.
    void Deliver(const std::string& text);
    // The phone closes: reads report it gone once nothing is left.
    void Leave();
    // True once the login has read everything delivered.
    bool WaitUntilAllRead();
    // Waits until `count` replies were written; the result codes written so far.
    std::vector<std::string> WaitForReplies(std::size_t count);

    bool ReceiveMessage(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                        std::vector<char>& payload, int limitMs) override;
    bool SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text) override;

    SOCKET LockSocket() override { return Platform::INVALID_SOCKET; }
    void UnlockSocket(SOCKET) override {}
    void AwaitClose(SOCKET, bool&, bool&, int) override {}
    void SendFinalMessage(std::uint8_t, std::string_view) override {}
    void CloseSession() override {}
    bool SendFileChunk(SOCKET, std::string_view, const char*, std::size_t) override { return false; }

protected:
    bool HasSessionSocket() const override { return false; }

private:
    mutable std::mutex lock_;  // guards everything below
    std::condition_variable changed_;
    std::deque<std::string> incoming_;
    bool left_ = false;
    std::vector<std::string> replyCodes_;
};

// The two ends of a connected stream socket pair: the PC's, on which the
// login runs, and the phone's.
struct SocketPair {
    SocketPair();
    Platform::UniqueSocket pc;
    Platform::UniqueSocket phone;
};

// Fills the PC end's send buffer, as a phone that never reads would: the
// next reply written there blocks.
void FillSendBuffer(Platform::SOCKET socket);

}  // namespace DarIdadod::Test
