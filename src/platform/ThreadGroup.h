#pragma once

// Owner of a family of threads. It counts the running ones, lets its owner
// wait (bounded) until none runs, and joins every thread it started before
// it goes away, so no thread outlives the object whose members it uses.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace DarIdadod::Platform {

class ThreadGroup {
public:
    ThreadGroup() = default;
    ~ThreadGroup();

    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    // Starts body on a new thread; false when the system refused a thread.
    bool Spawn(std::function<void()> body);

    int Running() const;

    // Waits until no thread of the group runs, at most `limit`; true when none runs.
    bool WaitUntilIdle(std::chrono::milliseconds limit);

    // Waits without limit for every thread and joins it. Must not be called
    // from a thread of the group.
    void JoinAll();

private:
    struct Entry {
        std::thread thread;
        bool finished = false;
    };

    void ReapFinishedLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex lock_;  // guards threads_ and running_
    std::condition_variable idle_;
    std::list<Entry> threads_;
    int running_ = 0;
};

}  // namespace DarIdadod::Platform
