/*
 * Tests SenderRateLimit, which admits at most ten answers per sender within any sliding second and
 * keeps a bounded table of senders. Every call passes its own time point, so the tests step
 * through time without waiting. The window is kept per sender; refused requests do not count
 * against it, and senders quiet for a second are dropped to make room.
 */
#include "discovery/SenderRateLimit.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using namespace Controller;
using namespace std::chrono_literals;
using Clock = SenderRateLimit::Clock;

// A fixed start away from the clock's epoch, so subtracting a second never reaches below it.
const Clock::time_point kStart = Clock::time_point() + 100s;

TEST(SenderRateLimitTest, TenAnswersInAnySecondPerSender)
{
    SenderRateLimit limit;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(limit.Admit("192.168.0.7", kStart + i * 10ms)) << "answer " << i + 1;
    EXPECT_FALSE(limit.Admit("192.168.0.7", kStart + 999ms)) << "an eleventh answer within the second";
    EXPECT_TRUE(limit.Admit("192.168.0.8", kStart + 999ms)) << "another sender has its own budget";

    // The window slides: each answer frees its place a second after it went.
    EXPECT_TRUE(limit.Admit("192.168.0.7", kStart + 1000ms));
    // At 1005 ms the answers from 10 ms to 90 ms and the one at 1000 ms still fill all ten places.
    EXPECT_FALSE(limit.Admit("192.168.0.7", kStart + 1005ms));
    // At 1010 ms the answer from 10 ms is a second old and frees its place.
    EXPECT_TRUE(limit.Admit("192.168.0.7", kStart + 1010ms));
}

TEST(SenderRateLimitTest, RefusedRequestsDoNotProlongTheBlock)
{
    SenderRateLimit limit;
    int admitted = 0;
    // A sender asking every 10 ms for three seconds.
    for (auto at = kStart; at < kStart + 3s; at += 10ms)
        admitted += limit.Admit("10.0.0.9", at) ? 1 : 0;
    // Ten admitted at 0 to 90 ms, refused until 1000 ms, ten more from there and ten from 2000 ms:
    // 30 of 300.
    EXPECT_EQ(admitted, 30);
}

TEST(SenderRateLimitTest, TableOfSendersStaysBounded)
{
    SenderRateLimit limit(3);
    EXPECT_TRUE(limit.Admit("10.0.0.1", kStart));
    EXPECT_TRUE(limit.Admit("10.0.0.2", kStart + 100ms));
    EXPECT_TRUE(limit.Admit("10.0.0.3", kStart + 200ms));
    // The table holds three senders, none a second old yet, so a fourth is refused.
    EXPECT_FALSE(limit.Admit("10.0.0.4", kStart + 500ms)) << "a crowd of senders within one second is a flood";
    EXPECT_TRUE(limit.Admit("10.0.0.2", kStart + 600ms)) << "known senders keep their budget";
    EXPECT_EQ(limit.TrackedSenders(), 3u);

    // Senders quiet for a second are forgotten and make room.
    EXPECT_TRUE(limit.Admit("10.0.0.4", kStart + 1000ms));
    EXPECT_EQ(limit.TrackedSenders(), 3u);
    EXPECT_TRUE(limit.Admit("10.0.0.5", kStart + 1600ms));
    EXPECT_EQ(limit.TrackedSenders(), 2u) << "only 10.0.0.4 and 10.0.0.5 answered within the last second";
}

}  // namespace
}  // namespace DarIdadod::Test
