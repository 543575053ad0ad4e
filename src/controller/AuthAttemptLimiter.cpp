/*
 * Keeps the times of recent wrong codes in a queue, oldest first, guarded by one mutex. Each
 * public call first drops the entries older than the window. MayCheck and PausedUntil then read
 * the count, and RecordWrongCode appends to it. Pairing stays paused while five entries remain,
 * until the oldest one ages out.
 */
#include "controller/AuthAttemptLimiter.h"

namespace DarIdadod::Controller {

CAuthAttemptLimiter::CAuthAttemptLimiter(Clock clock) : clock_(std::move(clock)) {}

void CAuthAttemptLimiter::SetClock(Clock clock)
{
    std::lock_guard lock(lock_);
    clock_ = std::move(clock);
}

void CAuthAttemptLimiter::ForgetOld(TimePoint now)
{
    // Entries are in time order, so the loop stops at the first one still inside the window. An
    // entry exactly 120 s old counts as gone.
    while (!wrongCodes_.empty() && now - wrongCodes_.front() >= kWindow)
        wrongCodes_.pop_front();
}

bool CAuthAttemptLimiter::MayCheck()
{
    std::lock_guard lock(lock_);
    ForgetOld(clock_());
    return wrongCodes_.size() < kWrongCodesPerWindow;
}

bool CAuthAttemptLimiter::RecordWrongCode()
{
    std::lock_guard lock(lock_);
    const TimePoint now = clock_();
    ForgetOld(now);
    // Only codes that were compared are counted, and none are compared while
    // paused, so the list never grows past the limit.
    if (wrongCodes_.size() >= kWrongCodesPerWindow)
        return false;
    wrongCodes_.push_back(now);
    // Returns true only on reaching exactly five, so the caller hears of the pause once.
    return wrongCodes_.size() == kWrongCodesPerWindow;
}

std::optional<CAuthAttemptLimiter::TimePoint> CAuthAttemptLimiter::PausedUntil()
{
    std::lock_guard lock(lock_);
    ForgetOld(clock_());
    if (wrongCodes_.size() < kWrongCodesPerWindow)
        return std::nullopt;
    return wrongCodes_.front() + kWindow;
}

}  // namespace DarIdadod::Controller
