// The informational windows of the real companion under Xvfb and openbox,
// clicked and typed at as a person would: the promotion a first start shows
// in place of the main window, the tutorial from the help tab, and the
// diagnostic window of the key chord.

#include "DesktopFixture.h"

#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <QColor>

#include <sstream>

namespace DarIdadod::Test {
namespace {

constexpr const char* kMainWindow = "DarIdadod2";  // text 199
constexpr const char* kPromotion = "DarIdadod Mobile Promotion Wnd";
constexpr const char* kTutorial = "DarIdadod Tutorial Wnd";
constexpr const char* kDiagnostic = "DarIdadod S Wnd";
// The close button of the tutorial and the promotion: 36 pixels square, 1
// pixel from the top right corner of the 600-pixel window.
constexpr QPoint kPopupClose{600 - 1 - 18, 1 + 18};
const QColor kOrange(255, 119, 1);

class DesktopInfoTest : public DesktopFixture {
protected:
    bool Click(XWindow window, QPoint at)
    {
        std::ostringstream command;
        command << "mousemove --sync --window " << window << " " << at.x() << " " << at.y() << " click 1";
        return XdotoolDone(command.str());
    }
    static bool Shows(const QImage& picture, const QColor& colour)
    {
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y).rgb() == colour.rgb())
                    return true;
            }
        }
        return false;
    }
};

TEST_F(DesktopInfoTest, AFirstStartShowsThePromotionAndItsCloseButtonTheMainWindow)
{
    WriteTextFile(home.File(kIniFile), "[InitSetting]\n");
    StartCompanion();
    const auto promotion = WaitForWindow(kPromotion);
    ASSERT_TRUE(promotion) << "no promotion at the first start";
    EXPECT_FALSE(WindowVisible(kMainWindow)) << "the main window showed beside the promotion";
    Screenshot(*promotion, "mobile-promotion-x11");

    ASSERT_TRUE(Click(*promotion, kPopupClose));
    EXPECT_TRUE(WaitForWindow(kMainWindow)) << "closing the promotion showed no main window";
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible(kPromotion); }, kLineLimit));
    EXPECT_NE(ReadTextFile(home.File(kIniFile)).find("ShowMobilePromotion=N"), std::string::npos)
        << "the promotion would come again";
    StopCompanion();
}

TEST_F(DesktopInfoTest, TheHelpTabsTutorialCardOpensTheTutorialFromItsFirstPage)
{
    StartCompanion();
    const auto main = WaitForWindow(kMainWindow);
    ASSERT_TRUE(main);
    // The help tab, third of four 110 pixels apart from x = 55; the
    // tutorial card is the middle one, below the tabs from y = 110.
    ASSERT_TRUE(Click(*main, {275, 70}));
    ASSERT_TRUE(Click(*main, {300, 110 + 20 + 187}));
    const auto tutorial = WaitForWindow(kTutorial);
    ASSERT_TRUE(tutorial) << "the tutorial card opened no tutorial";
    QImage first;
    ASSERT_TRUE(WaitUntil([&] { return Shows(first = Screenshot(*tutorial, "tutorial-x11"), kOrange); }, kLineLimit))
        << "the first page did not paint";
    EXPECT_EQ(first.size(), QSize(600, 565));
    // The next button at the right side, then the close button.
    ASSERT_TRUE(Click(*tutorial, {600 - 1 - 18, 565 / 2}));
    ASSERT_TRUE(Click(*tutorial, kPopupClose));
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible(kTutorial); }, kLineLimit)) << "the close button";

    // Opened again, it starts at the first page: the same picture as before.
    ASSERT_TRUE(Click(*main, {300, 110 + 20 + 187}));
    const auto again = WaitForWindow(kTutorial);
    ASSERT_TRUE(again);
    QImage second;
    EXPECT_TRUE(WaitUntil([&] { return (second = Screenshot(*again, "tutorial-again-x11")) == first; }, kLineLimit))
        << "the second opening is not at the first page";
    // Still open: a window that ignores close requests does not hold up the
    // orderly exit.
    StopCompanion();
}

TEST_F(DesktopInfoTest, TheKeyChordOpensTheDiagnosticWindowAndItsCloseButtonHidesIt)
{
    StartCompanion();
    const auto main = WaitForWindow(kMainWindow);
    ASSERT_TRUE(main);
    std::ostringstream activate;
    activate << "windowactivate --sync " << *main;
    ASSERT_TRUE(XdotoolDone(activate.str()));
    // Hold D, press S five times.
    ASSERT_TRUE(XdotoolDone("keydown d key s key s key s key s key s keyup d"));
    const auto diagnostic = WaitForWindow(kDiagnostic);
    ASSERT_TRUE(diagnostic) << "the chord opened no diagnostic window";
    QImage picture;
    EXPECT_TRUE(WaitUntil([&] { return Shows(picture = Screenshot(*diagnostic, "diagnostic-x11"), QColor(0, 0, 255)); },
                          kLineLimit))
        << "no blue lines";
    // The caption bar's close button: 22 pixels square, 4 from the right edge.
    ASSERT_TRUE(Click(*diagnostic, {600 - 4 - 11, 15}));
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible(kDiagnostic); }, kLineLimit));
    StopCompanion();
}

}  // namespace
}  // namespace DarIdadod::Test
