#pragma once

// The player's A-B repeat state as last reported to the phone. Both players
// put "AB_repeat", "A" and "B" into their state replies; the phone hears of
// them only when one of the three changed.

#include "session/RemoteMessage.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>

namespace DarIdadod::AppController {

class PlayerReply;

class AbRepeatCache {
public:
    // The "abrepeat" message for `targetapp` when the reply carries A-B
    // repeat state that differs from the cached one (which it then replaces);
    // nothing when the reply has none of the three elements or nothing changed.
    std::optional<Controller::RemoteMessage> Update(const PlayerReply& reply, std::string_view targetapp);

    // Forgets the state, so that the next reply is reported whatever it holds.
    void Reset();

    // -1 unknown; the state 0 off, 1 on; the points as the player gave them.
    // Atomic for readers; changed together under the cache's lock.
    std::atomic<int> state{-1};
    std::atomic<int> pointA{-1};
    std::atomic<int> pointB{-1};

private:
    std::mutex lock_;  // makes the compare-and-store of the three one step
};

}  // namespace DarIdadod::AppController
