// The tutorial popup: the buttons each page offers, moving by buttons and
// dots, a second opening at the first page, its way out, every page in
// English and Korean, and a pack without the pages' pictures.

#include "PromptFixture.h"
#include "views/framework/Palette.h"
#include "views/framework/ViewHandlers.h"
#include "views/info/TutorialWnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>

namespace DarIdadod::View::Test {
namespace {

// Keeps each callback as its name plus the window pointer, in call order. Tests can then compare
// the whole sequence, or check that nothing reached the handler.
class RecordingTutorialHandler final : public ITutorialWndHandler {
public:
    void OnTutorialClose(CTutorialWnd* window) override { calls.push_back({"close", window}); }
    void OnTutorialFinish(CTutorialWnd* window) override { calls.push_back({"finish", window}); }
    std::vector<std::pair<std::string, CTutorialWnd*>> calls;
};

// Builds the popup as a shell would: CreatePopup with the window's own name and size, then
// OnShowView before show(). The page and its buttons are set before the window appears.
ViewPtr<CTutorialWnd> MakeTutorial(ITutorialWndHandler& handler)
{
    auto window = MakeView<CTutorialWnd>(&handler);
    window->CreatePopup(QString::fromLatin1(CTutorialWnd::kWindowName), CTutorialWnd::kSize, true);
    window->OnShowView();
    window->show();
    return window;
}

// Which of the three page buttons are visible. The fields are compared one by one, so a failure
// names the button.
struct Offered {
    bool previous;
    bool next;
    bool start;
};

// isVisible is true only while the window itself is shown, so these readings depend on
// MakeTutorial's show().
Offered ButtonsShown(const CTutorialWnd& window)
{
    return {window.PreviousButton()->isVisible(), window.NextButton()->isVisible(), window.StartButton()->isVisible()};
}

class TutorialWndTest : public PromptTest {
protected:
    RecordingTutorialHandler handler_;
};

TEST_F(TutorialWndTest, EachPageOffersItsButtonsAndDotsFollow)
{
    auto window = MakeTutorial(handler_);
    // Page by page with the next button, then back with the previous one.
    const Offered expected[] = {
        {false, true, false}, {true, true, false}, {true, true, false}, {true, true, false},
        {true, true, false},  {true, true, false}, {true, true, false}, {true, false, true},
    };
    // Eight pages. Previous is hidden only on page 0, and on page 7 start takes the place of next.
    // The dots must follow the page after each click.
    for (int page = 0; page < 8; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(window->Page(), page);
        const Offered shown = ButtonsShown(*window);
        EXPECT_EQ(shown.previous, expected[page].previous);
        EXPECT_EQ(shown.next, expected[page].next);
        EXPECT_EQ(shown.start, expected[page].start);
        EXPECT_EQ(window->PageControl()->CurrentPage(), page);
        // No click on the last page, where next is hidden.
        if (page < 7)
            QTest::mouseClick(window->NextButton(), Qt::LeftButton);
    }
    // The model is called directly because the hidden next button can't be clicked; the page must
    // stay at 7.
    window->Model().Next();  // never past the last page
    EXPECT_EQ(window->Page(), 7);
    for (int page = 6; page >= 0; --page) {
        QTest::mouseClick(window->PreviousButton(), Qt::LeftButton);
        EXPECT_EQ(window->Page(), page);
        EXPECT_EQ(window->PageControl()->CurrentPage(), page);
    }
    // Previous reports false at page 0 instead of wrapping round to the last page.
    EXPECT_FALSE(window->Model().Previous()) << "before the first page";

    // A dot goes to its page at once, buttons included.
    CPageControl& dots = *window->PageControl();
    // Dots are hit by position, 16 pixels each. Dot 7 is clicked at its centre, x = 7*16+8 = 120,
    // y = 8 in the 16-high control.
    QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(7 * 16 + 8, 8));
    EXPECT_EQ(window->Page(), 7);
    EXPECT_TRUE(window->StartButton()->isVisible());
    EXPECT_FALSE(window->NextButton()->isVisible());
    QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(3 * 16 + 8, 8));
    EXPECT_EQ(window->Page(), 3);
    EXPECT_FALSE(window->StartButton()->isVisible());
    // Moving between pages never reaches the handler; only close and start do.
    EXPECT_TRUE(handler_.calls.empty());
}

TEST_F(TutorialWndTest, ASecondOpeningStartsAtTheFirstPage)
{
    auto window = MakeTutorial(handler_);
    // Dot 5 is clicked at x = 88 to leave the first page before the window is hidden.
    QTest::mouseClick(window->PageControl(), Qt::LeftButton, {}, QPoint(5 * 16 + 8, 8));
    ASSERT_EQ(window->Page(), 5);
    window->hide();
    // Showing again goes through OnShowView, which must return to page 0 and reset the dots and
    // buttons with it.
    window->OnShowView();
    window->show();
    EXPECT_EQ(window->Page(), 0);
    EXPECT_EQ(window->PageControl()->CurrentPage(), 0);
    EXPECT_FALSE(window->PreviousButton()->isVisible());
    EXPECT_TRUE(window->NextButton()->isVisible());
}

TEST_F(TutorialWndTest, CloseAndStartReachTheHandlerAndCloseRequestsAreIgnored)
{
    auto window = MakeTutorial(handler_);
    // A close request sent as an event must be refused, and the window stays shown.
    QCloseEvent request;
    QCoreApplication::sendEvent(window.get(), &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_TRUE(window->isVisible());

    QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
    // Changing the model alone doesn't relayout. OnPageChanged shows the start button before it is
    // clicked.
    window->Model().GoTo(7);
    window->OnPageChanged(window->PageControl(), 7);
    QTest::mouseClick(window->StartButton(), Qt::LeftButton);
    // Exactly one call each, in click order, each carrying this window.
    const decltype(handler_.calls) expected{{"close", window.get()}, {"finish", window.get()}};
    EXPECT_EQ(handler_.calls, expected);
}

TEST_F(TutorialWndTest, EveryPageInEnglishAndKoreanIsThePacksPictureUnderTheControls)
{
    // Each language gets a fresh window after UseLanguage.
    for (const std::string language : {"en", "ko"}) {
        UseLanguage(language);
        auto window = MakeTutorial(handler_);
        // The start button's geometry is taken once, on page 0 where it is hidden, so its place
        // must not depend on the page.
        const QRect start = window->StartButton()->geometry();
        for (int page = 0; page < 8; ++page) {
            SCOPED_TRACE(language + " page " + std::to_string(page));
            window->OnPageChanged(window->PageControl(), page);
            const QImage picture = Picture(*window);
            SaveArtefact(picture, "tutorial-" + std::to_string(page + 1) + "-" + language);
            // The page pictures are numbered in a row from kFirstTutorialPage, so page n is
            // kFirstTutorialPage + n.
            const QImage page249 = SkinImage(kFirstTutorialPage + page);
            ASSERT_EQ(page249.size(), QSize(600, 565)) << "the pack's page fills the window";
            // The page's own pixels where no control covers it.
            const QRect heading(40, 30, 520, 100);
            // No control covers the 520x100 rectangle at 40,30. The window must show the pack's
            // pixels there unchanged.
            EXPECT_EQ(picture.copy(heading), page249.convertToFormat(QImage::Format_RGB32).copy(heading));
            // The frame, and the controls where the page leaves room for them.
            EXPECT_TRUE(Filled(picture, QRect(0, 0, 600, 1), Palette::kFrame));
            EXPECT_TRUE(Filled(picture, QRect(0, 564, 600, 1), Palette::kFrame));
            EXPECT_TRUE(Filled(picture, QRect(0, 100, 1, 100), Palette::kFrame));
            EXPECT_TRUE(Filled(picture, QRect(599, 100, 1, 100), Palette::kFrame));
            // Close sits just inside the frame: x = 600 - 1 - 36 = 563, y = 1.
            EXPECT_EQ(window->CloseButton()->geometry(), QRect(600 - 1 - 36, 1, 36, 36));
            // The dots are centred: (600 - 128) / 2 = 236, 128 wide for eight 16-pixel dots.
            EXPECT_EQ(window->PageControl()->geometry(), QRect((600 - 128) / 2, 165, 128, 16));
            EXPECT_EQ(start.top(), 211);
            // QRect::right is left + width - 1, so a button centred in 600 columns has left +
            // right = 599. An odd slack allows one pixel off.
            EXPECT_LE(std::abs(start.left() + start.right() - 599), 1) << "start not centred";
            // Start is shown only on the last page, so its orange is looked for only there.
            if (page == 7) {
                EXPECT_TRUE(HasColour(picture, Palette::kOrange, start)) << "the orange start button";
            }
        }
    }
}

TEST_F(TutorialWndTest, ButtonsSitAtTheSidesAndTheCorner)
{
    auto window = MakeTutorial(handler_);
    // Page 3 is a middle page, where both side buttons are shown.
    window->Model().GoTo(3);
    window->OnPageChanged(window->PageControl(), 3);
    // Side buttons are 36x72 and centred vertically: y = (565 - 72) / 2 = 246, at x 1 and 563
    // inside the frame.
    EXPECT_EQ(window->PreviousButton()->geometry(), QRect(1, (565 - 72) / 2, 36, 72));
    EXPECT_EQ(window->NextButton()->geometry(), QRect(600 - 1 - 36, (565 - 72) / 2, 36, 72));
    EXPECT_EQ(window->StartButton()->height(), 46);
    EXPECT_GE(window->StartButton()->width(), 170);
    EXPECT_EQ(window->objectName(), QStringLiteral("DarIdadod Tutorial Wnd"));
    EXPECT_EQ(window->PageControl()->objectName(), QStringLiteral("DarIdadodTutorialWnd"));
}

// The pack here lacks the tutorial pictures.
class TutorialWithoutPicturesTest : public BarePackTest {};

TEST_F(TutorialWithoutPicturesTest, APageWithoutItsPictureShowsItsNumber)
{
    RecordingTutorialHandler handler;
    auto window = MakeTutorial(handler);
    // Page 2 is shown; its picture must be absent from this pack.
    window->OnPageChanged(window->PageControl(), 2);
    const QImage picture = Picture(*window);
    SaveArtefact(picture, "tutorial-no-pictures");
    EXPECT_TRUE(SkinImage(kFirstTutorialPage + 2).isNull());
    // The number in the middle, grey on white.
    const QRect middle(250, 240, 100, 90);
    // The page number is drawn grey in the middle region, while the heading area stays plain
    // white.
    EXPECT_TRUE(HasColour(picture, Palette::kTextGrey, middle));
    EXPECT_TRUE(Filled(picture, QRect(40, 30, 520, 100), Palette::kWhite));
}

}  // namespace
}  // namespace DarIdadod::View::Test
