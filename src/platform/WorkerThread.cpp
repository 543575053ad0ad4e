/*
 * Runs queued jobs in order on a single thread; lock_ guards the queue and wake_ signals the
 * thread. The thread registers stopSignal_ with ChannelWait, so the write in Stop ends any channel
 * wait of the job in progress. stopping_ together with the condition variable ends the thread's
 * idle wait.
 */
#include "platform/WorkerThread.h"

#include "platform/ChannelWait.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>

namespace DarIdadod::Platform {

WorkerThread::WorkerThread() : stopSignal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Without the eventfd no thread is started, so Run refuses every job.
    if (!stopSignal_.IsValid())
        return;
    try {
        thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        // No thread: Run refuses every job.
    }
}

WorkerThread::~WorkerThread()
{
    Stop();
}

bool WorkerThread::Run(std::function<void()> job)
{
    {
        std::lock_guard lock(lock_);
        if (stopping_ || !thread_.joinable())
            return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerThread::Stop()
{
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
        // Jobs that have not begun are dropped, not run.
        jobs_.clear();
    }
    wake_.notify_one();
    if (stopSignal_.IsValid()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stopSignal_.Get(), &one, sizeof one);
    }
    // The join waits for the running job to return; called from a job, Stop would make the thread
    // join itself.
    if (thread_.joinable())
        thread_.join();
}

void WorkerThread::Loop()
{
    ChannelWait::AbandonWaitsWhen(stopSignal_.Get());
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(lock_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
    // Clears the registration before the thread ends.
    ChannelWait::AbandonWaitsWhen(-1);
}

}  // namespace DarIdadod::Platform
