#pragma once

// What the power prompt does, without drawing it: it announces that the PC
// will power off, reboot or sleep, counts 30 seconds down once a second,
// and lets the user run the action at once or cancel it.
//
// Its state changes on the main thread, where its presenter draws it and
// runs the one-second timer: called from another thread (a phone's request
// arrives on a session thread), an operation is handed to the main thread
// and waited for. Without an event loop (tests, or while the application
// ends) it runs on the calling thread; its lock keeps it consistent either way.

#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace DarIdadod::View {

class IPowerOptionWndHandler;

class CPowerOptionWndModel {
public:
    static constexpr int kLifetimeSeconds = 30;

    // The prompt's types; any other value is an unknown type ("???").
    enum Type { kPowerOff = 1, kReboot = 2, kSleep = 3 };

    // Why the prompt went away, for the presenter.
    enum class Outcome { Executed, Cancelled };

    enum class Change {
        Shown,        // became visible with a type and a full count
        TypeChanged,  // shows another action; the count restarted
        Countdown,    // one second passed
        Executed,     // hidden because the action runs
        Cancelled,    // hidden because the action was cancelled
    };

    // What the prompt shows at the moment of a change.
    struct Snapshot {
        int type = 0;
        int remaining = 0;
        bool visible = false;
        bool timerRunning = false;
    };
    using Listener = std::function<void(Change, const Snapshot&)>;

    explicit CPowerOptionWndModel(IPowerOptionWndHandler* handler);

    // The presenter. Called on the main thread (when there is an event
    // loop), outside the model's lock.
    void SetListener(Listener listener);

    // Shows the prompt for `type`: a new type restarts the count at 30; a
    // hidden prompt starts counting from 30; a visible prompt of the same
    // type continues unchanged.
    void Show(int type);

    // Hides the prompt and stops its countdown. False when it was not
    // visible; otherwise `shownType` (when given) receives the type it
    // showed. Of two callers racing to hide it, exactly one gets true.
    bool Hide(Outcome outcome, int* shownType = nullptr);

    // One tick of the one-second timer, on the main thread.
    void Tick();

    // The execute button; nothing when the prompt is not visible.
    void ExecuteNow();
    // The cancel button, the caption's close button or a close request;
    // nothing when the prompt is not visible.
    void Cancel();

    Snapshot State() const;
    bool IsVisible() const;
    int Type() const;
    int Remaining() const;
    bool TimerRunning() const;

    // Language-pack text ids by type: the heading (163 power off, 164 reboot,
    // 165 sleep), the message (166..168) and the execute button (160..162);
    // 0 for an unknown type, whose heading is "???" and which has no message.
    static int HeadingTextId(int type);
    static int MessageTextId(int type);
    static int ExecuteTextId(int type);
    // The message's first and second line: split at its first line break,
    // unless that is its first character.
    static std::pair<std::string, std::string> SplitMessage(const std::string& message);

private:
    void SetTypeLocked(int type);
    void RunOnMainThread(const std::function<void()>& work);
    void Notify(Change change, const Snapshot& snapshot);
    Snapshot StateLocked() const;

    IPowerOptionWndHandler* handler_;

    mutable std::mutex lock_;  // guards everything below
    Listener listener_;
    int type_ = 0;
    int remaining_ = 0;
    bool visible_ = false;
    bool timerRunning_ = false;
};

}  // namespace DarIdadod::View
