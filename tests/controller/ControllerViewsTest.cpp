#include "controller/DarIdadodController.h"

#include "RecordingHost.h"
#include "support/EventLoop.h"
#include "support/StandInView.h"
#include "support/TempHome.h"
#include "views/framework/KivRemoeCtrlerEvent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace DarIdadod::Controller {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using Test::StandInViewFactory;
using Test::ViewJournal;

TEST(ControllerViewsTest, PopupsAreMadeWithTheControllerAndAppearOnRequest)
{
    ViewJournal journal;
    StandInViewFactory factory(journal);
    CDarIdadodController controller(std::string(64, 'a'), &factory);
    // Passing the factory to the constructor makes all six popups before any other call.
    ASSERT_EQ(factory.popupSpecs.size(), 6U);
    // Popup returns the very object the factory made under that window name.
    EXPECT_EQ(controller.Popup(View::PopupKind::Diagnostic), factory.Made("DarIdadod S Wnd"));

    controller.ShowTutorial();
    controller.ShowMobilePromotion();
    controller.ShowDiagnostic();
    // The second call on an already shown popup adds nothing to the journal, as the expected
    // sequence shows.
    controller.ShowDiagnostic();
    controller.HidePopup(View::PopupKind::Tutorial);
    // Each show logs OnShowView before Show, and each hide logs OnHideView before Hide.
    EXPECT_THAT(journal, ElementsAre("DarIdadod Tutorial Wnd OnShowView", "DarIdadod Tutorial Wnd Show",
                                     "DarIdadod Mobile Promotion Wnd OnShowView", "DarIdadod Mobile Promotion Wnd Show",
                                     "DarIdadod S Wnd OnShowView", "DarIdadod S Wnd Show",
                                     "DarIdadod Tutorial Wnd OnHideView", "DarIdadod Tutorial Wnd Hide"));
}

TEST(ControllerViewsTest, LanguageSwitchReachesPopupsAndContentViewsButNotTheDiagnosticWindow)
{
    ViewJournal journal;
    StandInViewFactory factory(journal);
    CDarIdadodController controller(std::string(64, 'a'), &factory);
    controller.CreateContentViews(factory);
    // A content view is made current first. The clear then drops the creation and switch entries,
    // so only the reload calls are counted.
    ASSERT_TRUE(controller.SwitchContentView(View::ContentViewKind::Pairing));
    journal.clear();

    controller.ReloadViewTexts();
    // Nine reload calls in all, and none of them for the diagnostic window.
    EXPECT_EQ(journal.size(), 9U);
    EXPECT_THAT(journal, Contains("DarIdadodAboutWnd ReloadTexts"));
    EXPECT_THAT(journal, Contains("DarIdadod Auth Code Wnd ReloadTexts"));
    EXPECT_THAT(journal, Not(Contains("DarIdadod S Wnd ReloadTexts")));
}

TEST(ControllerViewsTest, PopupsMadeAfterConstructionOnceAndTheOwnMessagePanelHiddenByItsButtons)
{
    ViewJournal journal;
    StandInViewFactory factory(journal);
    // No factory here, so no popups exist until CreatePopups is called.
    CDarIdadodController controller(std::string(64, 'a'));
    controller.CreatePopups(factory);
    controller.CreatePopups(factory);
    // The second call finds the popups already made and asks the factory for nothing.
    EXPECT_EQ(factory.popupSpecs.size(), 6U) << "popups are made once";

    auto* panel = factory.Made("DarIdadod Message Wnd");
    ASSERT_NE(panel, nullptr);
    using Operation = void (CDarIdadodController::*)(View::CMessageWnd*);
    for (Operation operation : {&CDarIdadodController::OnMessageClose, &CDarIdadodController::OnMessageAccept,
                                &CDarIdadodController::OnMessageDecline}) {
        // Forced visible so each handler has a shown panel to hide, whatever the previous pass
        // left.
        panel->visible = true;
        journal.clear();
        (controller.*operation)(nullptr);
        EXPECT_THAT(journal, ElementsAre("DarIdadod Message Wnd OnHideView", "DarIdadod Message Wnd Hide"));
        journal.clear();
        (controller.*operation)(nullptr);
        EXPECT_TRUE(journal.empty()) << "a hidden panel stays as it is";
    }
}

// The tutorial's and the promotion's buttons: the popup goes first, then the
// main window hears of it (and may take the promotion's place).
TEST(ControllerViewsTest, TutorialAndPromotionHideBeforeTheMainWindowHears)
{
    // Records the three notifications in the same journal as the popups, so their order relative
    // to the hide calls can be checked.
    class MainWindow final : public View::IKivRemoeCtrlerEvent {
    public:
        explicit MainWindow(ViewJournal& journal) : journal_(journal) {}
        void OnTutorialDone() override { journal_.push_back("main OnTutorialDone"); }
        void OnTutorialClosed() override { journal_.push_back("main OnTutorialClosed"); }
        void OnPromotionClosed() override { journal_.push_back("main OnPromotionClosed"); }

    private:
        ViewJournal& journal_;
    };
    ViewJournal journal;
    StandInViewFactory factory(journal);
    MainWindow mainWindow(journal);
    CDarIdadodController controller(std::string(64, 'a'), &factory);
    // Registers the main window so the popup button handlers have someone to notify.
    controller.SetMainWindow(&mainWindow);

    controller.ShowTutorial();
    journal.clear();
    controller.OnTutorialClose(nullptr);
    controller.ShowTutorial();
    controller.OnTutorialFinish(nullptr);
    controller.ShowMobilePromotion();
    controller.OnPromotionClose(nullptr);
    // In each case the popup's two hide entries come before the main window's entry.
    EXPECT_THAT(journal,
                ElementsAre("DarIdadod Tutorial Wnd OnHideView", "DarIdadod Tutorial Wnd Hide", "main OnTutorialClosed",
                            "DarIdadod Tutorial Wnd OnShowView", "DarIdadod Tutorial Wnd Show",
                            "DarIdadod Tutorial Wnd OnHideView", "DarIdadod Tutorial Wnd Hide", "main OnTutorialDone",
                            "DarIdadod Mobile Promotion Wnd OnShowView", "DarIdadod Mobile Promotion Wnd Show",
                            "DarIdadod Mobile Promotion Wnd OnHideView", "DarIdadod Mobile Promotion Wnd Hide",
                            "main OnPromotionClosed"));
    // Detaches the main window before it and the controller go out of scope.
    controller.SetMainWindow(nullptr);
}

// The diagnostic window's record: the controller's identity and protocol
// version; without a relay client or a session nothing more.
TEST(ControllerViewsTest, StatusInfoOfAnIdleController)
{
    CDarIdadodController controller(std::string(64, 'b'));
    // Reached through the diagnostic handler interface, which the controller implements.
    View::ISWndHandler& handler = controller;
    View::DiagnosticRecord record;
    // Stale values are set first to show that GetStatusInfo resets the fields it has nothing for,
    // not only fills the ones it has.
    record.hasSession = true;
    record.relayAddress = "stale";
    handler.GetStatusInfo(record);
    EXPECT_EQ(record.pcUdid, std::string(64, 'b'));
    EXPECT_EQ(record.protocolVersion, "1.6");
    EXPECT_EQ(record.relayAddress, "");
    EXPECT_EQ(record.relayPort, 0);
    EXPECT_FALSE(record.hasSession);
    // The fourth line of the text built from the record reports the lack of a session.
    EXPECT_EQ(View::DiagnosticLines(record)[3], "Not Connected!");
}

TEST(ControllerViewsTest, HeadlessControllerHasNoViewsAndIgnoresRequestsForThem)
{
    CDarIdadodController controller(std::string(64, 'a'));
    controller.ShowTutorial();
    controller.ReloadViewTexts();
    EXPECT_EQ(controller.Popup(View::PopupKind::Tutorial), nullptr);
    // Switching still reports success without views, yet leaves no current content view.
    EXPECT_TRUE(controller.SwitchContentView(View::ContentViewKind::Help));
    EXPECT_FALSE(controller.CurrentContentView());
}

TEST(ControllerViewsTest, ViewsAreDestroyedWithTheController)
{
    ViewJournal journal;
    StandInViewFactory factory(journal);
    {
        CDarIdadodController controller(std::string(64, 'a'), &factory);
        controller.CreateContentViews(factory);
    }
    // Ten destroyed entries: the six popups plus the content views, all released when the
    // controller leaves its scope.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.ends_with(" destroyed"); }),
              10);
}

// What the status bar reads: the session and the name its phone gave, heard
// of on the main thread when a host's thread starts and ends the session.
TEST(ControllerViewsTest, ViewsSeeTheSessionItsPhoneAndItsEnd)
{
    class Observer final : public View::IControllerObserver {
    public:
        void OnControllerNotification(int message) override { heard.push_back(message); }
        std::vector<int> heard;
    } observer;
    // Session notifications are heard on the main thread, so an event loop must exist here before
    // the controller runs.
    DarIdadod::Test::EnsureEventLoop();
    DarIdadod::Test::TempHome home;
    CDarIdadodController controller(std::string(64, 'a'));
    ASSERT_EQ(controller.Start(home.File("daridadod.sqlite")), 0);
    View::ISessionStatusSource& status = controller;
    status.RegisterObserver(&observer);
    DarIdadod::Test::RecordingHost host(&controller);
    EXPECT_FALSE(status.IsSessionConnected());

    // The start is reported from a worker thread, as a host would; the observer hears of it only
    // once the main loop is pumped.
    std::thread session([&] {
        host.BeginSession();
        host.SetSessionInfo({"phone-1", "Kitchen tablet", "android", "1.0"});
        controller.OnSessionStarted(&host);
    });
    session.join();
    // Pumps the main loop until the notification arrives or the wait gives up.
    ASSERT_TRUE(DarIdadod::Test::PumpUntil([&] { return !observer.heard.empty(); }));
    EXPECT_EQ(observer.heard, std::vector<int>{View::kNotifySessionStarted});
    EXPECT_TRUE(status.IsSessionConnected());
    EXPECT_EQ(status.SessionDeviceName(), "Kitchen tablet");

    std::thread end([&] { controller.OnSessionEnded(&host); });
    end.join();
    ASSERT_TRUE(DarIdadod::Test::PumpUntil([&] { return observer.heard.size() == 2; }));
    EXPECT_EQ(observer.heard.back(), View::kNotifySessionEnded);
    EXPECT_FALSE(status.IsSessionConnected());
    // Ending the session clears the device name to an empty string.
    EXPECT_EQ(status.SessionDeviceName(), "");
    // Unregistered and stopped before the observer, host and controller are destroyed.
    status.UnregisterObserver(&observer);
    controller.Stop();
}

}  // namespace
}  // namespace DarIdadod::Controller
