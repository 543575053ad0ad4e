/*
 * Holds the power prompt's state (type, seconds left, visibility, timer) under one mutex and
 * reports each change to a single listener. Show and Hide run their work through RunOnMainThread
 * and return only after it has run. Tick is driven by the presenter's timer, and ExecuteNow and
 * Cancel only forward to the handler. Notify copies the listener under the lock and calls it
 * outside the lock, so a listener can query the model again. A Tick that reaches zero stops the
 * countdown, so the handler gets one OnPowerTimeout call.
 */
#include "views/prompts/PowerOptionWndModel.h"

#include "platform/MainThread.h"
#include "views/prompts/PowerOptionWndHandler.h"

#include <optional>

namespace DarIdadod::View {

namespace {

// Language-pack text ids, in the order power off, reboot, sleep.
constexpr int kHeadingTexts[] = {163, 164, 165};
constexpr int kMessageTexts[] = {166, 167, 168};
constexpr int kExecuteTexts[] = {160, 161, 162};

template <std::size_t N>
int TextIdByType(const int (&ids)[N], int type)
{
    // Types 1..N map to ids[type − 1]. For example, kSleep (3) takes the third entry, while 0 or 4
    // give 0.
    return type >= 1 && type <= static_cast<int>(N) ? ids[type - 1] : 0;
}

}  // namespace

CPowerOptionWndModel::CPowerOptionWndModel(IPowerOptionWndHandler* handler) : handler_(handler) {}

void CPowerOptionWndModel::SetListener(Listener listener)
{
    std::lock_guard lock(lock_);
    listener_ = std::move(listener);
}

void CPowerOptionWndModel::Show(int type)
{
    // Capturing by reference works because the work has finished by the time RunOnMainThread
    // returns.
    RunOnMainThread([&] {
        std::optional<Change> change;
        Snapshot snapshot;
        {
            std::lock_guard lock(lock_);
            // If a hidden prompt is shown with a new type, Shown overwrites TypeChanged, so the
            // listener gets a single Shown.
            if (type != type_) {
                SetTypeLocked(type);
                change = Change::TypeChanged;
            }
            if (!visible_) {
                // Shown: a full count and the one-second timer.
                remaining_ = kLifetimeSeconds;
                timerRunning_ = true;
                visible_ = true;
                change = Change::Shown;
            }
            snapshot = StateLocked();
        }
        // The notification goes out after the lock is released, because a listener that calls
        // State() would otherwise block on the same mutex.
        if (change)
            Notify(*change, snapshot);
    });
}

void CPowerOptionWndModel::SetTypeLocked(int type)
{
    type_ = type;
    remaining_ = kLifetimeSeconds;
}

bool CPowerOptionWndModel::Hide(Outcome outcome, int* shownType)
{
    // Only the call that finds visible_ set turns hidden to true.
    bool hidden = false;
    RunOnMainThread([&] {
        Snapshot snapshot;
        {
            std::lock_guard lock(lock_);
            if (!visible_)
                return;
            visible_ = false;
            timerRunning_ = false;
            if (shownType)
                *shownType = type_;
            snapshot = StateLocked();
        }
        hidden = true;
        Notify(outcome == Outcome::Executed ? Change::Executed : Change::Cancelled, snapshot);
    });
    return hidden;
}

void CPowerOptionWndModel::Tick()
{
    Snapshot snapshot;
    {
        std::lock_guard lock(lock_);
        // A tick that arrives after a hide or after the timeout changes nothing and notifies
        // nobody.
        if (!timerRunning_ || !visible_)
            return;
        --remaining_;
        if (remaining_ <= 0)
            timerRunning_ = false;
        snapshot = StateLocked();
    }
    Notify(Change::Countdown, snapshot);
    if (!handler_)
        return;
    // Starting at 30, the ticks report 29 down to 1 as OnPowerCountdown, and the tick that reaches
    // 0 reports OnPowerTimeout.
    if (snapshot.remaining > 0)
        handler_->OnPowerCountdown(this, snapshot.remaining);
    else
        handler_->OnPowerTimeout(this);
}

void CPowerOptionWndModel::ExecuteNow()
{
    // Visibility is read under its own lock, and the handler is called without holding it.
    if (handler_ && IsVisible())
        handler_->OnPowerExecuteNow(this);
}

void CPowerOptionWndModel::Cancel()
{
    if (handler_ && IsVisible())
        handler_->OnPowerCancel(this);
}

CPowerOptionWndModel::Snapshot CPowerOptionWndModel::State() const
{
    std::lock_guard lock(lock_);
    return StateLocked();
}

CPowerOptionWndModel::Snapshot CPowerOptionWndModel::StateLocked() const
{
    return {type_, remaining_, visible_, timerRunning_};
}

bool CPowerOptionWndModel::IsVisible() const
{
    return State().visible;
}

int CPowerOptionWndModel::Type() const
{
    return State().type;
}

int CPowerOptionWndModel::Remaining() const
{
    return State().remaining;
}

bool CPowerOptionWndModel::TimerRunning() const
{
    return State().timerRunning;
}

int CPowerOptionWndModel::HeadingTextId(int type)
{
    return TextIdByType(kHeadingTexts, type);
}

int CPowerOptionWndModel::MessageTextId(int type)
{
    return TextIdByType(kMessageTexts, type);
}

int CPowerOptionWndModel::ExecuteTextId(int type)
{
    return TextIdByType(kExecuteTexts, type);
}

std::pair<std::string, std::string> CPowerOptionWndModel::SplitMessage(const std::string& message)
{
    const auto lineBreak = message.find('\n');
    // "a\nb" gives ("a", "b"), while "\nb" stays whole as ("\nb", "").
    if (lineBreak == std::string::npos || lineBreak == 0)
        return {message, {}};
    return {message.substr(0, lineBreak), message.substr(lineBreak + 1)};
}

// The presenter's timer and drawing live on the main thread; a session
// thread waits until the prompt has changed there. Without an event loop,
// or once it has ended (a Send that fails never runs the work), the work
// runs here.
void CPowerOptionWndModel::RunOnMainThread(const std::function<void()>& work)
{
    // On the main thread the work runs directly.
    if (Platform::MainThread::IsCurrent() || !Platform::MainThread::Send(work))
        work();
}

void CPowerOptionWndModel::Notify(Change change, const Snapshot& snapshot)
{
    Listener listener;
    {
        std::lock_guard lock(lock_);
        // The listener is copied so it can be called after the lock is released.
        listener = listener_;
    }
    if (listener)
        listener(change, snapshot);
}

}  // namespace DarIdadod::View
