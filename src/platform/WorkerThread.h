#pragma once

// One thread that runs jobs one after another, for work that waits on other
// processes (a player that does not answer) and so must not hold up the main
// thread. Stopping it (destruction stops it too) ends at once the channel
// waits of the job that runs, drops the jobs not begun and joins the thread.

#include "platform/UniqueFd.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace DarIdadod::Platform {

class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues the job; false when the worker has stopped or has no thread.
    bool Run(std::function<void()> job);

    // Must not be called from a job.
    void Stop();

private:
    void Loop();

    std::mutex lock_;  // guards jobs_ and stopping_
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    UniqueFd stopSignal_;  // an eventfd, raised once at Stop
    std::thread thread_;
};

}  // namespace DarIdadod::Platform
