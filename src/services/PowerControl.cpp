#include "services/PowerControl.h"

#include "services/PowerControlLink.h"
#include "session/RemoteMessage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace DarIdadod::Controller {

using View::CPowerOptionWndModel;
using namespace std::chrono_literals;

namespace {

constexpr auto kTimerCheckPeriod = 1s;

// One row per action: its prompt type (which is also the kind of the action
// waiting for the end of the session), its timer kind, its name in messages
// and what the power layer does for it.
struct PowerActionKinds {
    int promptType;
    int timerKind;
    std::string_view name;
    Platform::Power::Action action;
};

constexpr PowerActionKinds kPowerActions[] = {
    {CPowerOptionWndModel::kPowerOff, CPowerControl::kTimerPowerOff, "poweroff", Platform::Power::Action::PowerOff},
    {CPowerOptionWndModel::kReboot, CPowerControl::kTimerReboot, "reboot", Platform::Power::Action::Reboot},
    {CPowerOptionWndModel::kSleep, CPowerControl::kTimerSleep, "sleep", Platform::Power::Action::Sleep},
};

template <typename Matches>
const PowerActionKinds* FindAction(Matches matches)
{
    for (const PowerActionKinds& kinds : kPowerActions) {
        if (matches(kinds))
            return &kinds;
    }
    return nullptr;
}

const PowerActionKinds* ActionNamed(std::string_view name)
{
    return FindAction([&](const PowerActionKinds& kinds) { return kinds.name == name; });
}

const PowerActionKinds* ActionOfPromptType(int type)
{
    return FindAction([&](const PowerActionKinds& kinds) { return kinds.promptType == type; });
}

const PowerActionKinds* ActionOfTimerKind(int kind)
{
    return FindAction([&](const PowerActionKinds& kinds) { return kinds.timerKind == kind; });
}

std::string_view TimerActionName(int kind)
{
    if (kind == CPowerControl::kTimerNone)
        return "none";
    const PowerActionKinds* kinds = ActionOfTimerKind(kind);
    return kinds ? kinds->name : "unknown";
}

// "seconds" read the way phones have always had it read (leading blanks, a
// sign and trailing text are allowed: "90s" is 90), except that a number too
// large for the timer is refused instead of wrapping round to some other time.
std::optional<int> ReadTimerSeconds(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long long seconds = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || seconds < 1 || seconds > INT_MAX)
        return std::nullopt;
    return static_cast<int>(seconds);
}

// An optional "param" text counts only when it is not empty.
std::optional<std::string> GivenParam(const RemoteMessage& message, std::string_view name)
{
    auto value = message.GetParam(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

RemoteMessage PcMessage(std::string_view command)
{
    RemoteMessage message;
    message.SetCommand(command);
    message.SetField("targetapp", "daridadod");
    return message;
}

std::string PromptMessage(int type, std::string_view state, std::optional<int> count = std::nullopt)
{
    const PowerActionKinds* kinds = ActionOfPromptType(type);
    RemoteMessage message = PcMessage(kinds ? kinds->name : std::string_view());
    message.SetParam("state", state);
    if (count)
        message.SetParam("count", std::to_string(*count));
    return message.Serialize();
}

std::string TimerMessage(int kind, std::string_view state)
{
    RemoteMessage message = PcMessage("exetimer");
    message.SetParam("action", TimerActionName(kind));
    message.SetParam("state", state);
    return message.Serialize();
}

}  // namespace

CPowerControl::CPowerControl(IPowerControlLink& link, Clock clock, Performer perform)
    : link_(link), clock_(std::move(clock)), perform_(std::move(perform))
{
}

CPowerControl::~CPowerControl()
{
    Stop(0ms);
    checkThread_.JoinAll();
}

std::int64_t CPowerControl::SystemClock()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool CPowerControl::HandleRequest(const RemoteMessage& request)
{
    if (request.Command() == "exetimer") {
        HandleTimerRequest(request);
        return true;
    }
    const PowerActionKinds* kinds = ActionNamed(request.Command());
    if (!kinds)
        return false;
    HandlePromptRequest(kinds->promptType, request);
    return true;
}

void CPowerControl::HandlePromptRequest(int type, const RemoteMessage& request)
{
    const auto action = GivenParam(request, "action");
    if (!action) {
        window_.Show(type);
        return;
    }
    // The phone may only run or cancel the action the prompt shows.
    const CPowerOptionWndModel::Snapshot shown = window_.State();
    if (!shown.visible || shown.type != type)
        return;
    if (*action == "execute")
        OnPowerExecuteNow(&window_);
    else if (*action == "cancel")
        OnPowerCancel(&window_);
}

void CPowerControl::HandleTimerRequest(const RemoteMessage& request)
{
    const auto action = GivenParam(request, "action");
    if (!action)
        return;
    if (const PowerActionKinds* kinds = ActionNamed(*action)) {
        if (const auto seconds = ReadTimerSeconds(GivenParam(request, "seconds").value_or("")))
            SetTimer(kinds->timerKind, *seconds);
    } else if (*action == "cancel") {
        CancelTimer();
    } else if (*action == "state") {
        SendTimerState();
    }
}

void CPowerControl::SetTimer(int kind, int seconds)
{
    std::string reply;
    {
        // A timer already set is replaced without a cancel message. The
        // reply is taken at the same instant, so it reports the full seconds.
        std::lock_guard lock(timerLock_);
        const std::int64_t now = clock_();
        timer_ = {kind, seconds, now + seconds};
        reply = TimerStateMessageLocked(now);
    }
    WakeTimerCheck();
    link_.SendToMobile(reply);
}

void CPowerControl::CancelTimer()
{
    int cancelled = kTimerNone;
    {
        std::lock_guard lock(timerLock_);
        cancelled = timer_.kind;
        timer_ = {};
    }
    if (cancelled != kTimerNone)
        link_.SendToMobile(TimerMessage(cancelled, "cancel"));
}

void CPowerControl::SendTimerState()
{
    std::string state;
    {
        std::lock_guard lock(timerLock_);
        state = TimerStateMessageLocked(clock_());
    }
    link_.SendToMobile(state);
}

std::string CPowerControl::TimerStateMessageLocked(std::int64_t now) const
{
    RemoteMessage message = PcMessage("exetimer");
    message.SetParam("action", TimerActionName(timer_.kind));
    if (timer_.due != 0) {
        message.SetParam("state", "run");
        // A timer whose check is a moment late is due, not overdue.
        message.SetParam("count", std::to_string(std::max<std::int64_t>(0, timer_.due - now)));
        message.SetParam("seconds", std::to_string(timer_.seconds));
    }
    return message.Serialize();
}

int CPowerControl::TimerKind() const
{
    std::lock_guard lock(timerLock_);
    return timer_.kind;
}

std::optional<std::int64_t> CPowerControl::TimerSecondsLeft() const
{
    std::lock_guard lock(timerLock_);
    if (timer_.due == 0)
        return std::nullopt;
    return timer_.due - clock_();
}

void CPowerControl::CheckTimer()
{
    Timer fired;
    {
        std::lock_guard lock(timerLock_);
        if (timer_.kind == kTimerNone || timer_.due - clock_() >= 1)
            return;
        fired = timer_;
        timer_ = {};
    }
    if (const PowerActionKinds* kinds = ActionOfTimerKind(fired.kind))
        RunAction(kinds->promptType, TimerMessage(fired.kind, "execute"));
}

bool CPowerControl::Start()
{
    {
        std::lock_guard lock(checkLock_);
        if (!stopChecks_ && checkThread_.Running() > 0)
            return true;
    }
    // A thread that was asked to stop ends at its next wake-up.
    checkThread_.JoinAll();
    {
        std::lock_guard lock(checkLock_);
        stopChecks_ = false;
    }
    return checkThread_.Spawn([this] { TimerCheckLoop(); });
}

void CPowerControl::Stop(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(checkLock_);
        stopChecks_ = true;
    }
    checkWake_.notify_all();
    window_.Hide(CPowerOptionWndModel::Outcome::Cancelled);
    checkThread_.WaitUntilIdle(limit);
}

void CPowerControl::WakeTimerCheck()
{
    {
        std::lock_guard lock(checkLock_);
        timerArmed_ = true;
    }
    checkWake_.notify_all();
}

void CPowerControl::TimerCheckLoop()
{
    // An idle companion must not wake up every second for a timer nobody
    // set: without one the thread sleeps until SetTimer or Stop wakes it.
    std::unique_lock lock(checkLock_);
    while (!stopChecks_) {
        if (TimerKind() == kTimerNone)
            checkWake_.wait(lock, [this] { return stopChecks_ || timerArmed_; });
        else
            checkWake_.wait_for(lock, kTimerCheckPeriod, [this] { return stopChecks_; });
        timerArmed_ = false;
        if (stopChecks_)
            break;
        lock.unlock();
        CheckTimer();
        lock.lock();
    }
}

void CPowerControl::OnPowerCountdown(CPowerOptionWndModel* window, int secondsLeft)
{
    link_.SendToMobile(PromptMessage(window->Type(), "run", secondsLeft));
}

void CPowerControl::OnPowerTimeout(CPowerOptionWndModel*)
{
    ExecutePrompt();
}

void CPowerControl::OnPowerExecuteNow(CPowerOptionWndModel*)
{
    ExecutePrompt();
}

void CPowerControl::OnPowerCancel(CPowerOptionWndModel*)
{
    // Hiding decides: a cancel racing the countdown's end, or a second
    // cancel, finds the prompt gone and sends nothing.
    int type = 0;
    if (window_.Hide(CPowerOptionWndModel::Outcome::Cancelled, &type))
        link_.SendToMobile(PromptMessage(type, "cancel"));
}

void CPowerControl::ExecutePrompt()
{
    int type = 0;
    if (window_.Hide(CPowerOptionWndModel::Outcome::Executed, &type))
        RunAction(type, PromptMessage(type, "execute"));
}

void CPowerControl::RunAction(int type, const std::string& announcement)
{
    int none = 0;
    if (!pending_.compare_exchange_strong(none, type))
        return;  // another action is already on its way
    if (link_.DisconnectAfter(announcement))
        return;  // carried out when the session has ended
    // No phone is connected: nobody would ever end a session for this
    // action, and the user asked for it now.
    CarryOutPending();
}

void CPowerControl::OnSessionEnded()
{
    CarryOutPending();
}

void CPowerControl::CarryOutPending()
{
    const PowerActionKinds* kinds = ActionOfPromptType(pending_.exchange(0));
    if (!kinds)
        return;
    link_.DropRelayConnection();
    perform_(kinds->action);
}

}  // namespace DarIdadod::Controller
