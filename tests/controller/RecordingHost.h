#pragma once

// A host without a transport for tests of the controller: it keeps the
// messages queued for the phone, and can hold the thread that queues a
// chosen command until the test lets it go.

#include "session/DarIdadodHost.h"
#include "session/RemoteMessage.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace DarIdadod::Test {

class RecordingHost final : public Controller::CDarIdadodHost {
public:
    using SOCKET = Controller::SOCKET;
    using CDarIdadodHost::CDarIdadodHost;

    bool QueueMessage(std::uint8_t type, std::string_view text) override;

    // The messages queued so far, oldest first.
    std::vector<std::string> Texts() const;
    // Waits (generously) until `count` messages were queued; the first `count` parsed.
    std::vector<Controller::RemoteMessage> WaitForMessages(std::size_t count);
    // The next message after the `seen` first ones, or an empty one.
    Controller::RemoteMessage WaitForMessageAfter(std::size_t seen);

    // Until Release, a thread queueing a message with this command waits inside QueueMessage.
    void HoldCommand(const std::string& command);
    void Release();
    // True once a thread is being held.
    bool WaitUntilHolding();

    // A new session begins on this host, as a phone is admitted.
    void BeginSession() { BeginSessionSerial(); }
    std::atomic<int> closedSessions{0};

    SOCKET LockSocket() override { return Platform::INVALID_SOCKET; }
    void UnlockSocket(SOCKET) override {}
    bool ReceiveMessage(SOCKET, bool&, bool&, std::uint8_t&, std::vector<char>&, int) override { return false; }
    bool SendMessageNow(SOCKET, std::uint8_t, std::string_view) override { return false; }
    void AwaitClose(SOCKET, bool&, bool&, int) override {}
    void SendFinalMessage(std::uint8_t, std::string_view) override {}
    void CloseSession() override { ++closedSessions; }
    bool SendFileChunk(SOCKET, std::string_view, const char*, std::size_t) override { return false; }

protected:
    bool HasSessionSocket() const override { return true; }

private:
    mutable std::mutex lock_;  // guards everything below
    std::condition_variable changed_;
    std::vector<std::string> texts_;
    std::string heldCommand_;
    bool holding_ = false;
};

}  // namespace DarIdadod::Test
