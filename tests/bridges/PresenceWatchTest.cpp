// The presence watch: a player that never answers does not freeze the main
// thread, and without a running player nothing polls; windows and
// installations are noticed from the watched folders instead.

#include "BridgeTestSupport.h"

#include "bridges/KivA2Controller.h"
#include "bridges/KivP2Controller.h"
#include "bridges/PlayerKind.h"
#include "platform/MainThread.h"
#include "platform/Registry.h"
#include "support/EventLoop.h"
#include "support/StuckPlayerWindow.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace DarIdadod::Test {
namespace {

using namespace AppController;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A main-thread timer that remembers the longest pause between two beats:
// how long the event loop stood still.
class Heartbeat {
public:
    // The timer starts when the Heartbeat is built, with an interval of 20. A free event loop
    // keeps the longest gap close to that, while a blocked main thread shows up as one long gap.
    Heartbeat()
    {
        timer_.Start(20);
    }

    Clock::duration Longest() const { return longest_; }

private:
    void Beat()
    {
        const Clock::time_point now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    // `last_` starts at construction, so the first beat measures from the moment the Heartbeat was
    // built.
    Clock::time_point last_ = Clock::now();
    Clock::duration longest_{};
    // `timer_` is declared last, so `last_` and `longest_` are already set before the timer can
    // call Beat.
    Platform::MainThreadTimer timer_{[this] { Beat(); }};
};

// One bridge under test: a label for traces, a factory taking the event handler, the main-window
// class that stands for a running player, and the kind whose registry key stands for its
// installation.
struct BridgeCase {
    const char* label;
    std::function<std::unique_ptr<CPlayerBridge>(IAppControllerEventHandler*)> make;
    const char* windowClass;
    int kind;  // whose installation key is written
};

// Both bridges run through the same tests. Each loop pass builds a fresh bridge with its own
// RecordingEventHandler, so the counts start at zero.
const BridgeCase kBridges[] = {
    {"video", [](IAppControllerEventHandler* handler) { return std::make_unique<CKivP2Controller>(handler); },
     "KivPlayer1.x", KIVPLAYER},
    {"audio", [](IAppControllerEventHandler* handler) { return std::make_unique<CKivA2Controller>(handler); },
     "KivAudio1.x", KIVAUDIO},
};

class PresenceWatchTest : public testing::Test {
protected:
    // EnsureEventLoop runs and DISPLAY is removed from the environment before `home` and `handler`
    // are built, because members start in declaration order.
    const bool loopReady = (EnsureEventLoop(), ::unsetenv("DISPLAY"), true);
    TempHome home;
    RecordingEventHandler handler;
};

TEST_F(PresenceWatchTest, PlayerThatNeverAnswersDoesNotFreezeTheEventLoop)
{
    // A window of the audio class that exists but never answers, so StartMonitor sees a running
    // player and reports one start.
    StuckPlayerWindow stuck("KivAudio1.x");
    ASSERT_TRUE(stuck.IsCreated());
    CKivA2Controller audio(&handler);
    ASSERT_TRUE(audio.StartMonitor());
    ASSERT_EQ(handler.started, 1);

    // Each state request waits the channel's whole limit for an answer that
    // never comes; meanwhile the main thread keeps serving its timers.
    Heartbeat heartbeat;
    // A second message shows the poll went on after the first request got no answer. The 30 s
    // limit leaves room for the channel's full wait on each request.
    ASSERT_TRUE(PumpUntil([&] { return stuck.Messages() >= 2; }, 30s)) << "the stuck player was not asked again";
    // A longest gap under 1500 ms shows that the wait for an answer never held up the main thread.
    EXPECT_LT(heartbeat.Longest(), 1500ms)
        << "the companion's windows froze for "
        << std::chrono::duration_cast<std::chrono::milliseconds>(heartbeat.Longest()).count()
        << " ms while a player did not answer";
    // Unanswered requests produce no state, so nothing reaches the phone.
    EXPECT_TRUE(handler.messages.empty());
    audio.StopMonitor();
}

TEST_F(PresenceWatchTest, PollRunsOnlyWhileAPlayerWindowExists)
{
    for (const BridgeCase& bridgeCase : kBridges) {
        SCOPED_TRACE(bridgeCase.label);
        RecordingEventHandler events;
        const auto bridge = bridgeCase.make(&events);
        ASSERT_TRUE(bridge->StartMonitor());
        // Right after StartMonitor, with no player window, no poll is running.
        EXPECT_FALSE(bridge->PresencePollRunning()) << "an idle companion would wake every second";

        {
            // The window lives only inside this block, and its destruction is what the bridge must
            // notice as a close.
            ScriptedPlayerWindow player(bridgeCase.windowClass);
            ASSERT_TRUE(PumpUntil([&] { return events.started == 1; })) << "the player's window was never noticed";
            EXPECT_TRUE(bridge->PresencePollRunning());
            ASSERT_TRUE(PumpUntil([&] { return player.documents.size() >= 2; })) << "no state was asked for";
            // The first document is a getstate action with mobile off.
            EXPECT_NE(player.documents.front().find("<action command=\"getstate\" mobile=\"off\"/>"),
                      std::string::npos)
                << player.documents.front();
        }
        // Once the window is gone, the close is counted, the poll stops, and the start count stays
        // at 1.
        ASSERT_TRUE(PumpUntil([&] { return events.closed == 1; })) << "the closed player was never missed";
        EXPECT_FALSE(bridge->PresencePollRunning());
        EXPECT_EQ(events.started, 1);
        bridge->StopMonitor();
    }
}

TEST_F(PresenceWatchTest, PlayerInstalledOrRemovedMeanwhileIsNoticed)
{
    using Platform::Hive;
    namespace Registry = Platform::Registry;
    for (const BridgeCase& bridgeCase : kBridges) {
        SCOPED_TRACE(bridgeCase.label);
        RecordingEventHandler events;
        const auto bridge = bridgeCase.make(&events);
        ASSERT_TRUE(bridge->StartMonitor());
        // No key has been written yet, so the bridge starts out not installed.
        EXPECT_FALSE(bridge->installed);

        // At first the hive and its folder do not exist yet.
        const std::string key = PlayerRegistryKey(bridgeCase.kind);
        // Only ProgramPath is written, pointing to a path with no file behind it. The value alone
        // turns `installed` true, and no poll is running to find it.
        ASSERT_TRUE(Registry::WriteString(Hive::LocalMachine, key, "ProgramPath", home.File("player/kivplayer")));
        ASSERT_TRUE(PumpUntil([&] { return bridge->installed.load(); })) << "the installation was never noticed";
        // Deleting just the value, not the key, is enough to turn `installed` false again.
        ASSERT_TRUE(Registry::DeleteValue(Hive::LocalMachine, key, "ProgramPath"));
        ASSERT_TRUE(PumpUntil([&] { return !bridge->installed.load(); })) << "the removal was never noticed";

        // Installation changes neither start the poll nor count as a started player.
        EXPECT_FALSE(bridge->PresencePollRunning());
        EXPECT_EQ(events.started, 0);
        bridge->StopMonitor();
    }
}

}  // namespace
}  // namespace DarIdadod::Test
