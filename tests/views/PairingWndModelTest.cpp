/*
 * Tests the pairing window's model without any widgets: which page Start picks, how relay and
 * controller events change the page, how a pairing key counts down and expires, and what cancel
 * and failure do. ScriptedKeys plays the relay and hands out queued keys. ScriptedSession plays
 * the controller and receives the model as its observer. The fixture owns a core application,
 * attaches the main thread and records every Change the model reports. Page changes asked for on
 * another thread should only take effect once the main thread's event queue runs.
 */
#include "views/pairing/PairingWndModel.h"

#include "platform/MainThread.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace DarIdadod::View {
namespace {

using Model = CPairingWndModel;

// The relay side as a script: whether it is logged in, the keys it issues
// (an empty key fails the request) and the keys it was asked to delete.
class ScriptedKeys final : public IPairingKeySource {
public:
    // Both sources are plain scripts: a test sets the fields, and the model reads them through the
    // interface.
    bool IsRelayLoggedIn() const override { return loggedIn; }
    // Hands out the front queued key and its validity, then drops it. An empty queue or an empty
    // front key fails and leaves the queue as it is.
    bool RequestKey(std::string& key, int& validitySeconds) override
    {
        if (issued.empty() || issued.front().first.empty())
            return false;
        key = current = issued.front().first;
        validitySeconds = issued.front().second;
        issued.erase(issued.begin());
        return true;
    }
    // Records the last issued key as withdrawn and forgets it; with no current key it fails and
    // records nothing.
    bool WithdrawKey() override
    {
        if (current.empty())
            return false;
        withdrawn.push_back(current);
        current.clear();
        return true;
    }
    // Kept so a test can report relay logins and logouts as if from the relay's own thread.
    void SetRelayWatcher(std::function<void(bool)> w) override { watcher = std::move(w); }

    bool loggedIn = true;
    std::vector<std::pair<std::string, int>> issued;
    std::string current;
    std::vector<std::string> withdrawn;
    std::function<void(bool)> watcher;
};

class ScriptedSession final : public ISessionStatusSource {
public:
    // The model is expected to register itself here on Start, so a test can check that observer
    // points at the model.
    void RegisterObserver(IControllerObserver* o) override { observer = o; }
    void UnregisterObserver(IControllerObserver*) override { observer = nullptr; }
    bool IsSessionConnected() const override { return connected; }
    std::string SessionDeviceName() const override { return name; }

    IControllerObserver* observer = nullptr;
    bool connected = false;
    std::string name;
};

class PairingWndModelTest : public testing::Test {
protected:
    PairingWndModelTest()
    {
        Platform::MainThread::Attach();
        model.SetListener([this](Model::Change change) { changes.push_back(change); });
    }
    // Runs the main thread's queue until `condition` holds (a generous limit).
    bool Until(const std::function<bool()>& condition)
    {
        return DarIdadod::Test::WaitUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // Qt needs argc and argv to stay valid while the application lives; they are declared before
    // app_, so they are built before it and destroyed after it.
    int argc_ = 1;
    char name_[16] = "pairing-model";
    char* argv_[1] = {name_};
    QCoreApplication app_{argc_, argv_};
    ScriptedKeys keys;
    ScriptedSession session;
    // Built after both fakes, so the model's pointers refer to members that already exist.
    Model model{&keys, &session};
    std::vector<Model::Change> changes;
};

// With no session, relay login decides between Intro and RelayPending. A connected session wins
// even while the relay is offline. Each case builds its own fakes and model.
TEST_F(PairingWndModelTest, CreationPicksThePageFromRelayAndSession)
{
    struct Case {
        const char* label;
        bool loggedIn;
        bool connected;
        PairingPage page;
    };
    const Case cases[] = {
        {"relay logged in", true, false, PairingPage::Intro},
        {"relay offline", false, false, PairingPage::RelayPending},
        {"session connected", false, true, PairingPage::Connected},
    };
    for (const Case& c : cases) {
        ScriptedKeys k;
        ScriptedSession s;
        k.loggedIn = c.loggedIn;
        s.connected = c.connected;
        s.name = c.connected ? "Pixel" : "";
        Model m(&k, &s);
        m.Start();
        EXPECT_EQ(m.Page(), c.page) << c.label;
        EXPECT_EQ(s.observer, &m) << c.label << ": registered with the controller";
        EXPECT_TRUE(static_cast<bool>(k.watcher)) << c.label << ": watches the relay";
        if (c.connected) {
            EXPECT_EQ(m.DeviceName(), "Pixel");
        }
    }
}

// From Connected, an ended session or a new login both lead back to Intro.
TEST_F(PairingWndModelTest, ControllerAndRelayEventsMoveBetweenPages)
{
    model.Start();
    struct Step {
        const char* label;
        std::function<void()> event;
        PairingPage page;
    };
    const std::vector<Step> steps = {
        {"relay stops", [&] { model.OnRelayConnection(false); }, PairingPage::RelayPending},
        {"relay logs in", [&] { model.OnRelayConnection(true); }, PairingPage::Intro},
        {"session established", [&] { model.OnControllerNotification(kNotifySessionStarted); }, PairingPage::Connected},
        {"session ended", [&] { model.OnControllerNotification(kNotifySessionEnded); }, PairingPage::Intro},
        {"session established", [&] { model.OnControllerNotification(kNotifySessionStarted); }, PairingPage::Connected},
        {"login begun", [&] { model.OnControllerNotification(kNotifyLoginBegun); }, PairingPage::Intro},
    };
    for (const Step& step : steps) {
        step.event();
        EXPECT_EQ(model.Page(), step.page) << step.label;
    }
    // With an empty session name the connected page shows kUnknownSessionName, and leaving for
    // Intro clears the device name.
    session.name.clear();
    model.ShowConnectedPage();
    EXPECT_EQ(model.DeviceName(), Model::kUnknownSessionName);
    EXPECT_TRUE(model.IsConnected());
    model.ShowIntroPage();
    EXPECT_FALSE(model.IsConnected());
    EXPECT_EQ(model.DeviceName(), "");
}

// A 3-second key shows "00:03"; one tick gives "00:02"; two more reach zero, which blanks the key
// to "----" and stops the timer.
TEST_F(PairingWndModelTest, KeyCountsDownAndExpires)
{
    model.Start();
    keys.issued = {{"4821", 3}};
    ASSERT_TRUE(model.RequestPairingKey());
    EXPECT_EQ(model.Page(), PairingPage::Key);
    EXPECT_EQ(model.KeyText(), "4821");
    EXPECT_EQ(model.CountdownText(), "00:03");
    EXPECT_TRUE(model.TimerRunning());
    model.Tick();
    EXPECT_EQ(model.CountdownText(), "00:02");
    model.Tick();
    model.Tick();
    EXPECT_TRUE(model.IsExpired());
    EXPECT_EQ(model.KeyText(), "----");
    EXPECT_EQ(model.CountdownText(), "00:00");
    EXPECT_FALSE(model.TimerRunning());
    model.Tick();
    EXPECT_EQ(model.CountdownText(), "00:00") << "an expired key stays expired";
}

// 50 ticks of a 180-second key leave 130 seconds, shown as "02:10"; the next key replaces it and
// restarts at its own 120 seconds.
TEST_F(PairingWndModelTest, SecondRequestReplacesKeyAndRestartsCountdown)
{
    model.Start();
    keys.issued = {{"1111", 180}, {"2222", 120}};
    ASSERT_TRUE(model.RequestPairingKey());
    for (int i = 0; i < 50; ++i)
        model.Tick();
    EXPECT_EQ(model.CountdownText(), "02:10");
    ASSERT_TRUE(model.RequestPairingKey());
    EXPECT_EQ(model.KeyText(), "2222");
    EXPECT_EQ(model.TotalSeconds(), 120);
    EXPECT_EQ(model.CountdownText(), "02:00");
}

// Validity 0 still opens the Key page, but the key counts as expired at once.
TEST_F(PairingWndModelTest, KeyWithoutValidityIsExpiredAtOnce)
{
    model.Start();
    keys.issued = {{"5555", 0}};
    ASSERT_TRUE(model.RequestPairingKey());
    EXPECT_EQ(model.Page(), PairingPage::Key);
    EXPECT_TRUE(model.IsExpired());
    EXPECT_EQ(model.KeyText(), "----");
}

// An empty queue makes the request fail; the page stays Intro and exactly one KeyFailed change
// goes out.
TEST_F(PairingWndModelTest, FailedRequestKeepsThePageAndTellsTheUser)
{
    model.Start();
    changes.clear();
    EXPECT_FALSE(model.RequestPairingKey());
    EXPECT_EQ(model.Page(), PairingPage::Intro);
    EXPECT_EQ(changes, std::vector<Model::Change>{Model::Change::KeyFailed});

    // With no key source the model starts on RelayPending and every request fails.
    Model noRelay(nullptr, &session);
    noRelay.Start();
    EXPECT_FALSE(noRelay.RequestPairingKey());
    EXPECT_EQ(noRelay.Page(), PairingPage::RelayPending);
}

// After a cancel the page follows the relay state at that moment: Intro while logged in,
// RelayPending once logged out.
TEST_F(PairingWndModelTest, CancelWithdrawsTheKeyAndFollowsTheRelay)
{
    model.Start();
    keys.issued = {{"1234", 60}, {"5678", 60}};
    ASSERT_TRUE(model.RequestPairingKey());
    model.CancelKey();
    EXPECT_EQ(keys.withdrawn, std::vector<std::string>{"1234"});
    EXPECT_EQ(model.Page(), PairingPage::Intro);

    ASSERT_TRUE(model.RequestPairingKey());
    keys.loggedIn = false;  // the relay logged out while the key showed
    model.CancelKey();
    EXPECT_EQ(model.Page(), PairingPage::RelayPending);
    EXPECT_EQ(keys.withdrawn.back(), "5678");
}

// An ended session leaves the Key page for Intro, masks the key as "****" rather than the expired
// "----", and stops the timer.
TEST_F(PairingWndModelTest, SessionEndOnKeyPageDropsTheKey)
{
    model.Start();
    keys.issued = {{"9876", 60}};
    ASSERT_TRUE(model.RequestPairingKey());
    model.OnControllerNotification(kNotifySessionEnded);
    EXPECT_EQ(model.Page(), PairingPage::Intro);
    EXPECT_EQ(model.KeyText(), "****");
    EXPECT_FALSE(model.TimerRunning());
}

// Three requests from a worker thread: relay pending, relay login, connected. Right after the join
// the page is still Intro. Running the queue applies all three, and each listener call must come
// from this thread.
TEST_F(PairingWndModelTest, PageChangesFromOtherThreadsHappenOnTheMainThread)
{
    model.Start();
    std::vector<std::thread::id> threads;
    model.SetListener([&](Model::Change) { threads.push_back(std::this_thread::get_id()); });
    std::thread network([&] {
        model.ShowRelayPendingPage();
        keys.watcher(true);  // the relay reports from its connection thread
        session.connected = true;
        model.ShowConnectedPage();
    });
    network.join();
    EXPECT_EQ(model.Page(), PairingPage::Intro) << "nothing changes before the main thread runs";
    ASSERT_TRUE(Until([&] { return model.Page() == PairingPage::Connected; }));
    ASSERT_EQ(threads.size(), 3u);
    for (const auto& id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace DarIdadod::View
