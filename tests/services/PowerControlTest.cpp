/*
 * Drives CPowerControl through a fake controller link, a settable clock and a perform callback
 * that only records. A prompt counts down on Tick and sends each count to the phone, while an
 * exetimer timer is compared with the clock by CheckTimer. When either comes due with a session
 * open, the feature sends a last message, asks the link to disconnect and keeps the action
 * pending; OnSessionEnded then drops the relay and performs it. With no session open, the action
 * is performed at once. Messages and actions land in one ordered event list, so the tests check
 * both what happens and in what order.
 */
#include "services/PowerControl.h"

#include "services/PowerControlLink.h"
#include "session/RemoteMessage.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DarIdadod::Controller {
namespace {

using Platform::Power::Action;
using Prompt = View::CPowerOptionWndModel;

// Stands in for the controller: records what reaches the phone and what the
// power feature asks of the session, in one ordered list.
class FakeLink final : public IPowerControlLink {
public:
    // Messages are dropped once the session is closed, as a phone that has left receives nothing.
    void SendToMobile(std::string_view json) override
    {
        if (sessionOpen)
            Add("phone " + Compact(json));
    }
    // Returns false when no session is open, which makes the feature perform its action at once
    // instead of waiting for the session's end.
    bool DisconnectAfter(std::string_view lastMessage) override
    {
        if (!sessionOpen)
            return false;
        Add("last " + Compact(lastMessage));
        Add("disconnect");
        return true;
    }
    void DropRelayConnection() override { Add("drop relay"); }

    // Called by the perform callback the fixture gives CPowerControl, so a performed action
    // appears in the same list as the messages.
    void Performed(Action action) { Add("perform " + std::string(Platform::Power::ActionName(action))); }

    // Returns every event since the previous call and empties the list, so each check sees only
    // what happened after the last one.
    std::vector<std::string> TakeEvents()
    {
        std::lock_guard lock(lock_);
        return std::exchange(events_, {});
    }

    std::atomic<bool> sessionOpen{true};

private:
    // Messages are compared without their line break.
    static std::string Compact(std::string_view json)
    {
        std::string text(json);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    // Events can arrive from the timer thread or from a second test thread at the same time, hence
    // the lock.
    void Add(std::string event)
    {
        std::lock_guard lock(lock_);
        events_.push_back(std::move(event));
    }
    std::mutex lock_;  // guards events_
    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

class PowerControlTest : public testing::Test {
protected:
    // Each request, including the ones the feature ignores, must be claimed by HandleRequest.
    void Request(const std::string& json)
    {
        RemoteMessage message;
        ASSERT_TRUE(message.Parse(json)) << json;
        EXPECT_TRUE(power.HandleRequest(message)) << json;
    }
    // params is pasted inside the param object, so it must be a comma-separated list of JSON
    // members or empty; targetapp is always daridadod.
    void Request(const std::string& command, const std::string& params)
    {
        Request("{\"cmd\":\"" + command + "\",\"targetapp\":\"daridadod\",\"param\":{" + params + "}}");
    }
    void Tick(int times)
    {
        for (int i = 0; i < times; ++i)
            power.PowerWindow().Tick();
    }
    // The controller's end of the session: the phone is gone, then the hook.
    void EndSession()
    {
        // The link closes before the hook runs, so nothing the feature sends at the session's end
        // reaches the phone.
        link.sessionOpen = false;
        power.OnSessionEnded();
    }

    static std::string Phone(const std::string& json) { return "phone " + json; }
    static std::string Last(const std::string& json) { return "last " + json; }

    // The clock the feature reads; tests move time forward by adding to it.
    std::atomic<std::int64_t> now{1'700'000'000};
    FakeLink link;
    // Declared after now and link, so both already exist when power is constructed, because
    // members are initialised in declaration order.
    CPowerControl power{link, [this] { return now.load(); }, [this](Action action) {
                            link.Performed(action);
                            return true;
                        }};
};

TEST_F(PowerControlTest, PowerOffPromptCountsDownThenExecutesDisconnectsAndActsAfterTheSession)
{
    Request("poweroff", "");
    EXPECT_TRUE(power.PowerWindow().IsVisible());
    EXPECT_EQ(power.PowerWindow().Remaining(), 30);
    // Ticks send the counts 29 down to 1; the 30th tick ends the countdown, sending the execute
    // message as the last one before the disconnect.
    Tick(30);

    Events expected;
    for (int count = 29; count >= 1; --count)
        expected.push_back(Phone(R"({"cmd":"poweroff","param":{"count":")" + std::to_string(count)
                                 + R"(","state":"run"},"targetapp":"daridadod"})"));
    expected.push_back(Last(R"({"cmd":"poweroff","param":{"state":"execute"},"targetapp":"daridadod"})"));
    expected.push_back("disconnect");
    EXPECT_EQ(link.TakeEvents(), expected);
    EXPECT_FALSE(power.PowerWindow().IsVisible());
    EXPECT_EQ(power.PendingAction(), Prompt::kPowerOff) << "the PC waits until the session has ended";

    // The action is performed only at the session's end, after the relay is dropped.
    EndSession();
    EXPECT_EQ(link.TakeEvents(), (Events{"drop relay", "perform poweroff"}));
    EXPECT_EQ(power.PendingAction(), 0);
    power.OnSessionEnded();
    EXPECT_TRUE(link.TakeEvents().empty()) << "a later session's end must not act again";
}

TEST_F(PowerControlTest, AnotherActionSwitchesThePromptAndRestartsTheCount)
{
    Request("poweroff", "");
    Tick(10);
    // A different action replaces the one shown and starts again from 30, discarding the 10 ticks
    // already run.
    Request("reboot", "");
    EXPECT_EQ(power.PowerWindow().Type(), Prompt::kReboot);
    EXPECT_EQ(power.PowerWindow().Remaining(), 30);
    link.TakeEvents();
    Tick(1);
    EXPECT_EQ(link.TakeEvents(),
              Events{Phone(R"({"cmd":"reboot","param":{"count":"29","state":"run"},"targetapp":"daridadod"})")});
    // Asking again for the action already shown does not restart it: the one tick has left 29.
    Request("reboot", "");
    EXPECT_EQ(power.PowerWindow().Remaining(), 29) << "the same action keeps its running count";
}

TEST_F(PowerControlTest, PhoneMayCancelOrExecuteOnlyTheActionShown)
{
    Request("sleep", "");
    // A cancel or execute meant for an action other than the one shown, or an action value that is
    // unknown or differs in case, leaves the prompt as it is and sends nothing.
    const char* ignored[][2] = {
        {"poweroff", R"("action":"cancel")"},
        {"reboot", R"("action":"execute")"},
        {"sleep", R"("action":"later")"},
        {"sleep", R"("action":"Execute")"},
    };
    for (const auto& [command, params] : ignored) {
        Request(command, params);
        EXPECT_TRUE(power.PowerWindow().IsVisible()) << command << " " << params;
        EXPECT_EQ(power.PowerWindow().Type(), Prompt::kSleep) << command << " " << params;
    }
    EXPECT_TRUE(link.TakeEvents().empty());

    Request("sleep", R"("action":"cancel")");
    EXPECT_FALSE(power.PowerWindow().IsVisible());
    EXPECT_EQ(link.TakeEvents(),
              Events{Phone(R"({"cmd":"sleep","param":{"state":"cancel"},"targetapp":"daridadod"})")});
    // After the cancel, a second cancel, an execute and later ticks find no prompt, so no message,
    // disconnect or perform follows.
    Request("sleep", R"("action":"cancel")");
    Request("sleep", R"("action":"execute")");
    Tick(40);
    EndSession();
    EXPECT_TRUE(link.TakeEvents().empty()) << "nothing may run or be sent once the prompt is cancelled";
}

TEST_F(PowerControlTest, ExecuteFromThePhoneRunsTheShownActionOnceHoweverOftenItIsAsked)
{
    Request("reboot", "");
    // A hundred executes, then ticks past the end, still give one last message and one disconnect.
    for (int i = 0; i < 100; ++i)
        Request("reboot", R"("action":"execute")");
    Tick(40);
    EXPECT_EQ(link.TakeEvents(),
              (Events{Last(R"({"cmd":"reboot","param":{"state":"execute"},"targetapp":"daridadod"})"), "disconnect"}));
    EndSession();
    EXPECT_EQ(link.TakeEvents(), (Events{"drop relay", "perform reboot"}));
}

TEST_F(PowerControlTest, TimerReportsSetsStateAndCancel)
{
    Request("exetimer", R"("action":"state")");
    Request("exetimer", R"("action":"poweroff","seconds":"60")");
    now += 20;
    Request("exetimer", R"("action":"state")");
    Request("exetimer", R"("action":"reboot","seconds":"90")");
    Request("exetimer", R"("action":"cancel")");
    Request("exetimer", R"("action":"state")");
    Request("exetimer", R"("action":"cancel")");
    // Trace: with no timer, state gives action none; 60 seconds gives count 60; 20 seconds later
    // state reports 40; reboot for 90 replaces it with a single reply; cancel reports the reboot
    // cancelled; state is none again; the last cancel adds nothing, so seven requests give six
    // replies.
    EXPECT_EQ(link.TakeEvents(),
              (Events{
                  Phone(R"({"cmd":"exetimer","param":{"action":"none"},"targetapp":"daridadod"})"),
                  Phone(R"({"cmd":"exetimer","param":{"action":"poweroff","count":"60","seconds":"60","state":"run"},"targetapp":"daridadod"})"),
                  Phone(R"({"cmd":"exetimer","param":{"action":"poweroff","count":"40","seconds":"60","state":"run"},"targetapp":"daridadod"})"),
                  Phone(R"({"cmd":"exetimer","param":{"action":"reboot","count":"90","seconds":"90","state":"run"},"targetapp":"daridadod"})"),
                  Phone(R"({"cmd":"exetimer","param":{"action":"reboot","state":"cancel"},"targetapp":"daridadod"})"),
                  Phone(R"({"cmd":"exetimer","param":{"action":"none"},"targetapp":"daridadod"})"),
              }))
        << "a replaced timer sends no cancel; a cancel without a timer sends nothing";
}

TEST_F(PowerControlTest, TimerSecondsAreReadLikeANumberAndBadOnesAreIgnored)
{
    struct Case {
        const char* params;
        int seconds;  // 0: ignored
    };
    // Unlike ParamNumber, which clamps "2147483648" to INT_MAX, the timer ignores it and
    // "99999999999"; zero, negative, empty or missing seconds and unknown or empty actions are
    // ignored as well.
    const Case cases[] = {
        {R"("action":"sleep","seconds":"abc")", 0},
        {R"("action":"sleep","seconds":"-5")", 0},
        {R"("action":"sleep","seconds":"0")", 0},
        {R"("action":"sleep","seconds":"")", 0},
        {R"("action":"sleep")", 0},
        {R"("action":"sleep","seconds":"99999999999")", 0},
        {R"("action":"sleep","seconds":"2147483648")", 0},
        {R"("action":"hibernate","seconds":"60")", 0},
        {R"("action":"","seconds":"60")", 0},
        {R"("action":"sleep","seconds":" 90")", 90},
        {R"("action":"sleep","seconds":"90s")", 90},
        {R"("action":"sleep","seconds":"2147483647")", 2147483647},
    };
    // An accepted timer is cancelled and its replies cleared before the next case, so each case
    // starts with no timer.
    for (const Case& item : cases) {
        Request("exetimer", item.params);
        if (item.seconds == 0) {
            EXPECT_EQ(power.TimerKind(), CPowerControl::kTimerNone) << item.params;
            EXPECT_TRUE(link.TakeEvents().empty()) << item.params;
        } else {
            EXPECT_EQ(power.TimerSecondsLeft(), item.seconds) << item.params;
            EXPECT_EQ(link.TakeEvents().size(), 1u) << item.params;
            Request("exetimer", R"("action":"cancel")");
            link.TakeEvents();
        }
    }
}

TEST_F(PowerControlTest, FiredTimerAnnouncesItselfBeforeTheDisconnectAndActsAfterTheSession)
{
    Request("exetimer", R"("action":"reboot","seconds":"2")");
    link.TakeEvents();
    now += 1;
    // Two seconds were set, so at +1 CheckTimer finds one second left and does nothing.
    power.CheckTimer();
    EXPECT_TRUE(link.TakeEvents().empty()) << "one second is still left";
    now += 1;
    power.CheckTimer();
    EXPECT_EQ(link.TakeEvents(),
              (Events{Last(R"({"cmd":"exetimer","param":{"action":"reboot","state":"execute"},"targetapp":"daridadod"})"),
                      "disconnect"}));
    EXPECT_EQ(power.TimerKind(), CPowerControl::kTimerNone);
    // A further check after the timer has fired finds no timer and adds nothing.
    power.CheckTimer();
    EndSession();
    EXPECT_EQ(link.TakeEvents(), (Events{"drop relay", "perform reboot"}));
}

TEST_F(PowerControlTest, ActionThatBecomesDueWithoutASessionRunsAtOnce)
{
    Request("exetimer", R"("action":"sleep","seconds":"5")");
    Request("poweroff", "");
    link.sessionOpen = false;  // the phone left during the countdown
    link.TakeEvents();

    now += 5;
    // DisconnectAfter returns false now, so the timer's action is performed at once with no last
    // message.
    power.CheckTimer();
    EXPECT_EQ(link.TakeEvents(), (Events{"drop relay", "perform sleep"}));
    // The prompt's counts are dropped by the closed link, and its end also performs poweroff at
    // once.
    Tick(30);
    EXPECT_EQ(link.TakeEvents(), (Events{"drop relay", "perform poweroff"}));
    EXPECT_EQ(power.PendingAction(), 0);
}

TEST_F(PowerControlTest, NeverTwoActionsOnTheirWay)
{
    Request("exetimer", R"("action":"sleep","seconds":"1")");
    Request("poweroff", R"()");
    // This execute sends the last message and disconnects, leaving poweroff pending.
    Request("poweroff", R"("action":"execute")");
    now += 1;
    power.CheckTimer();  // due while the session is still closing
    // A new prompt and its execute while poweroff is pending must not start a second action.
    Request("reboot", "");
    Request("reboot", R"("action":"execute")");
    EndSession();
    const Events events = link.TakeEvents();
    // Exactly one disconnect and one perform, and the action performed is the poweroff asked for
    // first.
    EXPECT_EQ(std::count(events.begin(), events.end(), "disconnect"), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("perform"); }), 1);
    EXPECT_EQ(events.back(), "perform poweroff");
    EXPECT_EQ(power.TimerKind(), CPowerControl::kTimerNone) << "the timer that came too late is used up";
}

TEST_F(PowerControlTest, CountdownEndAndPhoneExecuteRacingRunTheActionOnce)
{
    // Run 20 times because the order of the last tick and the phone's execute varies between runs.
    for (int round = 0; round < 20; ++round) {
        link.sessionOpen = true;
        Request("sleep", "");
        // 29 ticks leave one second, so the next tick and the phone's execute both try to run the
        // action.
        Tick(29);
        std::thread phone([&] { Request("sleep", R"("action":"execute")"); });
        Tick(1);
        phone.join();
        EndSession();
        const Events events = link.TakeEvents();
        ASSERT_EQ(std::count(events.begin(), events.end(), "perform sleep"), 1) << "round " << round;
        ASSERT_EQ(std::count(events.begin(), events.end(), "disconnect"), 1) << "round " << round;
    }
}

TEST_F(PowerControlTest, TimerIsCheckedAboutOnceASecondOnItsOwnThread)
{
    // Start runs the timer checks on their own thread; the test only moves the clock and waits
    // until the action becomes pending.
    ASSERT_TRUE(power.Start());
    Request("exetimer", R"("action":"poweroff","seconds":"30")");
    now += 30;
    EXPECT_TRUE(DarIdadod::Test::WaitUntil([&] { return power.PendingAction() == Prompt::kPowerOff; }));
    power.Stop(std::chrono::milliseconds(500));
    ASSERT_TRUE(power.Start()) << "the controller starts it again after a stop";
}

TEST_F(PowerControlTest, StopWithdrawsTheVisiblePromptButKeepsTheTimer)
{
    Request("exetimer", R"("action":"sleep","seconds":"60")");
    Request("poweroff", "");
    power.Stop(std::chrono::milliseconds(500));
    EXPECT_FALSE(power.PowerWindow().IsVisible());
    // Neither the ticks after Stop nor the session's end perform anything: the prompt was
    // withdrawn and the timer still has 60 seconds to run.
    Tick(40);
    EndSession();
    EXPECT_EQ(link.TakeEvents().size(), 1u) << "only the timer's reply: no countdown after the stop";
    EXPECT_EQ(power.TimerKind(), CPowerControl::kTimerSleep);
}

TEST_F(PowerControlTest, OtherCommandsAreNotPowerRequests)
{
    // A command is matched by its exact text: a different case, another word or a longer name is
    // not claimed.
    for (const char* command : {"navi", "PowerOff", "shutdown", "exetimers"}) {
        RemoteMessage message;
        message.SetCommand(command);
        EXPECT_FALSE(power.HandleRequest(message)) << command;
    }
    EXPECT_FALSE(power.PowerWindow().IsVisible());
    EXPECT_TRUE(link.TakeEvents().empty());
}

}  // namespace
}  // namespace DarIdadod::Controller
