#pragma once

#include <string>

namespace DarIdadod::Test {

// Moves the calling process into a new network namespace of its own with the
// loopback interface up, so that ports and datagrams of a test never reach
// the machine's network. Call before any thread is started. Empty on
// success, else what went wrong.
std::string EnterPrivateNetworkNamespace();

}  // namespace DarIdadod::Test
