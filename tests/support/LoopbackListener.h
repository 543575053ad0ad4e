#pragma once

#include "platform/Socket.h"

#include <cstdint>
#include <vector>

namespace DarIdadod::Test {

// A listening TCP socket on 127.0.0.1 at a port the system picks; `port` is
// set to it, or left 0 when listening failed.
Platform::UniqueSocket ListenOnLoopback(std::uint16_t& port);

// A port on 127.0.0.1 where a connection attempt is never answered: its
// listener never accepts and its queue is full, so the system drops every
// further attempt without a word and a connect there waits out its limit.
class UnansweredPort {
public:
    UnansweredPort();

    // 0 when no such port could be made.
    std::uint16_t Port() const { return full_ ? port_ : 0; }

private:
    std::uint16_t port_ = 0;  // set by the listener's making, so declared before it
    Platform::UniqueSocket listening_;
    std::vector<Platform::UniqueSocket> queued_;
    bool full_ = false;
};

}  // namespace DarIdadod::Test
