/*
 * Tests the auth code model on its own with a hand-driven clock: a four-digit code lives 30
 * seconds and is replaced on the 31st tick through the handler, a code outlives hiding and showing
 * within its lifetime, a discarded code is replaced, fixed-code mode shows stars, a pause runs to
 * its end time, and cancel reaches the handler only while visible. The listener records every
 * change except Countdown, so each test can compare the order of the other events.
 */
#include "views/prompts/AuthCodeWndModel.h"

#include "support/ManualClock.h"
#include "views/framework/ViewHandlers.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace DarIdadod::View {
namespace {

using namespace std::chrono_literals;
using Model = CAuthCodeWndModel;
using Test::ManualClock;

// Reacts to an expired code as the controller does, and counts the calls.
class CountingHandler final : public IAuthCodeWndHandler {
public:
    // Asks for a new code from inside the expiry callback, so the expiry tests see a fresh code
    // and a "code changed" event.
    void OnAuthCodeExpired(Model* window) override
    {
        ++expired;
        window->NewAuthCode();
    }
    // Hides the model from inside the callback, which is why IsVisible is false after a cancel.
    void OnAuthCodeCancel(Model* window) override
    {
        ++cancelled;
        window->OnHideView();
    }
    int expired = 0;
    int cancelled = 0;
};

// Turns a change into the string recorded by the listener; "?" covers a value outside the switch.
const char* ChangeName(Model::Change change)
{
    switch (change) {
    case Model::Change::Shown: return "shown";
    case Model::Change::CodeChanged: return "code changed";
    case Model::Change::Countdown: return "countdown";
    case Model::Change::Hidden: return "hidden";
    case Model::Change::Paused: return "paused";
    case Model::Change::Resumed: return "resumed";
    }
    return "?";
}

class AuthCodeWndModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Countdown changes are left out, so the recorded list holds only the shown, hidden, code
        // and pause events.
        model.SetListener([this](Model::Change change, const Model&) {
            if (change != Model::Change::Countdown)
                changes.push_back(ChangeName(change));
        });
    }
    // One timer tick a second later.
    void TickOneSecond()
    {
        // The clock moves before Tick, so the model reads a time one second later on each tick.
        clock.Advance(1s);
        model.Tick();
    }

    ManualClock clock;
    CountingHandler handler;
    // Declared after clock and handler, so both exist when the model is built from them.
    Model model{&handler, clock.Function()};
    std::vector<std::string> changes;
};

TEST_F(AuthCodeWndModelTest, CodeLivesThirtyOneTicksThenTheHandlerBringsANewOne)
{
    model.OnShowView();
    const std::string code = model.DisplayedCode();
    EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{4}"))) << code;
    EXPECT_EQ(model.CountdownText(), "00:30");
    // After 30 ticks Remaining is 0 yet the code still stands; it expires only on the next tick.
    for (int tick = 1; tick <= 30; ++tick)
        TickOneSecond();
    EXPECT_EQ(model.Remaining(), 0);
    EXPECT_EQ(handler.expired, 0);
    EXPECT_EQ(model.DisplayedCode(), code);
    TickOneSecond();
    EXPECT_EQ(handler.expired, 1) << "the code expires on the 31st tick";
    EXPECT_EQ(model.Remaining(), Model::kLifetimeSeconds);
    EXPECT_TRUE(model.TimerRunning());
    EXPECT_EQ(changes, (std::vector<std::string>{"shown", "code changed"}));
}

TEST_F(AuthCodeWndModelTest, NextLoginWithinTheLifetimeKeepsTheCodeAndItsCountdown)
{
    model.OnShowView();
    const std::string code = model.DisplayedCode();
    for (int tick = 0; tick < 10; ++tick)
        TickOneSecond();
    model.OnHideView();
    EXPECT_EQ(model.DisplayedCode(), "") << "a hidden window shows no code";
    EXPECT_FALSE(model.TimerRunning());

    // Ten ticks left 20 seconds, and 5 more pass while hidden, so 15 remain at the next show.
    clock.Advance(5s);
    model.OnShowView();
    EXPECT_EQ(model.DisplayedCode(), code) << "reconnecting must not bring a fresh code";
    EXPECT_EQ(model.Remaining(), 15) << "the countdown goes on";
    EXPECT_EQ(model.CountdownText(), "00:15");
    model.OnHideView();

    // Only 15 seconds were left, so 16 more pass the code's end, and showing must bring a new code
    // with the full lifetime.
    clock.Advance(16s);
    model.OnShowView();
    EXPECT_EQ(model.Remaining(), Model::kLifetimeSeconds) << "an expired code is replaced when shown";
    EXPECT_TRUE(std::regex_match(model.DisplayedCode(), std::regex("[0-9]{4}")));
}

TEST_F(AuthCodeWndModelTest, CodeThatAdmittedAPhoneIsNotShownAgain)
{
    model.OnShowView();
    for (int tick = 0; tick < 5; ++tick)
        TickOneSecond();
    // The code still had 25 seconds, but once discarded the next show must bring a new one.
    model.DiscardCode();
    model.OnHideView();
    model.OnShowView();
    EXPECT_EQ(model.Remaining(), Model::kLifetimeSeconds) << "the next login needs a new code";
    EXPECT_TRUE(std::regex_match(model.DisplayedCode(), std::regex("[0-9]{4}")));
}

TEST_F(AuthCodeWndModelTest, FixedCodeShowsStarsAndNeverCounts)
{
    // In fixed mode the timer stays off, so 40 ticks bring no expiry and the stars stay.
    model.SetFixedCodeMode(true);
    model.OnShowView();
    EXPECT_EQ(model.DisplayedCode(), "****");
    EXPECT_FALSE(model.TimerRunning());
    for (int tick = 0; tick < 40; ++tick)
        TickOneSecond();
    EXPECT_EQ(handler.expired, 0);
    EXPECT_EQ(model.DisplayedCode(), "****");
}

TEST_F(AuthCodeWndModelTest, PauseIsShownWithItsSecondsLeftAndEndsByItself)
{
    model.SetFixedCodeMode(true);
    model.OnShowView();
    model.SetPausedUntil(clock.Now() + 120s);
    EXPECT_TRUE(model.IsPaused());
    EXPECT_EQ(model.PausedUntil(), clock.Now() + 120s);
    EXPECT_EQ(model.PauseSecondsLeft(), 120);
    EXPECT_TRUE(model.TimerRunning()) << "the timer must run to notice the end of the pause";
    model.SetPausedUntil(clock.Now() + 120s);  // no change, no notice

    // Half a second in, 119.5 seconds remain, and the count rounds that up to 120.
    clock.Advance(500ms);
    EXPECT_EQ(model.PauseSecondsLeft(), 120) << "seconds left are rounded up";
    model.OnHideView();
    EXPECT_TRUE(model.TimerRunning()) << "the pause ends even with no login";
    // 119 ticks leave one second of pause; the next tick reaches the end time, after which the
    // timer is off.
    for (int tick = 0; tick < 119; ++tick)
        TickOneSecond();
    EXPECT_TRUE(model.IsPaused());
    TickOneSecond();
    EXPECT_FALSE(model.IsPaused());
    EXPECT_EQ(model.PauseSecondsLeft(), 0);
    EXPECT_FALSE(model.TimerRunning());
    EXPECT_EQ(changes, (std::vector<std::string>{"shown", "paused", "hidden", "resumed"}));
}

TEST_F(AuthCodeWndModelTest, PauseThatAlreadyEndedOrIsWithdrawnResumesAtOnce)
{
    // An end time equal to now is no pause and sends no event; the set then withdrawn pause that
    // follows gives one "paused" and one "resumed".
    model.SetPausedUntil(clock.Now());
    EXPECT_FALSE(model.IsPaused()) << "a pause that ended is none";
    model.SetPausedUntil(clock.Now() + 30s);
    model.SetPausedUntil(std::nullopt);
    EXPECT_FALSE(model.IsPaused());
    EXPECT_EQ(changes, (std::vector<std::string>{"paused", "resumed"}));
}

TEST_F(AuthCodeWndModelTest, CancelReachesTheHandlerOnlyWhileVisible)
{
    // Before OnShowView a cancel is dropped without calling the handler.
    model.Cancel();
    EXPECT_EQ(handler.cancelled, 0);
    model.OnShowView();
    model.Cancel();
    EXPECT_EQ(handler.cancelled, 1);
    EXPECT_FALSE(model.IsVisible());
}

}  // namespace
}  // namespace DarIdadod::View
