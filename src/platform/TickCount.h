#pragma once

#include <cstdint>

namespace DarIdadod::Platform {

// Milliseconds since an arbitrary fixed point (the system's boot), wrapping
// at 32 bits; phones echo it back in "pong" to measure the round trip.
std::uint32_t TickCount();

}  // namespace DarIdadod::Platform
