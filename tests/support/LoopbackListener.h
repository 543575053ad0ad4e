#pragma once

#include "platform/Socket.h"

#include <cstdint>

namespace DarIdadod::Test {

// A listening TCP socket on 127.0.0.1 at a port the system picks; `port` is
// set to it, or left 0 when listening failed.
Platform::UniqueSocket ListenOnLoopback(std::uint16_t& port);

}  // namespace DarIdadod::Test
