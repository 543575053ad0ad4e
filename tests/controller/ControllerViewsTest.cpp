#include "controller/DarIdadodController.h"

#include "support/StandInView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
    ASSERT_EQ(factory.popupSpecs.size(), 6U);
    EXPECT_EQ(controller.Popup(View::PopupKind::Diagnostic), factory.Made("DarIdadod S Wnd"));

    controller.ShowTutorial();
    controller.ShowMobilePromotion();
    controller.ShowDiagnostic();
    controller.ShowDiagnostic();
    controller.HidePopup(View::PopupKind::Tutorial);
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
    ASSERT_TRUE(controller.SwitchContentView(View::ContentViewKind::Pairing));
    journal.clear();

    controller.ReloadViewTexts();
    EXPECT_EQ(journal.size(), 9U);
    EXPECT_THAT(journal, Contains("DarIdadodAboutWnd ReloadTexts"));
    EXPECT_THAT(journal, Contains("DarIdadod Auth Code Wnd ReloadTexts"));
    EXPECT_THAT(journal, Not(Contains("DarIdadod S Wnd ReloadTexts")));
}

TEST(ControllerViewsTest, HeadlessControllerHasNoViewsAndIgnoresRequestsForThem)
{
    CDarIdadodController controller(std::string(64, 'a'));
    controller.ShowTutorial();
    controller.ReloadViewTexts();
    EXPECT_EQ(controller.Popup(View::PopupKind::Tutorial), nullptr);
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
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.ends_with(" destroyed"); }),
              10);
}

}  // namespace
}  // namespace DarIdadod::Controller
