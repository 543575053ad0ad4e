// The thread that does the waiting for other processes: jobs in turn, and a
// wait for a window that never answers ended at once when its owner stops it.

#include "platform/WindowChannel.h"
#include "platform/WorkerThread.h"

#include "support/EventLoop.h"
#include "support/StuckPlayerWindow.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace DarIdadod::Test {
namespace {

using namespace Platform;

TEST(WorkerThreadTest, JobsRunInTurn)
{
    WorkerThread worker;
    std::mutex orderLock;  // guards order
    std::vector<int> order;
    for (int job = 1; job <= 3; ++job) {
        ASSERT_TRUE(worker.Run([&, job] {
            std::lock_guard lock(orderLock);
            order.push_back(job);
        }));
    }
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(orderLock);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(WorkerThreadTest, StopEndsTheWaitForAWindowThatNeverAnswers)
{
    EnsureEventLoop();
    TempHome home;
    StuckPlayerWindow stuck("StuckWindow");
    ASSERT_TRUE(stuck.IsCreated());
    WorkerThread worker;
    std::optional<std::int64_t> answer = 0;
    WindowMessage message;
    message.message = WM_COPYDATA;
    message.data = "getstate";
    ASSERT_TRUE(worker.Run([&] { answer = SendWindowMessage(stuck.Handle(), message); }));
    ASSERT_TRUE(WaitUntil([&] { return stuck.Messages() == 1; }));

    const auto stopping = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds(kSendLimitMs / 2))
        << "stopping waited for the window's answer";
    EXPECT_FALSE(answer);
    EXPECT_FALSE(worker.Run([] {})) << "a stopped worker took a job";
}

}  // namespace
}  // namespace DarIdadod::Test
