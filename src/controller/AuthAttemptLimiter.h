#pragma once

// How many wrong authorisation codes the whole companion accepts: at most
// five within any two minutes, counted across every connection, address and
// host, so that reconnecting buys a guesser nothing. While the limit is
// reached no code is compared at all.
//
// Why these numbers: a guesser that reconnects as fast as it can makes at
// most 5 guesses per 120 s, 2.5 a minute.
// - Shown code: it changes every 30 s and whenever wrong codes pause pairing,
//   so each guess meets a code the guesser knows nothing about and hits with
//   a chance of 1 in 10,000: on average 10,000 guesses, 4,000 minutes, about
//   2.8 days.
// - Fixed code: it never changes, so a guesser can try each of the 10,000
//   codes once and needs on average 5,000 guesses, 2,000 minutes, about 33
//   hours. (Five a minute would let it through in under 17 hours.)
// A person who mistypes five times waits two minutes.

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace DarIdadod::Controller {

class CAuthAttemptLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr int kWrongCodesPerWindow = 5;
    static constexpr std::chrono::seconds kWindow{120};

    explicit CAuthAttemptLimiter(Clock clock = &std::chrono::steady_clock::now);

    // Tests replace the clock instead of waiting minutes.
    void SetClock(Clock clock);

    // True when a code may be compared now.
    bool MayCheck();
    // Counts one wrong code; true when it is the one that pauses pairing.
    bool RecordWrongCode();
    // When codes may be compared again; none while they may be now.
    std::optional<TimePoint> PausedUntil();

private:
    // Drops the wrong codes that left the window; call with the lock held.
    void ForgetOld(TimePoint now);

    std::mutex lock_;  // guards everything below
    Clock clock_;
    std::deque<TimePoint> wrongCodes_;  // oldest first, at most kWrongCodesPerWindow
};

}  // namespace DarIdadod::Controller
