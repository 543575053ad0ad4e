#pragma once

// The periodic version check: every 4 hours the companion looks whether a
// check is due (never made, or the last one more than a day ago, and the
// platform not marked unsupported); when it is, the timer stops and the
// check runs. The check's result restarts it.

#include <functional>
#include <memory>

class QTimer;

namespace DarIdadod::Shell {

inline constexpr int kVersionTimerMs = 14400000;

class CVersionCheckTimer {
public:
    using Check = std::function<void()>;

    explicit CVersionCheckTimer(Check check, int periodMs = kVersionTimerMs);
    ~CVersionCheckTimer();

    CVersionCheckTimer(const CVersionCheckTimer&) = delete;
    CVersionCheckTimer& operator=(const CVersionCheckTimer&) = delete;

    // (Re)starts the period, unless the platform is marked unsupported.
    void Restart();
    void Stop();
    bool IsRunning() const;

    // What each period's end does; true when the check was started.
    bool Tick();

private:
    Check check_;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace DarIdadod::Shell
