/*
 * Tests the auth code popup over its model: the window shows and hides with the model; it draws
 * caption, frame, title, key digits, countdown and cancel at fixed places in English and Korean.
 * It also switches to stars, a relay title and dashes while paused, ignores close requests from
 * the desktop, follows model changes made on other threads and picks what to centre on. The
 * fixture drives the model with a manual clock and a number source that returns nextNumber, so the
 * code shown is known in advance, 7 showing as "0007".
 */
#include "views/prompts/AuthCodeWnd.h"

#include "PromptFixture.h"
#include "support/ManualClock.h"
#include "views/framework/ViewHandlers.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <thread>

namespace DarIdadod::View::Test {
namespace {

using namespace std::chrono_literals;

// Colours compared with the pixels of the picture, named after where the tests expect them.
const QColor kWhite(255, 255, 255);
const QColor kCaption(82, 55, 56);
const QColor kFrame(160, 145, 146);
const QColor kGrey(102, 102, 102);
const QColor kDark(51, 51, 51);
const QColor kOrange(255, 119, 1);
const QColor kButtonGrey(222, 222, 222);

// Reacts as the controller does: a cancel hides the window with the login's
// close code 7, an expired code is replaced.
class ControllerLikeHandler final : public IAuthCodeWndHandler {
public:
    void OnAuthCodeExpired(CAuthCodeWndModel* window) override { window->NewAuthCode(); }
    void OnAuthCodeCancel(CAuthCodeWndModel* window) override
    {
        closeCodes.push_back(7);
        window->OnHideView();
    }
    std::vector<int> closeCodes;
};

class AuthCodeWndTest : public PromptTest {
protected:
    void SetUp() override
    {
        PromptTest::SetUp();
        model.SetClock(clock.Function());
        // Every new code is taken from nextNumber, and returning true reports that a number was
        // produced.
        model.SetNumberSource([this](std::uint32_t& number) {
            number = nextNumber;
            return true;
        });
        // Created once per test; from then on the window appears and disappears through the model
        // alone.
        window->CreatePopup(QString::fromLatin1(CAuthCodeWnd::kWindowName), CAuthCodeWnd::kSize, true);
    }

    // The modes are set before OnShowView so the window is drawn in the chosen mode when it first
    // appears.
    void Show(bool fixedCode = false, bool viaRelay = false)
    {
        model.SetFixedCodeMode(fixedCode);
        model.SetViaRelay(viaRelay);
        model.OnShowView();
    }

    DarIdadod::Test::ManualClock clock;
    std::uint32_t nextNumber = 7;
    ControllerLikeHandler handler;
    CAuthCodeWndModel model{&handler};
    // Declared after the model, so it is built from a living model and destroyed before it.
    ViewPtr<CAuthCodeWnd> window = MakeView<CAuthCodeWnd>(model);
};

TEST_F(AuthCodeWndTest, DrawsTitleCodeCountdownTextsAndCancelWhereTheyBelong)
{
    for (const char* language : {"en", "ko"}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        window->ReloadTexts();
        Show();
        ASSERT_TRUE(window->isVisible()) << "the window appears with the model";
        EXPECT_EQ(window->KeyDisplay()->KeyText(), QStringLiteral("0007")) << "code 7 is shown as four digits";
        EXPECT_EQ(window->CountdownText(), QStringLiteral("00:30"));

        const QImage picture = Picture(*window);
        ASSERT_EQ(picture.size(), CAuthCodeWnd::kSize);
        SaveArtefact(picture, std::string("auth-code-") + language);
        const CAuthCodeWnd::Layout& layout = window->CurrentLayout();

        // Only a 2-pixel strip of the caption from x 40 is checked, and ButtonFlags 0 means the
        // bar has neither close nor minimise.
        EXPECT_TRUE(Filled(picture, QRect(40, 0, 440, 2), kCaption)) << "the caption bar, without buttons";
        EXPECT_EQ(window->CaptionBar()->ButtonFlags(), 0);
        // The 500 by 440 window has a 1-pixel frame at x 0, x 499 and y 439 below the 30-pixel
        // caption.
        EXPECT_TRUE(Filled(picture, QRect(0, 30, 1, 410), kFrame)) << "left frame";
        EXPECT_TRUE(Filled(picture, QRect(499, 30, 1, 410), kFrame)) << "right frame";
        EXPECT_TRUE(Filled(picture, QRect(0, 439, 500, 1), kFrame)) << "bottom frame";
        EXPECT_TRUE(Filled(picture, QRect(1, 30, 498, 29), kWhite)) << "white above the title";

        EXPECT_EQ(layout.title.top(), 60);
        EXPECT_TRUE(HasColour(picture, kGrey, layout.title)) << "text 189 in grey";
        // The 390-pixel display at x 55 is centred on 55 + 195 = 250, and its top at title bottom
        // + 21 leaves 20 empty rows.
        EXPECT_EQ(layout.key, QRect(QPoint(55, layout.title.bottom() + 21), QSize(390, 110)))
            << "the key display, centred 20 pixels below the title";
        EXPECT_TRUE(ShowsPicture(picture, layout.key.topLeft(), SkinImageId::KeyDigit0, kWhite));
        // The first digit, 0, is expected at the display's left edge and the fourth, 7, 300 pixels
        // to the right of it.
        EXPECT_TRUE(ShowsPicture(picture, layout.key.topLeft() + QPoint(300, 0), SkinImageId::KeyDigit7, kWhite));

        EXPECT_EQ(layout.countdown.top(), layout.key.bottom() + 21) << "the clock row 20 pixels lower";
        EXPECT_TRUE(ShowsPicture(picture, layout.clock.topLeft(), SkinImageId::Clock, kWhite));
        EXPECT_TRUE(HasColour(picture, kOrange, layout.countdown)) << "the countdown in orange";
        // The clock icon and the countdown form one row whose midpoint must lie within a pixel of
        // 250, the window's centre.
        EXPECT_NEAR((layout.clock.left() + layout.countdown.right()) / 2.0, 250, 1) << "the row is centred";

        EXPECT_EQ(layout.instruction.top(), layout.countdown.bottom() + 11);
        EXPECT_TRUE(HasColour(picture, kDark, layout.instruction)) << "text 141 in dark grey";
        EXPECT_EQ(layout.hint.top(), layout.instruction.bottom() + 11);
        EXPECT_TRUE(HasColour(picture, kGrey, layout.hint)) << "text 183 in grey";
        EXPECT_FALSE(HasColour(picture, kDark, layout.hint));

        EXPECT_EQ(layout.cancel.size(), QSize(90, 30));
        // A 90-pixel button centred in 500 starts at (500 - 90) / 2 = 205.
        EXPECT_EQ(layout.cancel.left(), 205) << "the cancel button is centred";
        // The gap above the button and the gap below it to the window's 440-pixel height must
        // match within a pixel.
        EXPECT_NEAR(layout.cancel.top() - layout.hint.bottom(), 440 - layout.cancel.bottom(), 1)
            << "centred between text 183 and the bottom";
        EXPECT_TRUE(HasColour(picture, kButtonGrey, layout.cancel)) << "a grey button";
        EXPECT_EQ(window->CancelButton()->accessibleName(), Text(132));
        EXPECT_EQ(window->CancelButton()->objectName(), QStringLiteral("Cancel"));
        EXPECT_LT(layout.hint.bottom(), layout.cancel.top()) << "nothing runs into the button";
        model.OnHideView();
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(AuthCodeWndTest, FixedCodeShowsStarsWithoutACountdown)
{
    Show(/*fixedCode*/ true);
    EXPECT_EQ(window->KeyDisplay()->KeyText(), QStringLiteral("****"));
    EXPECT_FALSE(model.TimerRunning());
    const QImage picture = Picture(*window);
    SaveArtefact(picture, "auth-code-fixed-en");
    const CAuthCodeWnd::Layout& layout = window->CurrentLayout();
    EXPECT_TRUE(layout.clock.isEmpty());
    EXPECT_TRUE(ShowsPicture(picture, layout.key.topLeft(), SkinImageId::KeyStar, kWhite));
    // The strip runs from just below the key display down to row 438, the last row inside the
    // bottom frame.
    EXPECT_FALSE(HasColour(picture, kOrange, QRect(1, layout.key.bottom() + 1, 498, 438 - layout.key.bottom())))
        << "no countdown below the key display";
    // With no countdown row, the instruction moves up to 20 empty rows below the key display.
    EXPECT_EQ(layout.instruction.top(), layout.key.bottom() + 21);
}

TEST_F(AuthCodeWndTest, ThroughTheRelayTheTitleIsColourMarkupInTheSamePlace)
{
    Show(false, /*viaRelay*/ true);
    const QImage picture = Picture(*window);
    SaveArtefact(picture, "auth-code-relay-en");
    const CAuthCodeWnd::Layout& layout = window->CurrentLayout();
    EXPECT_EQ(layout.title.top(), 60);
    EXPECT_TRUE(HasColour(picture, kGrey, layout.title));
    // Bounding box of the grey pixels within the title area; its centre must be within 3 pixels of
    // the window's centre, 250.
    const QRect grey = DarIdadod::Test::BoundsOfColour(picture.copy(layout.title), kGrey);
    EXPECT_NEAR(grey.center().x(), 250, 3) << "the title is centred";
}

TEST_F(AuthCodeWndTest, CountsDownAndShowsANewCodeAfterThirtyOneTicks)
{
    Show();
    for (int second = 1; second <= 30; ++second) {
        clock.Advance(1s);
        model.Tick();
    }
    EXPECT_EQ(window->CountdownText(), QStringLiteral("00:00"));
    EXPECT_EQ(window->KeyDisplay()->KeyText(), QStringLiteral("0007"));
    // The new number is set only before the 31st tick, so "0007" stays through the first 30 ticks
    // and "4821" comes with the expiry.
    nextNumber = 4821;
    clock.Advance(1s);
    model.Tick();
    EXPECT_EQ(window->KeyDisplay()->KeyText(), QStringLiteral("4821"));
    EXPECT_EQ(window->CountdownText(), QStringLiteral("00:30"));
}

TEST_F(AuthCodeWndTest, WhilePausedTheKeyIsDashesAndTheRowCountsThePauseInGrey)
{
    Show();
    // While paused the key shows dashes and the row counts the 120 pause seconds in grey; once the
    // pause ends the kept code "0007" returns.
    model.SetPausedUntil(clock.Now() + 120s);
    EXPECT_EQ(window->KeyDisplay()->KeyText(), QStringLiteral("----"));
    EXPECT_EQ(window->CountdownText(), QStringLiteral("02:00"));
    const QImage picture = Picture(*window);
    SaveArtefact(picture, "auth-code-paused-en");
    const CAuthCodeWnd::Layout& layout = window->CurrentLayout();
    EXPECT_TRUE(HasColour(picture, kGrey, layout.countdown));
    EXPECT_FALSE(HasColour(picture, kOrange, layout.countdown));
    clock.Advance(120s);
    model.Tick();
    EXPECT_EQ(window->KeyDisplay()->KeyText(), QStringLiteral("0007"));
}

TEST_F(AuthCodeWndTest, CancelButtonEndsTheLoginWithCodeSevenAndCloseRequestsAreIgnored)
{
    Show();
    // A raw close event and a close() call must both leave the window and the model visible, with
    // no close code sent.
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    window->close();
    EXPECT_TRUE(window->isVisible()) << "a close request from the desktop changes nothing";
    EXPECT_TRUE(model.IsVisible());
    EXPECT_TRUE(handler.closeCodes.empty());

    // Only the cancel button ends the login: the handler records 7 and hides the model, and the
    // window follows it.
    window->CancelButton()->click();
    EXPECT_EQ(handler.closeCodes, std::vector<int>{7});
    EXPECT_FALSE(model.IsVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AuthCodeWndTest, ShownFromAnotherThreadTheWindowFollowsOnTheMainThread)
{
    // Show and hide run on other threads that are joined at once; the window changes only when the
    // main thread's events are processed, which ProcessUntil waits for.
    std::thread login([this] { Show(); });
    login.join();
    EXPECT_TRUE(ProcessUntil([this] { return window->isVisible(); }));
    EXPECT_EQ(window->KeyDisplay()->KeyText(), QStringLiteral("0007"));
    std::thread end([this] { model.OnHideView(); });
    end.join();
    EXPECT_TRUE(ProcessUntil([this] { return !window->isVisible(); }));
}

TEST_F(AuthCodeWndTest, CentresOverTheMainWindowElseThePairingViewElseTheScreen)
{
    QWidget mainWindow;
    mainWindow.setGeometry(40, 50, 600, 565);
    QWidget pairingView;
    pairingView.setGeometry(700, 20, 300, 200);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    struct Case {
        const char* label;
        bool mainShown;
        bool mainMinimised;
        bool pairingShown;
        QPoint expectedCentre;
    };
    // The main window 600 by 565 at (40, 50) has its centre at (340, 332), 565 / 2 rounding down
    // to 282; the pairing view 300 by 200 at (700, 20) has it at (850, 120).
    const std::vector<Case> cases{
        {"main window shown", true, false, true, QPoint(40 + 300, 50 + 282)},
        {"main window minimised: restored and used", true, true, true, QPoint(40 + 300, 50 + 282)},
        {"main window hidden: the pairing view", false, false, true, QPoint(700 + 150, 20 + 100)},
        {"neither shown: the screen", false, false, false, screen.center()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mainWindow.setVisible(c.mainShown);
        // The window must restore a minimised main window and centre on it, which is checked after
        // Show.
        if (c.mainMinimised)
            mainWindow.showMinimized();
        pairingView.setVisible(c.pairingShown);
        // The anchors are asked for through this function, so each case's visibility settings are
        // the ones in force when Show runs.
        window->SetAnchorSource([&] { return CAuthCodeWnd::Anchors{&mainWindow, &pairingView}; });
        Show();
        EXPECT_NEAR(window->geometry().center().x(), c.expectedCentre.x(), 1);
        EXPECT_NEAR(window->geometry().center().y(), c.expectedCentre.y(), 1);
        if (c.mainMinimised) {
            EXPECT_FALSE(mainWindow.isMinimized());
        }
        model.OnHideView();
    }
}

}  // namespace
}  // namespace DarIdadod::View::Test
