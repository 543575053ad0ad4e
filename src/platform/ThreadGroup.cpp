/*
 * Keeps each started thread in a list entry with a finished flag, and counts the running threads
 * under one mutex. A thread marks its entry finished when its body returns. Finished entries are
 * joined and removed on the next Spawn or in JoinAll, which the destructor calls.
 */
#include "platform/ThreadGroup.h"

#include <system_error>
#include <vector>

namespace DarIdadod::Platform {

ThreadGroup::~ThreadGroup()
{
    JoinAll();
}

bool ThreadGroup::Spawn(std::function<void()> body)
{
    // The lock is held while the thread is created, so a quick body cannot mark its entry
    // finished, and have it reaped, before entry->thread is assigned.
    std::unique_lock lock(lock_);
    ReapFinishedLocked(lock);
    auto entry = threads_.emplace(threads_.end());
    ++running_;
    try {
        entry->thread = std::thread([this, entry, body = std::move(body)] {
            // An exception leaving body ends the process, as for any std::thread.
            body();
            std::lock_guard done(lock_);
            entry->finished = true;
            --running_;
            idle_.notify_all();
        });
    } catch (const std::system_error&) {
        threads_.erase(entry);
        --running_;
        return false;
    }
    return true;
}

int ThreadGroup::Running() const
{
    std::lock_guard lock(lock_);
    return running_;
}

bool ThreadGroup::WaitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock lock(lock_);
    return idle_.wait_for(lock, limit, [this] { return running_ == 0; });
}

void ThreadGroup::JoinAll()
{
    std::unique_lock lock(lock_);
    idle_.wait(lock, [this] { return running_ == 0; });
    ReapFinishedLocked(lock);
}

// Joins threads that have finished their body; they are about to return,
// so the join is short. Joined outside the lock so that they can leave.
void ThreadGroup::ReapFinishedLocked(std::unique_lock<std::mutex>& lock)
{
    std::vector<std::thread> finished;
    for (auto it = threads_.begin(); it != threads_.end();) {
        if (it->finished) {
            finished.push_back(std::move(it->thread));
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
    if (finished.empty())
        return;
    lock.unlock();
    for (auto& thread : finished)
        thread.join();
    lock.lock();
}

}  // namespace DarIdadod::Platform
