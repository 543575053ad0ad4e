#include "platform/ThreadGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace DarIdadod::Platform {
namespace {

using namespace std::chrono_literals;

TEST(ThreadGroupTest, CountsRunningThreadsAndWaitsForThem)
{
    ThreadGroup group;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> finished{0};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(group.Spawn([&, released] {
            released.wait();
            ++finished;
        }));
    EXPECT_EQ(group.Running(), 3);
    EXPECT_FALSE(group.WaitUntilIdle(20ms));
    release.set_value();
    EXPECT_TRUE(group.WaitUntilIdle(10s));
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(group.Running(), 0);
}

TEST(ThreadGroupTest, ThreadsMaySpawnSiblingsAndAllAreJoined)
{
    std::atomic<int> ran{0};
    {
        ThreadGroup group;
        group.Spawn([&] {
            ++ran;
            for (int i = 0; i < 3; ++i)
                group.Spawn([&] { ++ran; });
        });
        ASSERT_TRUE(group.WaitUntilIdle(10s));
        group.Spawn([&] { ++ran; });
    }
    EXPECT_EQ(ran, 5);
}

}  // namespace
}  // namespace DarIdadod::Platform
