/*
 * Checks the wrong-code limiter against a manual clock, so time moves only when the test advances
 * it. The first test walks one sliding window: four wrong codes 10 s apart, then a fifth that
 * pauses pairing. It then finds the exact millisecond the pause ends, and a new pause that is
 * timed from the second-oldest code. The second test calls the limiter every 100 ms for an hour
 * and checks that no five counted codes fall inside one window.
 */
#include "controller/AuthAttemptLimiter.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace DarIdadod::Controller {
namespace {

using namespace std::chrono_literals;
using Test::ManualClock;

class AuthAttemptLimiterTest : public testing::Test {
protected:
    ManualClock clock;
    // The limiter reads time through the clock's function, so `clock` must be declared before it
    // and must outlive it.
    CAuthAttemptLimiter limiter{clock.Function()};
};

TEST_F(AuthAttemptLimiterTest, FifthWrongCodeWithinTheWindowPausesUntilTheFirstLeavesIt)
{
    const auto first = clock.Now();
    for (int wrong = 1; wrong <= 4; ++wrong) {
        ASSERT_TRUE(limiter.MayCheck()) << "before wrong code " << wrong;
        EXPECT_FALSE(limiter.RecordWrongCode()) << "wrong code " << wrong << " must not pause yet";
        clock.Advance(10s);
    }
    // Four codes leave the count one short of kWrongCodesPerWindow, so no pause exists yet.
    EXPECT_EQ(limiter.PausedUntil(), std::nullopt);
    EXPECT_TRUE(limiter.RecordWrongCode()) << "the fifth wrong code pauses pairing";
    EXPECT_FALSE(limiter.MayCheck());
    // The pause lasts until the oldest counted code, made at `first`, leaves the window, not a
    // full window from the fifth code.
    EXPECT_EQ(limiter.PausedUntil(), first + CAuthAttemptLimiter::kWindow);
    EXPECT_FALSE(limiter.RecordWrongCode()) << "nothing is counted while paused";

    // The clock stands at first + 40 s after four 10 s steps, so this lands 1 ms before first +
    // kWindow.
    clock.Advance(first + CAuthAttemptLimiter::kWindow - clock.Now() - 1ms);
    EXPECT_FALSE(limiter.MayCheck()) << "still paused a moment before the window passed";
    clock.Advance(1ms);
    EXPECT_TRUE(limiter.MayCheck()) << "the first wrong code left the window";
    EXPECT_EQ(limiter.PausedUntil(), std::nullopt);
    // The other four are still in the window: one more pauses again, until
    // the second one leaves it.
    EXPECT_TRUE(limiter.RecordWrongCode());
    // The second wrong code was made at first + 10 s, so the new pause ends when that one leaves
    // the window.
    EXPECT_EQ(limiter.PausedUntil(), first + 10s + CAuthAttemptLimiter::kWindow);
}

TEST_F(AuthAttemptLimiterTest, NeverMoreThanFiveWrongCodesInAnyWindowHoweverFastTheyCome)
{
    // A guesser that tries again the moment it may, every 100 ms for an hour.
    std::vector<ManualClock::TimePoint> counted;
    for (auto elapsed = 0ms; elapsed < 1h; elapsed += 100ms, clock.Advance(100ms)) {
        if (limiter.MayCheck()) {
            limiter.RecordWrongCode();
            counted.push_back(clock.Now());
        }
    }
    // Each code is compared with the code five places earlier, so any five consecutive counted
    // codes span at least one window.
    for (std::size_t i = CAuthAttemptLimiter::kWrongCodesPerWindow; i < counted.size(); ++i)
        EXPECT_GE(counted[i] - counted[i - CAuthAttemptLimiter::kWrongCodesPerWindow], CAuthAttemptLimiter::kWindow)
            << "wrong code " << i;
    // An hour holds 30 windows of the length the message gives, so the limiter must let through
    // exactly five per window: 150 codes.
    EXPECT_EQ(counted.size(), 30u * CAuthAttemptLimiter::kWrongCodesPerWindow) << "five per two minutes for an hour";
}

}  // namespace
}  // namespace DarIdadod::Controller
