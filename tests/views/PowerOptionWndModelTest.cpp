/*
 * Tests the power prompt model: a 30-second countdown moved by Tick, repeated Show calls, buttons
 * on a hidden prompt, racing Hide calls, the text ids for each type, and message splitting.
 * RecordingHandler records each handler call under a mutex because calls can come from several
 * threads. The last test starts a core application and attaches the main thread. It checks that
 * Show and Hide from another thread are applied on the main thread and return only after that.
 */
#include "views/prompts/PowerOptionWndModel.h"

#include "platform/MainThread.h"
#include "support/Waiting.h"
#include "views/prompts/PowerOptionWndHandler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DarIdadod::View {
namespace {

using Model = CPowerOptionWndModel;

// Records the handler calls as "countdown N", "timeout", "cancel", "execute".
class RecordingHandler final : public IPowerOptionWndHandler {
public:
    // Each call becomes one string, so a test can compare the whole sequence, such as "countdown
    // 29" or "timeout".
    void OnPowerCountdown(Model*, int secondsLeft) override { Add("countdown " + std::to_string(secondsLeft)); }
    void OnPowerTimeout(Model*) override { Add("timeout"); }
    void OnPowerCancel(Model*) override { Add("cancel"); }
    void OnPowerExecuteNow(Model*) override { Add("execute"); }

    // Returns a copy made under the lock, so readers never see calls_ while another thread
    // appends.
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(lock_);
        return calls_;
    }

private:
    void Add(std::string call)
    {
        std::lock_guard lock(lock_);
        calls_.push_back(std::move(call));
    }
    std::mutex lock_;  // guards calls_
    std::vector<std::string> calls_;
};

TEST(PowerOptionWndModelTest, CountsDownFromThirtyAndTimesOutAtZero)
{
    RecordingHandler handler;
    Model model(&handler);
    model.Show(Model::kPowerOff);
    EXPECT_EQ(model.State().remaining, 30);
    EXPECT_TRUE(model.TimerRunning());
    // From 30, ticks 1 to 29 report 29 down to 1, tick 30 reaches zero and reports the timeout,
    // and ticks 31 to 35 report nothing.
    for (int tick = 0; tick < 35; ++tick)
        model.Tick();
    const auto calls = handler.Calls();
    ASSERT_EQ(calls.size(), 30u) << "29 countdowns and one timeout; ticks after that do nothing";
    EXPECT_EQ(calls.front(), "countdown 29");
    EXPECT_EQ(calls[28], "countdown 1");
    EXPECT_EQ(calls.back(), "timeout");
    EXPECT_FALSE(model.TimerRunning());
    EXPECT_TRUE(model.IsVisible()) << "the handler hides it, not the timer";
}

TEST(PowerOptionWndModelTest, SameTypeKeepsTheCountAnotherRestartsItAtThirty)
{
    // Five ticks leave 25. Showing the same type again keeps 25 and reports no change. Reboot
    // restarts at 30 and reports TypeChanged, for 7 changes in all.
    Model model(nullptr);
    std::vector<Model::Change> changes;
    model.SetListener([&](Model::Change change, const Model::Snapshot&) { changes.push_back(change); });
    model.Show(Model::kPowerOff);
    for (int tick = 0; tick < 5; ++tick)
        model.Tick();
    model.Show(Model::kPowerOff);
    EXPECT_EQ(model.Remaining(), 25);
    model.Show(Model::kReboot);
    EXPECT_EQ(model.Type(), Model::kReboot);
    EXPECT_EQ(model.Remaining(), 30);
    EXPECT_EQ(changes.front(), Model::Change::Shown);
    EXPECT_EQ(changes.back(), Model::Change::TypeChanged);
    EXPECT_EQ(changes.size(), 7u) << "shown, five ticks, the new type; the repeated request changed nothing";

    // Hide reports true here because the prompt was showing; the next Show starts again from 30.
    EXPECT_TRUE(model.Hide(Model::Outcome::Cancelled));
    model.Show(Model::kReboot);
    EXPECT_EQ(model.Remaining(), 30) << "shown again, the count starts over";
}

TEST(PowerOptionWndModelTest, ButtonsOfAHiddenPromptDoNothing)
{
    RecordingHandler handler;
    Model model(&handler);
    // Before Show, every button and tick is ignored. Once shown, ExecuteNow does not hide the
    // prompt, so the following Cancel is still reported.
    model.ExecuteNow();
    model.Cancel();
    model.Tick();
    EXPECT_TRUE(handler.Calls().empty());
    model.Show(Model::kSleep);
    model.ExecuteNow();
    model.Cancel();
    EXPECT_EQ(handler.Calls(), (std::vector<std::string>{"execute", "cancel"}));
}

TEST(PowerOptionWndModelTest, ExactlyOneOfSeveralRacingCallersHidesIt)
{
    Model model(nullptr);
    // Fifty rounds of four threads hiding the same shown prompt; each round must have exactly one
    // Hide return true.
    for (int round = 0; round < 50; ++round) {
        model.Show(Model::kPowerOff);
        std::atomic<int> hidden{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] { hidden += model.Hide(Model::Outcome::Executed) ? 1 : 0; });
        for (auto& thread : threads)
            thread.join();
        ASSERT_EQ(hidden, 1) << "round " << round;
    }
}

TEST(PowerOptionWndModelTest, TextsByType)
{
    struct Case {
        int type, heading, message, execute;
    };
    const Case cases[] = {
        {Model::kPowerOff, 163, 166, 160},
        {Model::kReboot, 164, 167, 161},
        {Model::kSleep, 165, 168, 162},
        {0, 0, 0, 0},
        {7, 0, 0, 0},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(Model::HeadingTextId(item.type), item.heading) << "type " << item.type;
        EXPECT_EQ(Model::MessageTextId(item.type), item.message) << "type " << item.type;
        EXPECT_EQ(Model::ExecuteTextId(item.type), item.execute) << "type " << item.type;
    }

    using Lines = std::pair<std::string, std::string>;
    // The message splits at its first newline only. A newline at the very start does not split, so
    // the whole text becomes the first line. With no newline the second line is empty.
    EXPECT_EQ(Model::SplitMessage("Powering off\nin a moment"), (Lines{"Powering off", "in a moment"}));
    EXPECT_EQ(Model::SplitMessage("one\ntwo\nthree"), (Lines{"one", "two\nthree"}));
    EXPECT_EQ(Model::SplitMessage("\nleading break"), (Lines{"\nleading break", ""}));
    EXPECT_EQ(Model::SplitMessage("single line"), (Lines{"single line", ""}));
}

// A session thread's request changes the prompt on the main thread, and
// returns only once it has.
TEST(PowerOptionWndModelTest, OtherThreadsHandTheirChangesToTheMainThreadAndWait)
{
    // The application and its argc and argv live until the end of the test, and the main thread is
    // attached to it before the model exists.
    int argc = 1;
    char name[] = "power-prompt-test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    Platform::MainThread::Attach();

    Model model(nullptr);
    std::vector<std::thread::id> listenerThreads;
    std::atomic<bool> presentedWhenReturned{false};
    std::atomic<bool> done{false};
    model.SetListener([&](Model::Change, const Model::Snapshot&) { listenerThreads.push_back(std::this_thread::get_id()); });
    // Show on this thread must wait until the main thread has shown the prompt, so the listener
    // has run once by the time it returns. Hide then waits the same way before done is set.
    std::thread session([&] {
        model.Show(Model::kSleep);
        presentedWhenReturned = !listenerThreads.empty();
        model.Hide(Model::Outcome::Cancelled);
        done = true;
    });
    // The main thread keeps running its queue until the session thread finishes; otherwise neither
    // Show nor Hide could complete.
    EXPECT_TRUE(DarIdadod::Test::WaitUntil([&] {
        QCoreApplication::processEvents();
        return done.load();
    }));
    session.join();
    EXPECT_TRUE(presentedWhenReturned);
    // One change for the Show and one for the Hide, both reported from the main thread.
    ASSERT_EQ(listenerThreads.size(), 2u);
    for (const auto& id : listenerThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace DarIdadod::View
