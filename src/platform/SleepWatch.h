#pragma once

// Suspend and resume of the machine, as logind announces them on the system
// bus (PrepareForSleep: true before sleeping, false after waking). Without a
// system bus or logind nothing is ever reported.

#include <functional>
#include <memory>

namespace DarIdadod::Platform {

class SleepWatchReceiver;

class SleepWatch {
public:
    // `changed(true)` before the machine sleeps, `changed(false)` after it
    // woke; on the main thread. Main thread only.
    explicit SleepWatch(std::function<void(bool suspending)> changed);
    ~SleepWatch();

    SleepWatch(const SleepWatch&) = delete;
    SleepWatch& operator=(const SleepWatch&) = delete;

    // Whether the system bus took the subscription.
    bool IsWatching() const { return watching_; }

private:
    std::unique_ptr<SleepWatchReceiver> receiver_;
    bool watching_ = false;
};

}  // namespace DarIdadod::Platform
