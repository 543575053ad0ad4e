#pragma once

// What the authorisation code window does, without drawing it: it shows a
// four-digit code while a new phone logs in, counts it down from 30 seconds
// and asks for a new one after 31 seconds; with a fixed code it shows "****"
// and never counts. A code outlives the window: a login that begins while
// the last code is still valid shows that code with the time it has left,
// so that reconnecting never brings a fresh code to guess. It also shows
// when pairing is paused after wrong codes. Safe to call from any thread:
// logins run on session threads while the presenter's timer ticks on the
// main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace DarIdadod::View {

class IAuthCodeWndHandler;

class CAuthCodeWndModel {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr int kLifetimeSeconds = 30;

    enum class Change {
        Shown,        // became visible (with a code, or "****")
        CodeChanged,  // a new code replaced the shown one
        Countdown,    // one second passed
        Hidden,       // no longer visible
        Paused,       // wrong codes paused pairing (see PausedUntil)
        Resumed,      // codes are compared again
    };
    using Listener = std::function<void(Change, const CAuthCodeWndModel&)>;

    explicit CAuthCodeWndModel(IAuthCodeWndHandler* handler, Clock clock = &std::chrono::steady_clock::now);

    // Tests replace the clock instead of waiting.
    void SetClock(Clock clock);

    // Where the numbers behind the codes come from (0 to 9999, false when
    // none could be had): the secure generator, unless a test says otherwise.
    using NumberSource = std::function<bool(std::uint32_t& number)>;
    void SetNumberSource(NumberSource source);

    // The presenter that draws (or prints) the window and runs its one-second
    // timer while TimerRunning() is true. Called outside the model's lock.
    void SetListener(Listener listener);

    void SetFixedCodeMode(bool fixed);
    void SetViaRelay(bool viaRelay);

    // Shows the code that is still valid, or draws a new one.
    void OnShowView();
    void OnHideView();
    // Draws a new code and restarts the countdown.
    void NewAuthCode();
    // The code admitted a phone: the next login gets a new one, so a code
    // overheard once never admits a second phone.
    void DiscardCode();
    // One tick of the one-second timer.
    void Tick();
    // The cancel button.
    void Cancel();

    // Pairing is paused until `until` (none: not paused); the pause ends by
    // itself at that time, noticed by the timer.
    void SetPausedUntil(std::optional<TimePoint> until);

    bool IsVisible() const;
    bool IsFixedCodeMode() const;
    bool IsViaRelay() const;
    // The one-second timer runs while a code counts down or pairing is paused.
    bool TimerRunning() const;
    // The key display's text: the code, "****" in fixed-code mode, or empty.
    std::string DisplayedCode() const;
    int Remaining() const;
    // "%02d:%02d" of the remaining seconds; negative values show "00:00".
    std::string CountdownText() const;
    bool IsPaused() const;
    std::optional<TimePoint> PausedUntil() const;
    // Whole seconds until pairing resumes, rounded up; 0 when not paused.
    int PauseSecondsLeft() const;

private:
    void Notify(Change change);
    // Lock held.
    std::string DrawCode() const;
    // Seconds the current code has left at `now`: its lifetime less the whole
    // seconds since it was drawn; below 0 once it expired. Lock held.
    int RemainingAt(TimePoint now) const;

    IAuthCodeWndHandler* handler_;

    mutable std::mutex lock_;  // guards everything below
    Clock clock_;
    NumberSource numberSource_;
    Listener listener_;
    bool visible_ = false;
    bool fixedCode_ = false;
    bool viaRelay_ = false;
    bool countdownRunning_ = false;
    int remaining_ = 0;
    std::string code_;  // the drawn code, kept while hidden
    TimePoint drawnAt_{};
    std::optional<TimePoint> pausedUntil_;
};

}  // namespace DarIdadod::View
