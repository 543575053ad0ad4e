#pragma once

// The phone's power requests: "poweroff", "reboot" and "sleep" open the
// 30-second prompt on the PC; "exetimer" sets, reports or cancels a timer
// that runs the action later without a prompt. When an action runs, the
// phone is told, its session ends with a final "disconnect", and the action
// is carried out once the session has ended; with no session open it is
// carried out at once. Only one action can wait at a time.
//
// Requests arrive on a session's receive thread, prompt callbacks on the main
// thread, the timer check on this object's own thread, and the session's end
// on the host's thread.

#include "platform/Power.h"
#include "platform/ThreadGroup.h"
#include "views/prompts/PowerOptionWndHandler.h"
#include "views/prompts/PowerOptionWndModel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace DarIdadod::Controller {

class IPowerControlLink;
class RemoteMessage;

class CPowerControl final : public View::IPowerOptionWndHandler {
public:
    // Seconds since 1970; the timer's due time is kept in these.
    using Clock = std::function<std::int64_t()>;
    using Performer = std::function<bool(Platform::Power::Action)>;

    // Timer kinds as reported to the phone's timer requests.
    enum TimerKind { kTimerNone = 0, kTimerPowerOff = 2, kTimerSleep = 3, kTimerReboot = 4 };

    explicit CPowerControl(IPowerControlLink& link, Clock clock = SystemClock,
                           Performer perform = Platform::Power::Perform);
    ~CPowerControl() override;

    CPowerControl(const CPowerControl&) = delete;
    CPowerControl& operator=(const CPowerControl&) = delete;

    static std::int64_t SystemClock();

    View::CPowerOptionWndModel& PowerWindow() { return window_; }

    // A message with "targetapp" "daridadod": "poweroff", "reboot", "sleep"
    // and "exetimer" are handled; false (and nothing done) for any other.
    bool HandleRequest(const RemoteMessage& request);

    // Starts the thread that checks the timer about once a second while one
    // is set, and sleeps without waking while none is.
    bool Start();
    // Ends that thread, waiting at most `limit` (the destructor awaits it in
    // any case), and withdraws a visible prompt: no countdown may switch the
    // PC off after the companion has stopped. A timer stays set.
    void Stop(std::chrono::milliseconds limit);
    // One check: fires the timer when it is due.
    void CheckTimer();

    // Called after the controller's own work at the end of every session:
    // carries out the action that waited for it.
    void OnSessionEnded();

    // The timer's kind (0 when none) and, when set, its seconds left.
    int TimerKind() const;
    std::optional<std::int64_t> TimerSecondsLeft() const;
    // The action waiting for the end of the session (0 when none, else the
    // prompt's type: 1 power off, 2 reboot, 3 sleep).
    int PendingAction() const { return pending_.load(); }

    // IPowerOptionWndHandler
    void OnPowerCountdown(View::CPowerOptionWndModel* window, int secondsLeft) override;
    void OnPowerTimeout(View::CPowerOptionWndModel* window) override;
    void OnPowerCancel(View::CPowerOptionWndModel* window) override;
    void OnPowerExecuteNow(View::CPowerOptionWndModel* window) override;

private:
    struct Timer {
        int kind = kTimerNone;
        int seconds = 0;
        std::int64_t due = 0;  // seconds since 1970; 0 when no timer is set
    };

    void HandlePromptRequest(int type, const RemoteMessage& request);
    void HandleTimerRequest(const RemoteMessage& request);
    void SetTimer(int kind, int seconds);
    void CancelTimer();
    void SendTimerState();
    // The state as of `now`, for the timer as it is under timerLock_.
    std::string TimerStateMessageLocked(std::int64_t now) const;

    void ExecutePrompt();
    // Makes `type` the waiting action and ends the session after
    // `announcement`, or carries the action out at once without a session.
    void RunAction(int type, const std::string& announcement);
    void CarryOutPending();

    void TimerCheckLoop();
    void WakeTimerCheck();

    IPowerControlLink& link_;
    const Clock clock_;
    const Performer perform_;
    View::CPowerOptionWndModel window_{this};

    mutable std::mutex timerLock_;  // guards timer_
    Timer timer_;

    // The action waiting for the end of the session; 0 when none. Set only
    // from 0, so that a second action never replaces or joins the first.
    std::atomic<int> pending_{0};

    // Taken before timerLock_ when both are held.
    std::mutex checkLock_;  // guards stopChecks_ and timerArmed_, with checkWake_
    std::condition_variable checkWake_;
    bool stopChecks_ = false;
    bool timerArmed_ = false;  // a timer was set since the check thread last looked
    Platform::ThreadGroup checkThread_;
};

}  // namespace DarIdadod::Controller
