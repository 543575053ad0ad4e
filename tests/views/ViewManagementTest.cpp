#include "views/framework/ContentTabs.h"
#include "views/framework/ContentViews.h"
#include "views/framework/PopupRegistry.h"

#include "support/StandInView.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace DarIdadod::View {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Test::StandInView;
using Test::StandInViewFactory;
using Test::ViewJournal;

// The window names the registry passes to the factory; journal entries begin with them.
constexpr const char* kAuth = "DarIdadod Auth Code Wnd";
constexpr const char* kPower = "DarIdadod PowerOption Wnd";
constexpr const char* kMessage = "DarIdadod Message Wnd";
constexpr const char* kTutorial = "DarIdadod Tutorial Wnd";
constexpr const char* kPromotion = "DarIdadod Mobile Promotion Wnd";
constexpr const char* kDiagnostic = "DarIdadod S Wnd";

TEST(PopupRegistryTest, MakesEveryPopupOnceInOrderWithItsNameSizeAndStacking)
{
    struct Expected {
        std::string name;
        int width, height;
        bool topmost;
    };
    // In creation order. Only the message and diagnostic windows are not topmost.
    const std::vector<Expected> expected{
        {kAuth, 500, 440, true},     {kPower, 460, 380, true},      {kMessage, 800, 500, false},
        {kTutorial, 600, 565, true}, {kPromotion, 600, 565, true}, {kDiagnostic, 600, 300, false},
    };
    ViewJournal journal;
    StandInViewFactory factory(journal);
    CPopupRegistry popups;
    popups.Create(factory);
    // A second Create must make nothing; the spec count below catches any extra popup.
    popups.Create(factory);

    ASSERT_EQ(factory.popupSpecs.size(), expected.size()) << "a second Create made popups again";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PopupSpec& made = factory.popupSpecs[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(made.windowName, expected[i].name);
        EXPECT_EQ(made.width, expected[i].width);
        EXPECT_EQ(made.height, expected[i].height);
        EXPECT_EQ(made.topmost, expected[i].topmost);
        // Find for each kind must return the very view the factory made under that name.
        EXPECT_EQ(popups.Find(made.kind), factory.Made(made.windowName));
    }
    // Making a popup must call no show or notification.
    EXPECT_THAT(journal, IsEmpty()) << "a popup was shown or told something while being made";
}

TEST(PopupRegistryTest, InformationPopupsAppearOnlyWhenHidden)
{
    ViewJournal journal;
    StandInViewFactory factory(journal);
    CPopupRegistry popups;
    popups.Create(factory);

    // ShowIfHidden reports whether it showed. The second call finds the tutorial visible and does
    // nothing.
    EXPECT_TRUE(popups.ShowIfHidden(PopupKind::Tutorial));
    EXPECT_FALSE(popups.ShowIfHidden(PopupKind::Tutorial)) << "a visible tutorial started over";
    // OnShowView comes before Show, so the view is ready before it appears.
    EXPECT_THAT(journal, ElementsAre(std::string(kTutorial) + " OnShowView", std::string(kTutorial) + " Show"));

    journal.clear();
    EXPECT_TRUE(popups.HideIfVisible(PopupKind::Tutorial));
    EXPECT_FALSE(popups.HideIfVisible(PopupKind::Tutorial));
    // Hiding mirrors showing: OnHideView, then Hide.
    EXPECT_THAT(journal, ElementsAre(std::string(kTutorial) + " OnHideView", std::string(kTutorial) + " Hide"));
}

TEST(PopupRegistryTest, LanguageSwitchReachesEveryPopupButTheDiagnosticWindow)
{
    ViewJournal journal;
    StandInViewFactory factory(journal);
    CPopupRegistry popups;
    popups.Create(factory);

    popups.ReloadTexts();
    // The diagnostic window is left out; the rest reload in creation order.
    EXPECT_THAT(journal, ElementsAre(std::string(kAuth) + " ReloadTexts", std::string(kPower) + " ReloadTexts",
                                     std::string(kMessage) + " ReloadTexts", std::string(kTutorial) + " ReloadTexts",
                                     std::string(kPromotion) + " ReloadTexts"));
}

TEST(PopupRegistryTest, APopupTheShellCouldNotMakeIsSkippedByEverything)
{
    ViewJournal journal;
    StandInViewFactory factory(journal);
    // The factory returns no view for these kinds.
    factory.missingPopups = {PopupKind::Tutorial, PopupKind::Message};
    CPopupRegistry popups;
    popups.Create(factory);

    EXPECT_EQ(popups.Find(PopupKind::Tutorial), nullptr);
    EXPECT_FALSE(popups.ShowIfHidden(PopupKind::Tutorial));
    EXPECT_FALSE(popups.HideIfVisible(PopupKind::Tutorial));
    popups.ReloadTexts();
    // The missing popups are skipped, while the others still reload.
    EXPECT_THAT(journal, ElementsAre(std::string(kAuth) + " ReloadTexts", std::string(kPower) + " ReloadTexts",
                                     std::string(kPromotion) + " ReloadTexts"));
}

TEST(PopupRegistryTest, DestroysThePopupsTheLastMadeFirst)
{
    ViewJournal journal;
    {
        StandInViewFactory factory(journal);
        CPopupRegistry popups;
        popups.Create(factory);
    }
    // Destruction runs in reverse order of creation.
    EXPECT_THAT(journal, ElementsAre(std::string(kDiagnostic) + " destroyed", std::string(kPromotion) + " destroyed",
                                     std::string(kTutorial) + " destroyed", std::string(kMessage) + " destroyed",
                                     std::string(kPower) + " destroyed", std::string(kAuth) + " destroyed"));
}

// Members start in declaration order, so journal comes before the factory that takes it. views
// comes before tabs, whose callback captures this and calls views.Switch.
class ContentViewsTest : public ::testing::Test {
protected:
    void SetUp() override { views.Create(factory); }

    StandInView& View(const char* name) { return *factory.Made(name); }

    ViewJournal journal;
    StandInViewFactory factory{journal};
    CContentViews views;
    // The tabs' switch callback; a false return keeps the old tab selected.
    CContentTabs tabs{[this](ContentViewKind kind) { return views.Switch(kind); }};
};

TEST_F(ContentViewsTest, MakesTheViewsInTabOrderHidden)
{
    std::vector<std::string> names;
    for (const ContentViewSpec& spec : factory.contentSpecs)
        names.emplace_back(spec.windowName);
    EXPECT_THAT(names, ElementsAre("DarIdadodPairingWnd", "DarIdadodSettingWnd", "DarIdadodHelpWnd",
                                   "DarIdadodAboutWnd"));
    // No view is current until a tab is selected.
    EXPECT_FALSE(views.Current());
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(ContentViewsTest, SwitchHidesTheShownViewBeforeShowingTheNext)
{
    // Tab ids 1001 to 1004 map to the four views in tab order.
    ASSERT_TRUE(tabs.Select(1001, true));
    journal.clear();
    ASSERT_TRUE(tabs.Select(1003, true));

    // The shown view is asked CanLeave first, then hidden; only then is the next one shown.
    EXPECT_THAT(journal, ElementsAre("DarIdadodPairingWnd CanLeave", "DarIdadodPairingWnd OnHideView",
                                     "DarIdadodPairingWnd Hide", "DarIdadodHelpWnd OnShowView",
                                     "DarIdadodHelpWnd Show"));
    EXPECT_EQ(views.Current(), ContentViewKind::Help);
    EXPECT_EQ(tabs.SelectedTab(), 1003);
    EXPECT_FALSE(View("DarIdadodPairingWnd").visible);
    EXPECT_TRUE(View("DarIdadodHelpWnd").visible);
}

TEST_F(ContentViewsTest, AViewThatRefusesToBeLeftKeepsBothViewAndTab)
{
    ASSERT_TRUE(tabs.Select(1002, true));
    View("DarIdadodSettingWnd").canLeave = false;
    journal.clear();

    EXPECT_FALSE(tabs.Select(1004, true));
    // On a refusal, only CanLeave is asked; nothing is hidden or shown.
    EXPECT_THAT(journal, ElementsAre("DarIdadodSettingWnd CanLeave")) << "a refused switch still changed a view";
    EXPECT_EQ(views.Current(), ContentViewKind::Setting);
    EXPECT_EQ(tabs.SelectedTab(), 1002);
    EXPECT_TRUE(View("DarIdadodSettingWnd").visible);
    // CanLeaveCurrent gives the same refusal to whoever asks, such as the main window before
    // closing.
    EXPECT_FALSE(views.CanLeaveCurrent()) << "the main window would close over unsaved settings";
}

TEST_F(ContentViewsTest, SettingsTabWaitsForARunningController)
{
    ASSERT_TRUE(tabs.Select(1001, true));
    journal.clear();
    // With false, selecting 1002 is refused before any view is asked, and tab 1001 stays.
    EXPECT_FALSE(tabs.Select(1002, false));
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(tabs.SelectedTab(), 1001);
    // 1005 is not a tab id and is refused.
    EXPECT_FALSE(tabs.Select(1005, true)) << "a control that is no tab selected something";
}

TEST_F(ContentViewsTest, SwitchToAViewThatWasNotMadeLeavesTheAreaEmpty)
{
    ViewJournal otherJournal;
    StandInViewFactory partial(otherJournal);
    partial.missingContentViews = {ContentViewKind::About};
    CContentViews area;
    area.Create(partial);
    ASSERT_TRUE(area.Switch(ContentViewKind::Pairing));

    // Switching to an unmade view succeeds and hides the old view, leaving no current view. With
    // nothing shown, leaving is allowed.
    EXPECT_TRUE(area.Switch(ContentViewKind::About));
    EXPECT_FALSE(area.Current());
    EXPECT_FALSE(partial.Made("DarIdadodPairingWnd")->visible);
    EXPECT_TRUE(area.CanLeaveCurrent());
}

TEST_F(ContentViewsTest, LanguageSwitchReachesEveryContentView)
{
    // All four views reload, in tab order.
    views.ReloadTexts();
    EXPECT_THAT(journal, ElementsAre("DarIdadodPairingWnd ReloadTexts", "DarIdadodSettingWnd ReloadTexts",
                                     "DarIdadodHelpWnd ReloadTexts", "DarIdadodAboutWnd ReloadTexts"));
}

}  // namespace
}  // namespace DarIdadod::View
