#pragma once

// The main thread runs the event loop: every window, timer and settings
// change lives there. Other threads hand work to it with Post (fire and
// forget) or Send (run and wait), the way one thread would post or send a
// message to a window owned by another.

#include <functional>
#include <memory>

namespace DarIdadod::Platform {

namespace MainThread {

// Records the calling thread as the main thread. Call once from main() after
// the application object exists.
void Attach();

bool IsCurrent();

// Queues work for the main thread; false when there is no event loop.
bool Post(std::function<void()> work);

// Runs work on the main thread and waits for it; runs it at once when called
// on the main thread. False when the work did not run: there is no event
// loop, or the loop ended before the work's turn came (it then never runs).
bool Send(const std::function<void()>& work);

// For objects that may be destroyed before the main thread gets to work
// queued on their behalf: the object keeps a shared_ptr<bool> for as long as
// it lives, and the other threads hold a weak copy of it taken on the main
// thread. The work runs only while that owner still lives.
bool PostWhileAlive(std::weak_ptr<bool> owner, std::function<void()> work);

// On the main thread the work runs at once (its owner is the caller);
// elsewhere as PostWhileAlive.
void RunWhileAlive(std::weak_ptr<bool> owner, std::function<void()> work);

}  // namespace MainThread

// A repeating or single-shot timer whose callback runs on the main thread.
// Create, start, stop and destroy it on the main thread.
class MainThreadTimer {
public:
    explicit MainThreadTimer(std::function<void()> onTimeout);
    ~MainThreadTimer();

    MainThreadTimer(const MainThreadTimer&) = delete;
    MainThreadTimer& operator=(const MainThreadTimer&) = delete;

    void Start(int intervalMs, bool singleShot = false);
    void Stop();
    bool IsActive() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace DarIdadod::Platform
