#pragma once

// A steady clock that moves only when the test says so, for code that takes
// its time from an injected clock: minutes pass without waiting them.

#include <atomic>
#include <chrono>
#include <functional>

namespace DarIdadod::Test {

class ManualClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint Now() const { return now_.load(); }
    void Advance(std::chrono::steady_clock::duration by) { now_.store(now_.load() + by); }
    // For the code under test; the clock must outlive it.
    std::function<TimePoint()> Function() const
    {
        return [this] { return Now(); };
    }

private:
    // Far from the clock's epoch, so that "a while ago" never goes below it.
    std::atomic<TimePoint> now_{TimePoint{} + std::chrono::hours(1000)};
};

}  // namespace DarIdadod::Test
