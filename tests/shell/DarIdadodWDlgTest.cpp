// The invisible owner offscreen, around a controller that is not started
// (offscreen there is no tray): the main window at start without a tray,
// the tooltip, a request posted to the owner window, the language switch
// from the tray menu, and what the orderly exit leaves behind.

#include "ShellTestSupport.h"
#include "controller/DarIdadodController.h"
#include "platform/WindowChannel.h"
#include "shell/DarIdadodWDlg.h"
#include "shell/DesktopPopups.h"
#include "shell/SingleInstance.h"
#include "storage/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "views/framework/KivRemoeCtrlerEvent.h"
#include "views/framework/ManagedWidgetView.h"
#include "views/framework/SkinButton.h"
#include "views/info/AboutWnd.h"
#include "views/info/HelpWnd.h"
#include "views/info/MobilePromotionWnd.h"
#include "views/info/TutorialWnd.h"
#include "views/main/MainDlg.h"
#include "views/prompts/MessageBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace DarIdadod::Shell::Test {
namespace {

using DarIdadod::Test::Picture;
using DarIdadod::Test::PumpUntil;
using DarIdadod::Test::SaveArtefact;

// Owns a temporary home, the shipped languages, a controller that these tests never start, and the
// owner built by Make. The owner is declared last, so it is destroyed before the controller and
// languages it is given.
class DarIdadodWDlgTest : public ::testing::Test {
protected:
    // The quit callback counts requests and runs BeforeControllerStop; stopping the controller and
    // calling AfterControllerStop are left to each test.
    void Make(bool startHidden, std::string launcherPath = {})
    {
        owner = std::make_unique<CDarIdadodWDlg>(
            controller, language.languages, startHidden,
            [this] {
                ++quitRequests;
                // As the companion does: these steps first, then its controller stops.
                owner->BeforeControllerStop();
            },
            std::move(launcherPath));
    }
    // The widget of one of the controller's popups or content views.
    template <typename Wnd>
    static Wnd* WidgetOf(View::IManagedView* view)
    {
        // Gives null when the view is not a managed widget view or its widget is of another type,
        // so callers can assert on the result.
        auto* managed = dynamic_cast<View::CManagedWidgetView*>(view);
        return managed ? dynamic_cast<Wnd*>(managed->Widget()) : nullptr;
    }

    QString Text(int id) { return View::CViewLanguage::Text(id); }

    DarIdadod::Test::TempHome home;
    ShippedLanguages language;
    Controller::CDarIdadodController controller{std::string(64, 'a')};
    std::unique_ptr<CDarIdadodWDlg> owner;
    int quitRequests = 0;
};

TEST_F(DarIdadodWDlgTest, WithoutATrayTheMainWindowShowsAtStartEvenWhenStartedHidden)
{
    // Qt offscreen reports no system tray, which is the case this test depends on.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "offscreen has no tray";
    Make(true);
    // Even without a tray, no main window exists until the controller has started.
    EXPECT_EQ(owner->MainWindow(), nullptr);
    EXPECT_FALSE(owner->IsControllerRunning());
    // Once started, with no tray to reopen it from, the window is made and shown despite
    // startHidden.
    owner->OnControllerStarted();
    ASSERT_NE(owner->MainWindow(), nullptr);
    EXPECT_TRUE(owner->MainWindow()->isVisible());
    EXPECT_TRUE(owner->IsControllerRunning());
    // Tab 1002 is settings, which is allowed only while the controller runs.
    EXPECT_TRUE(owner->MainWindow()->SelectTab(1002)) << "settings open once the controller runs";
}

TEST_F(DarIdadodWDlgTest, SettingsTabRefusedBeforeTheControllerRuns)
{
    Make(false);
    owner->ShowMainWindow();
    ASSERT_NE(owner->MainWindow(), nullptr);
    EXPECT_FALSE(owner->MainWindow()->SelectTab(1002));
    // The refusal leaves the first tab, 1001, selected.
    EXPECT_EQ(owner->MainWindow()->SelectedTab(), 1001);
}

TEST_F(DarIdadodWDlgTest, TooltipCarriesThePcNameFromAnyThread)
{
    Make(true);
    // Before any detail is set, the tooltip is text 104 alone.
    EXPECT_EQ(owner->Tray()->toolTip(), Text(104));
    // SetTrayDetail is called from another thread; the tooltip changes only once the event loop
    // runs, so the test pumps until it does.
    std::thread session([this] { owner->SetTrayDetail("kim-desk"); });
    session.join();
    ASSERT_TRUE(PumpUntil([this] { return owner->Tray()->toolTip() != Text(104); }));
    // The detail goes on a second line after CRLF: text 191 followed by " : kim-desk".
    EXPECT_EQ(owner->Tray()->toolTip(), Text(104) + QStringLiteral("\r\n") + Text(191) + QStringLiteral(" : kim-desk"));
}

// Other programs find the companion by its owner window and ask it there.
TEST_F(DarIdadodWDlgTest, TheOwnerWindowShowsTheMainWindowWhenAskedThroughItsMessage)
{
    Make(true);
    // The owner window is looked up by its class, the same way other programs look it up.
    const Platform::WindowHandle found = Platform::FindWindowByClass(kOwnerWindowClass);
    ASSERT_FALSE(found.empty()) << "the owner window of class DarIdadod2 is found";
    Platform::WindowMessage show;
    show.message = kShowMainWindowMessage;
    ASSERT_TRUE(Platform::PostWindowMessage(found, show));
    ASSERT_TRUE(PumpUntil([this] { return owner->MainWindow() && owner->MainWindow()->isVisible(); }));
    // Centred on the screen: nothing was stored.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // 600 by 565 is the main window's size. On a 1920 by 1080 screen it lands at (660, 257), with
    // integer division dropping the half pixel.
    EXPECT_EQ(owner->MainWindow()->pos(),
              screen.topLeft() + QPoint((screen.width() - 600) / 2, (screen.height() - 565) / 2));
}

TEST_F(DarIdadodWDlgTest, LanguageChoiceRebuildsTabsAndTooltipOnlyWhenTheLanguageChanges)
{
    Make(false);
    owner->ShowMainWindow();
    owner->SetTrayDetail("pc");
    View::CxSkinButton* tab = owner->MainWindow()->TabButton(1001);
    // The cache key of the normal picture changes only when the tab skin is rebuilt, so it shows
    // whether a rebuild happened.
    const qint64 englishTab = tab->Skin().normal.cacheKey();
    const QString englishTooltip = owner->Tray()->toolTip();

    // The menu as the tray opens it.
    emit owner->TrayMenu().aboutToShow();
    const QList<QAction*> items = owner->TrayMenu().actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), Text(216));
    ASSERT_NE(items[1]->menu(), nullptr);
    EXPECT_EQ(items[1]->menu()->title(), Text(218));
    EXPECT_EQ(items[2]->text(), Text(217));
    QAction* english = nullptr;
    QAction* korean = nullptr;
    // The checked entry is the language in use, taken as English; any unchecked entry is taken as
    // Korean.
    for (QAction* item : items[1]->menu()->actions())
        (item->isChecked() ? english : korean) = item;
    ASSERT_TRUE(english && korean);

    // The choice is posted to the main thread; the marker posted after it shows when the choice
    // has been handled.
    items[1]->menu()->triggered(english);
    // The choice is posted; work posted after it runs after it.
    bool choiceHandled = false;
    Platform::MainThread::Post([&choiceHandled] { choiceHandled = true; });
    ASSERT_TRUE(PumpUntil([&] { return choiceHandled; }));
    EXPECT_EQ(tab->Skin().normal.cacheKey(), englishTab) << "the language in use again rebuilds nothing";

    items[1]->menu()->triggered(korean);
    // Switching to Korean rebuilds the tab pictures, so the test pumps until the cache key
    // differs.
    ASSERT_TRUE(PumpUntil([&] { return tab->Skin().normal.cacheKey() != englishTab; }));
    // The tooltip is rebuilt in Korean but keeps the " : pc" detail, and Text(104) now returns the
    // Korean text.
    EXPECT_EQ(language.languages.CurrentRecord()->code, "ko");
    EXPECT_NE(owner->Tray()->toolTip(), englishTooltip);
    EXPECT_TRUE(owner->Tray()->toolTip().endsWith(QStringLiteral(" : pc")));
    EXPECT_TRUE(owner->Tray()->toolTip().startsWith(Text(104)));
}

TEST_F(DarIdadodWDlgTest, ExitStoresThePlaceClosesMessageBoxesAndRemovesTheTrayAfterTheController)
{
    Make(false);
    owner->ShowMainWindow();
    owner->MainWindow()->move(123, 77);
    // The exit runs inside the message box's own event loop, so it finds the box open.
    QTimer::singleShot(0, [this] { owner->ExitApplication(); });
    const int answer = View::ShowMessageBox(nullptr, QStringLiteral("open at exit"), QStringLiteral("t"), 4);
    // The box was closed by the exit, not by a button press, and the test requires the value 8 in
    // that case.
    EXPECT_EQ(answer, 8) << "an open message box is closed by the exit";
    // By the time the box returns, the exit has asked to quit exactly once and has stored the
    // window place.
    EXPECT_EQ(quitRequests, 1);
    EXPECT_EQ(ReadMainWindowPos(), (WindowPos{123, 77})) << "the place is stored as LastMainDlgPos";
    EXPECT_NE(owner->Tray(), nullptr) << "the tray stays until the controller has stopped";

    // The test stops the controller before AfterControllerStop, the same order the quit callback
    // leaves to the caller; only then is the tray removed.
    controller.Stop();
    owner->AfterControllerStop();
    EXPECT_EQ(owner->Tray(), nullptr);

    // The next start puts the window back there.
    owner.reset();
    Make(false);
    owner->ShowMainWindow();
    EXPECT_EQ(owner->MainWindow()->pos(), QPoint(123, 77));
}

// While the promotion is due it appears instead of the main window, where
// the main window would by default; closing it puts the main window there
// (the user may have moved it) and ends the promotion.
TEST_F(DarIdadodWDlgTest, ThePromotionStandsInForTheMainWindowUntilItIsClosed)
{
    // Forwards the promotion's close to whichever owner is current. It holds a reference to the
    // owner pointer because the owner is made only after the popups and events are set.
    class Events final : public View::IKivRemoeCtrlerEvent {
    public:
        explicit Events(std::unique_ptr<CDarIdadodWDlg>& owner) : owner_(owner) {}
        void OnPromotionClosed() override { owner_->OnPromotionClosed(); }

    private:
        std::unique_ptr<CDarIdadodWDlg>& owner_;
    } events(owner);
    // The popups are made first so that the promotion exists when the owner first shows the main
    // window.
    CDesktopPopups popups(controller, [] { return View::CAuthCodeWnd::Anchors(); });
    controller.CreatePopups(popups);
    controller.SetMainWindow(&events);
    auto* promotion = WidgetOf<View::CMobilePromotionWnd>(controller.Popup(View::PopupKind::MobilePromotion));
    auto* tutorial = WidgetOf<View::CTutorialWnd>(controller.Popup(View::PopupKind::Tutorial));
    ASSERT_TRUE(promotion && tutorial);
    // A fresh home starts with the promotion enabled.
    ASSERT_TRUE(IsPromotionEnabled());
    // A stored place for the main window; the promotion still opens centred, where the window
    // would go by default.
    WriteMainWindowPos(40, 30);

    Make(false);
    owner->ShowMainWindow();
    ASSERT_NE(owner->MainWindow(), nullptr);
    // The main window is made and placed at the stored spot but stays hidden behind the promotion.
    EXPECT_FALSE(owner->MainWindow()->isVisible());
    EXPECT_TRUE(promotion->isVisible());
    EXPECT_EQ(owner->MainWindow()->pos(), QPoint(40, 30)) << "the stored place";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred = screen.topLeft() + QPoint((screen.width() - 600) / 2, (screen.height() - 565) / 2);
    EXPECT_EQ(promotion->pos(), centred);
    EXPECT_EQ(tutorial->pos(), centred);

    // Moving the promotion before closing it shows that the main window takes the promotion's
    // place, not the stored one.
    promotion->move(70, 90);
    promotion->CloseButton()->click();
    ASSERT_TRUE(PumpUntil([this] { return owner->MainWindow()->isVisible(); }));
    EXPECT_FALSE(promotion->isVisible());
    EXPECT_EQ(owner->MainWindow()->pos(), QPoint(70, 90)) << "the main window takes the promotion's place";
    // Closing the promotion disables it in the settings, so later shows go straight to the main
    // window.
    EXPECT_FALSE(IsPromotionEnabled());

    owner->MainWindow()->hide();
    owner->ShowMainWindow();
    EXPECT_TRUE(owner->MainWindow()->isVisible());
    EXPECT_FALSE(promotion->isVisible()) << "the promotion appears once";
    // The events object dies at the end of the test, so the controller is cleared of it first.
    controller.SetMainWindow(nullptr);
}

// The about tab asks the launcher to check; the launcher's status message
// to the owner window reaches the view. The help tab's tutorial card opens
// the tutorial.
TEST_F(DarIdadodWDlgTest, TheAboutTabHearsTheLaunchersStatusAndTheHelpTabOpensTheTutorial)
{
    CDesktopPopups popups(controller, [] { return View::CAuthCodeWnd::Anchors(); });
    controller.CreatePopups(popups);
    // With the promotion marked shown, ShowMainWindow shows the main window directly.
    MarkPromotionShown();
    // The launcher runs until the test lets it end with 0 (up to date).
    const std::string release = home.File("release");
    // The script blocks reading this FIFO until the test writes a line, which keeps the update
    // check running.
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    const std::string launcher = home.File("ZaZedadevi");
    DarIdadod::Test::WriteTextFile(launcher, "#!/bin/sh\nread line < '" + release + "'\nexit 0\n");
    ::chmod(launcher.c_str(), 0700);

    Make(false, launcher);
    owner->ShowMainWindow();
    // Opening the about tab starts the check through the launcher, so the view shows Checking.
    ASSERT_TRUE(owner->MainWindow()->SelectTab(1004));
    auto* about = WidgetOf<View::CAboutWnd>(controller.ContentView(View::ContentViewKind::About));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Model().CurrentState(), View::CAboutWndModel::State::Checking);
    SaveArtefact(Picture(*owner->MainWindow()), "main-about-checking");

    Platform::WindowMessage status;
    // The status message the launcher would send to the owner window; with wParam 2 the about view
    // reaches UpdateAvailable and shows its update button.
    status.message = 0x0400 + 769;
    status.wParam = 2;
    ASSERT_TRUE(Platform::PostWindowMessage(Platform::FindWindowByClass("DarIdadod2"), status));
    ASSERT_TRUE(PumpUntil([about] { return about->UpdateButton()->isVisible(); }));
    EXPECT_EQ(about->Model().CurrentState(), View::CAboutWndModel::State::UpdateAvailable);
    SaveArtefact(Picture(*owner->MainWindow()), "main-about-update");

    // The launcher ends; the owner waits for its check when it goes.
    const int releaseEnd = ::open(release.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(releaseEnd, 0);
    EXPECT_EQ(::write(releaseEnd, "\n", 1), 1);
    ::close(releaseEnd);

    ASSERT_TRUE(owner->MainWindow()->SelectTab(1003));
    SaveArtefact(Picture(*owner->MainWindow()), "main-help");
    auto* tutorial = WidgetOf<View::CTutorialWnd>(controller.Popup(View::PopupKind::Tutorial));
    ASSERT_NE(tutorial, nullptr);
    auto* help = WidgetOf<View::CHelpWnd>(controller.ContentView(View::ContentViewKind::Help));
    ASSERT_NE(help, nullptr);
    // The tutorial card opens the tutorial at once, on page 0.
    help->CardButton(View::CHelpWnd::Card::Tutorial)->click();
    EXPECT_TRUE(tutorial->isVisible());
    EXPECT_EQ(tutorial->Page(), 0);
}

}  // namespace
}  // namespace DarIdadod::Shell::Test
