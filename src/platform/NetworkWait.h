#pragma once

// Waiting for a network connection (Network::IsConnected) without polling:
// the wait wakes on the kernel's notice of a changed link or address.

#include "platform/WakeSignal.h"

namespace DarIdadod::Platform::Network {

// Blocks until some interface other than loopback is connected (true) or
// `stop` is raised (false). Without the kernel's notices it checks once a
// second instead.
bool WaitUntilConnected(const WakeSignal& stop);

}  // namespace DarIdadod::Platform::Network
