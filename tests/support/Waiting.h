#pragma once

#include <chrono>
#include <functional>

namespace DarIdadod::Test {

// Generous limit for anything a test waits for; a passing test never waits it out.
inline constexpr std::chrono::milliseconds kEventLimit{10000};

// Polls `condition` until it holds or `limit` passes; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kEventLimit);

}  // namespace DarIdadod::Test
