#pragma once

// Accepted connections that have not yet sent their first message. One
// thread watches them all and reads each first frame as its bytes arrive, so
// neither the accept loop nor the login ever waits for a silent connection.
// The set is bounded per peer address and in total; a connection beyond a
// bound, one whose first frame is not whole when its time is up, and one
// that announces a first frame larger than any login are closed.

#include "platform/Socket.h"
#include "platform/WakeSignal.h"
#include "session/FrameReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DarIdadod::Controller {

class PendingConnections {
public:
    struct Limits {
        int perAddress = 16;
        int total = 128;
        // Logins and reconnections are a few hundred bytes; this bounds what
        // the whole set may hold while it waits.
        std::uint32_t firstFrameLength = 64 * 1024;
        int firstMessageMs = kFirstMessageLimitMs;
    };

    // Receives each connection whose first frame arrived whole, with the
    // frame's type and text, on the set's thread; it must not block.
    using FirstFrameHandler =
        std::function<void(Platform::UniqueSocket connection, std::uint8_t type, const std::string& text)>;

    PendingConnections(Limits limits, FirstFrameHandler handler);
    ~PendingConnections();

    PendingConnections(const PendingConnections&) = delete;
    PendingConnections& operator=(const PendingConnections&) = delete;

    // Starts the watching thread; false when no thread could be made.
    bool Start();

    // Ends the thread and closes every connection still waiting.
    void Stop();

    // Takes a fresh connection from `peerAddress`. False when its address or
    // the whole set is at its bound; the connection was then closed.
    bool Add(Platform::UniqueSocket connection, std::uint32_t peerAddress);

    int Count() const;

private:
    struct Entry {
        Platform::UniqueSocket socket;
        std::uint32_t address = 0;
        Deadline deadline;
        FrameReader reader;
    };

    void Run();
    void TakeIncoming(std::vector<Entry>& entries);
    void CloseExpired(std::vector<Entry>& entries);
    // Reads what arrived; true when the entry is done with (handed on or closed).
    bool Serve(Entry& entry);
    int NextWaitMs(const std::vector<Entry>& entries) const;
    void Forget(std::uint32_t address);

    const Limits limits_;
    const FirstFrameHandler handler_;
    Platform::WakeSignal wake_;

    mutable std::mutex lock_;  // guards everything below; never held with another lock
    std::vector<Entry> incoming_;
    std::map<std::uint32_t, int> perAddress_;
    int total_ = 0;
    bool stopping_ = false;

    std::thread thread_;  // started and joined by the owner's Start and Stop
};

}  // namespace DarIdadod::Controller
