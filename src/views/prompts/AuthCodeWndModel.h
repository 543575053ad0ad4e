#pragma once

// What the authorisation code window does, without drawing it: it shows a
// fresh four-digit code while a new phone logs in, counts each code down
// from 30 seconds and asks for a new one after 31 ticks; with a fixed code it
// shows "****" and never counts. Safe to call from any thread: logins run on
// session threads while the presenter's timer ticks on the main thread.

#include <functional>
#include <mutex>
#include <string>

namespace DarIdadod::View {

class IAuthCodeWndHandler;

class CAuthCodeWndModel {
public:
    static constexpr int kLifetimeSeconds = 30;

    enum class Change {
        Shown,        // became visible (with a code, or "****")
        CodeChanged,  // a new code replaced the shown one
        Countdown,    // one second passed
        Hidden,       // no longer visible
    };
    using Listener = std::function<void(Change, const CAuthCodeWndModel&)>;

    explicit CAuthCodeWndModel(IAuthCodeWndHandler* handler);

    // The presenter that draws (or prints) the window and runs its one-second
    // timer while TimerRunning() is true. Called outside the model's lock.
    void SetListener(Listener listener);

    void SetFixedCodeMode(bool fixed);
    void SetViaRelay(bool viaRelay);

    void OnShowView();
    void OnHideView();
    // Draws a new code and restarts the countdown.
    void NewAuthCode();
    // One tick of the one-second timer.
    void Tick();
    // The cancel button.
    void Cancel();

    bool IsVisible() const;
    bool IsFixedCodeMode() const;
    bool IsViaRelay() const;
    bool TimerRunning() const;
    // The key display's text: the code, "****" in fixed-code mode, or empty.
    std::string DisplayedCode() const;
    int Remaining() const;
    // "%02d:%02d" of the remaining seconds; negative values show "00:00".
    std::string CountdownText() const;

private:
    void Notify(Change change);
    static std::string DrawCode();

    IAuthCodeWndHandler* handler_;

    mutable std::mutex lock_;  // guards everything below
    Listener listener_;
    bool visible_ = false;
    bool fixedCode_ = false;
    bool viaRelay_ = false;
    bool timerRunning_ = false;
    int remaining_ = 0;
    std::string code_;
};

}  // namespace DarIdadod::View
