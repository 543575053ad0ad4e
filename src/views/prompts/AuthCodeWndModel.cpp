/*
 * Keeps the authorisation code prompt's state under one mutex and reports each change to a
 * listener only after the lock is released. OnShowView reuses the stored code while it has not
 * expired and otherwise draws a new one. Tick recomputes the remaining seconds from the clock
 * instead of counting down, ends a pause once its time has passed, and on expiry calls the handler
 * or, without one, draws a new code itself. Fixed-code mode neither draws nor counts. The listener
 * and handler run outside the lock, so they can call the model's getters, which lock it again.
 */
#include "views/prompts/AuthCodeWndModel.h"

#include "platform/SecureRandom.h"
#include "views/framework/ViewHandlers.h"

#include <algorithm>
#include <cstdio>

namespace DarIdadod::View {

using std::chrono::seconds;

CAuthCodeWndModel::CAuthCodeWndModel(IAuthCodeWndHandler* handler, Clock clock)
    : handler_(handler), clock_(std::move(clock))
{
}

void CAuthCodeWndModel::SetClock(Clock clock)
{
    std::lock_guard lock(lock_);
    clock_ = std::move(clock);
}

void CAuthCodeWndModel::SetListener(Listener listener)
{
    std::lock_guard lock(lock_);
    listener_ = std::move(listener);
}

void CAuthCodeWndModel::SetNumberSource(NumberSource source)
{
    std::lock_guard lock(lock_);
    numberSource_ = std::move(source);
}

void CAuthCodeWndModel::SetFixedCodeMode(bool fixed)
{
    std::lock_guard lock(lock_);
    fixedCode_ = fixed;
}

void CAuthCodeWndModel::SetViaRelay(bool viaRelay)
{
    std::lock_guard lock(lock_);
    viaRelay_ = viaRelay;
}

// Four decimal digits drawn uniformly from the secure generator, so that
// nobody can work the code out from the time the window opened.
std::string CAuthCodeWndModel::DrawCode() const
{
    std::uint32_t number = 0;
    // A number source that has been set replaces the secure generator. A failed draw, or a number
    // of 10000 or more, gives an empty code.
    const bool drawn = numberSource_ ? numberSource_(number) : Platform::SecureRandomBelow(10000, number);
    if (!drawn || number >= 10000)
        return {};
    char text[8];
    // "%04u" keeps leading zeros, so 7 becomes "0007".
    std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(number));
    return text;
}

// Rounded, so that a timer tick a little early or late still counts one second.
int CAuthCodeWndModel::RemainingAt(TimePoint now) const
{
    // Example: at 31.4 s after the draw this rounds to 31, giving 30 - 31 = -1, so the code has
    // expired. At 29.6 s it rounds to 30, giving 0, and the code is still shown.
    return kLifetimeSeconds - static_cast<int>(std::chrono::round<seconds>(now - drawnAt_).count());
}

void CAuthCodeWndModel::OnShowView()
{
    {
        std::lock_guard lock(lock_);
        visible_ = true;
        if (fixedCode_) {
            remaining_ = kLifetimeSeconds;
            countdownRunning_ = false;
        } else {
            const TimePoint now = clock_();
            // A code is drawn when none is kept (the first show, or after DiscardCode) or when the
            // kept one has expired. Otherwise a code drawn 12 s ago is shown again with 18 s left.
            if (code_.empty() || RemainingAt(now) < 0) {
                code_ = DrawCode();
                drawnAt_ = now;
            }
            remaining_ = RemainingAt(now);
            countdownRunning_ = true;
        }
    }
    Notify(Change::Shown);
}

void CAuthCodeWndModel::OnHideView()
{
    {
        std::lock_guard lock(lock_);
        if (!visible_)
            return;
        visible_ = false;
        // In fixed-code mode remaining_ stays at the lifetime, and code_ is kept either way.
        if (!fixedCode_) {
            remaining_ = 0;
            countdownRunning_ = false;
        }
    }
    Notify(Change::Hidden);
}

void CAuthCodeWndModel::NewAuthCode()
{
    {
        std::lock_guard lock(lock_);
        // While hidden or in fixed-code mode, no code is drawn and no listener hears anything.
        if (!visible_ || fixedCode_)
            return;
        code_ = DrawCode();
        drawnAt_ = clock_();
        remaining_ = kLifetimeSeconds;
        countdownRunning_ = true;
    }
    Notify(Change::CodeChanged);
}

void CAuthCodeWndModel::DiscardCode()
{
    std::lock_guard lock(lock_);
    code_.clear();
}

void CAuthCodeWndModel::Tick()
{
    bool resumed = false;
    bool counted = false;
    bool expired = false;
    {
        std::lock_guard lock(lock_);
        const TimePoint now = clock_();
        // The pause end is checked on every tick, whether or not a code counts down.
        if (pausedUntil_ && now >= *pausedUntil_) {
            pausedUntil_.reset();
            resumed = true;
        }
        if (countdownRunning_) {
            counted = true;
            remaining_ = RemainingAt(now);
            // Clearing countdownRunning_ makes later ticks skip this branch, so the expiry is
            // reported once, 31 s after the draw.
            if (remaining_ < 0) {
                countdownRunning_ = false;
                expired = true;
            }
        }
    }
    // The order is Resumed, then Countdown, then the expiry handling.
    if (resumed)
        Notify(Change::Resumed);
    if (counted)
        Notify(Change::Countdown);
    if (!expired)
        return;
    if (handler_)
        handler_->OnAuthCodeExpired(this);
    else
        NewAuthCode();
}

void CAuthCodeWndModel::Cancel()
{
    // Cancel is passed on only while the window is visible.
    if (handler_ && IsVisible())
        handler_->OnAuthCodeCancel(this);
}

void CAuthCodeWndModel::SetPausedUntil(std::optional<TimePoint> until)
{
    {
        std::lock_guard lock(lock_);
        // A time already reached counts as no pause, and passing the current value again notifies
        // nobody.
        if (until && *until <= clock_())
            until.reset();
        if (until == pausedUntil_)
            return;
        pausedUntil_ = until;
    }
    Notify(until ? Change::Paused : Change::Resumed);
}

bool CAuthCodeWndModel::IsVisible() const
{
    std::lock_guard lock(lock_);
    return visible_;
}

bool CAuthCodeWndModel::IsFixedCodeMode() const
{
    std::lock_guard lock(lock_);
    return fixedCode_;
}

bool CAuthCodeWndModel::IsViaRelay() const
{
    std::lock_guard lock(lock_);
    return viaRelay_;
}

bool CAuthCodeWndModel::TimerRunning() const
{
    std::lock_guard lock(lock_);
    // The timer keeps running through a pause so that Tick can notice when it ends.
    return countdownRunning_ || pausedUntil_.has_value();
}

std::string CAuthCodeWndModel::DisplayedCode() const
{
    std::lock_guard lock(lock_);
    if (!visible_)
        return {};
    return fixedCode_ ? std::string("****") : code_;
}

int CAuthCodeWndModel::Remaining() const
{
    std::lock_guard lock(lock_);
    return remaining_;
}

std::string CAuthCodeWndModel::CountdownText() const
{
    // Example: 75 becomes "01:15"; -1 is clamped to 0 and shows "00:00".
    const int remaining = std::max(0, Remaining());
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", remaining / 60, remaining % 60);
    return text;
}

bool CAuthCodeWndModel::IsPaused() const
{
    std::lock_guard lock(lock_);
    // This asks the clock, so it turns false as soon as the time passes, even before Tick clears
    // pausedUntil_.
    return pausedUntil_ && clock_() < *pausedUntil_;
}

std::optional<CAuthCodeWndModel::TimePoint> CAuthCodeWndModel::PausedUntil() const
{
    std::lock_guard lock(lock_);
    return pausedUntil_;
}

int CAuthCodeWndModel::PauseSecondsLeft() const
{
    std::lock_guard lock(lock_);
    if (!pausedUntil_)
        return 0;
    // Rounded up: 2.1 s left gives 3.
    return std::max(0, static_cast<int>(std::chrono::ceil<seconds>(*pausedUntil_ - clock_()).count()));
}

void CAuthCodeWndModel::Notify(Change change)
{
    Listener listener;
    {
        std::lock_guard lock(lock_);
        // The listener is copied under the lock and called after it is released; calling it while
        // holding the non-recursive mutex would deadlock on the first getter it calls.
        listener = listener_;
    }
    if (listener)
        listener(change, *this);
}

}  // namespace DarIdadod::View
