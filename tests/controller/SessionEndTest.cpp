/*
 * Checks that the goodbye sent by Disconnect closes only the session it was given for.
 * RecordingHost counts CloseSession calls, and StartSession opens a new session on the same host.
 * In the second round the phone leaves and the next one arrives before the goodbye's thread acts.
 * Stop then waits for that thread, and the count must still be one.
 */
#include "controller/DarIdadodController.h"

#include "RecordingHost.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

namespace DarIdadod::Controller {
namespace {

using Test::RecordingHost;
using Test::WaitUntil;

class ControllerSessionEndTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(controller.Start(home.File("daridadod.sqlite")), 0); }
    void TearDown() override { controller.Stop(); }

    void StartSession()
    {
        // A new session serial begins before the controller hears of the session, so a goodbye
        // meant for the earlier one can tell them apart.
        host.BeginSession();
        host.SetSessionInfo({"phone-1", "Phone", "android", "1.6"});
        controller.OnSessionStarted(&host);
    }

    DarIdadod::Test::TempHome home;
    CDarIdadodController controller{std::string(64, 'a')};
    RecordingHost host{&controller};
};

TEST_F(ControllerSessionEndTest, GoodbyeEndsItsOwnSessionButNeverTheNextPhonesOnTheSameHost)
{
    StartSession();
    controller.Disconnect();
    // The phone has not left yet, so the goodbye itself closes the session.
    EXPECT_TRUE(WaitUntil([&] { return host.closedSessions == 1; })) << "a phone that stays is closed after the goodbye";
    controller.OnSessionEnded(&host);

    StartSession();
    controller.Disconnect();
    // The phone leaves at once and the next one comes in on the same host.
    controller.OnSessionEnded(&host);
    StartSession();
    controller.Stop();  // awaits the goodbye's thread
    EXPECT_EQ(host.closedSessions, 1) << "the goodbye to the previous phone ended the next phone's session";
    controller.OnSessionEnded(&host);
}

}  // namespace
}  // namespace DarIdadod::Controller
