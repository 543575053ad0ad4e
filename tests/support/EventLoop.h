#pragma once

// The Qt event loop of a test's main thread: windows, timers and channel
// windows of the code under test run on it while the test waits.

#include "support/Waiting.h"

#include <chrono>
#include <functional>

namespace DarIdadod::Test {

// Creates the process's QCoreApplication once and attaches it as the main thread.
void EnsureEventLoop();

// Runs the event loop until `condition` holds or `limit` passes; true when it held.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kEventLimit);

// Runs the event loop for the whole period (to see that nothing happens).
void PumpFor(std::chrono::milliseconds period);

}  // namespace DarIdadod::Test
