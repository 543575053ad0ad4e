/*
 * Tests the power-option prompt's model and window together. For each power type, in English and
 * Korean, the first test draws the window and checks its heading, its countdown, a message split
 * into two lines, the frame, the layout and the button labels. The other tests check the button
 * widths, that the count falls once per tick and restarts on a new type, that buttons and close
 * requests reach the handler, and that showing from another thread works. Each test starts from a
 * popup the fixture creates, and the handler hides the model as the power control would, so the
 * window's visibility follows the handler's calls.
 */
#include "views/prompts/PowerOptionWnd.h"

#include "PromptFixture.h"
#include "views/prompts/PowerOptionWndHandler.h"

#include <QCloseEvent>
#include <QFontMetrics>

#include <thread>
#include <vector>

namespace DarIdadod::View::Test {
namespace {

using Model = CPowerOptionWndModel;

// Filled and HasColour compare these exactly by RGB value, so a shade that is off by one channel
// step fails the check.
const QColor kWhite(255, 255, 255);
const QColor kCaption(82, 55, 56);
const QColor kFrame(160, 145, 146);
const QColor kDark(51, 51, 51);
const QColor kOrange(255, 119, 1);
const QColor kMessage(6, 6, 6);
const QColor kButtonGrey(222, 222, 222);

// Reacts as the power control does: execute and cancel hide the prompt.
class RecordingHandler final : public IPowerOptionWndHandler {
public:
    // Records the seconds left, so the first tick after a show at 30 gives "countdown 29".
    void OnPowerCountdown(Model*, int secondsLeft) override { calls.push_back("countdown " + std::to_string(secondsLeft)); }
    void OnPowerTimeout(Model* window) override
    {
        calls.push_back("timeout");
        // A timeout hides the prompt with the same outcome as executing it; without this Hide the
        // window stays up and the visibility checks time out.
        window->Hide(Model::Outcome::Executed);
    }
    void OnPowerCancel(Model* window) override
    {
        calls.push_back("cancel");
        window->Hide(Model::Outcome::Cancelled);
    }
    void OnPowerExecuteNow(Model* window) override
    {
        calls.push_back("execute");
        window->Hide(Model::Outcome::Executed);
    }
    std::vector<std::string> calls;
};

// Each test starts with its popup already created and the English pack in use.
class PowerOptionWndTest : public PromptTest {
protected:
    void SetUp() override
    {
        PromptTest::SetUp();
        window->CreatePopup(QString::fromLatin1(CPowerOptionWnd::kWindowName), CPowerOptionWnd::kSize, true);
    }

    RecordingHandler handler;
    // The members initialise in declaration order: the handler exists before the model takes its
    // address, and the model exists before the window is built from it.
    Model model{&handler};
    ViewPtr<CPowerOptionWnd> window = MakeView<CPowerOptionWnd>(model);
};

struct TypeCase {
    int type;
    const char* name;
    int headingText;  // 0: "???"
    int messageText;  // 0: none
    int executeText;
    int executeWidth;
};

const std::vector<TypeCase> kTypes{
    {1, "power-off", 163, 166, 160, 110},
    {2, "reboot", 164, 167, 161, 130},
    {3, "sleep", 165, 168, 162, 110},
    {9, "unknown", 0, 0, 0, 100},
};

TEST_F(PowerOptionWndTest, HeadingCountMessageAndButtonsByType)
{
    for (const char* language : {"en", "ko"}) {
        UseLanguage(language);
        // The window keeps its texts until ReloadTexts, so every language switch needs this call
        // before the next show.
        window->ReloadTexts();
        for (const TypeCase& c : kTypes) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            model.Show(c.type);
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(window->Heading(), c.headingText ? Text(c.headingText) : QStringLiteral("???"));
            // Each case shows a different type from the one before, including the step from the
            // last case of "en" to the first of "ko", so the count restarts at 30 every time.
            EXPECT_EQ(window->CountText(), QStringLiteral("30"));
            const QString message = c.messageText ? Text(c.messageText) : QString();
            // The message splits only at a break after its first character: for "A\nB" the lines
            // are "A" and "B", and a message without a break is all first line.
            const qsizetype lineBreak = message.indexOf(u'\n');
            EXPECT_EQ(window->FirstLine(), lineBreak > 0 ? message.left(lineBreak) : message);
            EXPECT_EQ(window->SecondLine(), lineBreak > 0 ? message.mid(lineBreak + 1) : QString());
            EXPECT_FALSE(window->FirstLine().isEmpty() && c.messageText) << "the message's first line is shown";

            const QImage picture = Picture(*window);
            ASSERT_EQ(picture.size(), CPowerOptionWnd::kSize);
            SaveArtefact(picture, std::string("power-") + c.name + "-" + language);
            const CPowerOptionWnd::Layout& layout = window->CurrentLayout();

            EXPECT_TRUE(Filled(picture, QRect(40, 0, 380, 2), kCaption)) << "the caption bar";
            ASSERT_NE(window->CaptionBar()->CloseButton(), nullptr) << "a close button only";
            EXPECT_EQ(window->CaptionBar()->MinimiseButton(), nullptr);
            EXPECT_TRUE(Filled(picture, QRect(0, 30, 1, 350), kFrame));
            EXPECT_TRUE(Filled(picture, QRect(459, 30, 1, 350), kFrame));
            EXPECT_TRUE(Filled(picture, QRect(0, 379, 460, 1), kFrame));

            EXPECT_EQ(layout.heading.top(), 100) << "70 pixels below the caption bar";
            EXPECT_TRUE(HasColour(picture, kDark, layout.heading));
            EXPECT_TRUE(ShowsPicture(picture, layout.clock.topLeft(), SkinImageId::Clock, kWhite));
            EXPECT_TRUE(HasColour(picture, kOrange, layout.count)) << "the count in orange";
            EXPECT_GT(layout.clock.top(), layout.heading.bottom());
            if (c.messageText) {
                EXPECT_TRUE(HasColour(picture, kMessage, layout.firstLine)) << "the first line beside the count";
                EXPECT_TRUE(HasNearColour(picture, kMessage, layout.secondLine)) << "the second line below";
                EXPECT_EQ(layout.secondLine.left(), layout.clock.left()) << "starting at the clock's left edge";
                // For example, a clock at x 100 and a first line ending at x 359 give a row 260
                // wide, whose centre is 100 + 130 = 230, the window's middle.
                const int rowWidth = layout.firstLine.right() - layout.clock.left() + 1;
                // The first line's width must match the font's full advance, so the line is not
                // elided.
                EXPECT_EQ(layout.firstLine.width(), QFontMetrics(UiFontPoints(13, false)).horizontalAdvance(window->FirstLine()))
                    << "the first line fits the window";
                EXPECT_NEAR(layout.clock.left() + rowWidth / 2.0, 230, 1) << "the row is centred";
                // The second line must end by x 440, which keeps 20 pixels clear before the right
                // frame.
                EXPECT_LE(layout.secondLine.left() + QFontMetrics(UiFontPoints(13, false)).horizontalAdvance(window->SecondLine()),
                          440) << "the second line fits the window";
            } else {
                EXPECT_FALSE(HasColour(picture, kMessage)) << "an unknown type has no message";
            }

            // The buttons: a pair centred with 10 pixels between them.
            EXPECT_EQ(layout.execute.height(), 40);
            EXPECT_GE(layout.execute.width(), c.executeWidth);
            EXPECT_EQ(layout.cancel.size().height(), 40);
            EXPECT_GE(layout.cancel.width(), 110);
            // QRect's right is inclusive, so an execute button ending at x 224 puts the cancel
            // button at x 235.
            EXPECT_EQ(layout.cancel.left() - layout.execute.right() - 1, 10);
            EXPECT_NEAR(layout.execute.left() + (layout.cancel.right() - layout.execute.left() + 1) / 2.0, 230, 1);
            EXPECT_GT(layout.execute.top(), std::max(layout.secondLine.bottom(), layout.count.bottom()));
            EXPECT_LT(layout.execute.bottom(), 379);
            EXPECT_TRUE(HasColour(picture, kOrange, layout.execute));
            EXPECT_TRUE(HasColour(picture, kButtonGrey, layout.cancel));
            const QString label = c.executeText ? Text(c.executeText) : QString();
            EXPECT_EQ(window->ExecuteButton()->accessibleName(), label);
            // Each label needs 10 pixels of spare room inside its button.
            EXPECT_LE(QFontMetrics(UiFontPoints(16, true)).horizontalAdvance(label) + 10, layout.execute.width())
                << "the label fits its button";
            EXPECT_EQ(window->ExecuteButton()->objectName(), QStringLiteral("PowerOption Execute"));
            EXPECT_EQ(window->CancelButton()->objectName(), QStringLiteral("PowerOption Cancel"));
            // This hides the prompt through the model directly, so the handler is not called.
            model.Hide(Model::Outcome::Cancelled);
            EXPECT_FALSE(window->isVisible());
        }
    }
}

// Without a pack every label is empty, so each button is exactly its type's minimum width: 110,
// 130, 110 and 100, with cancel always 110.
TEST_F(PowerOptionWndTest, ExecuteButtonIsAsWideAsTheTypeSaysWhenItsLabelFits)
{
    UseNoLanguage();
    window->ReloadTexts();
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.name);
        model.Show(c.type);
        EXPECT_EQ(window->ExecuteButton()->size(), QSize(c.executeWidth, 40));
        EXPECT_EQ(window->CurrentLayout().cancel.size(), QSize(110, 40));
        model.Hide(Model::Outcome::Cancelled);
    }
}

TEST_F(PowerOptionWndTest, CountsDownOncePerTickAndSwitchingTypeRestartsTheCount)
{
    model.Show(Model::kPowerOff);
    model.Tick();
    model.Tick();
    // Two ticks from 30 leave 28, and each tick reports the new count to the handler.
    EXPECT_EQ(window->CountText(), QStringLiteral("28"));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"countdown 29", "countdown 28"}));
    model.Show(Model::kPowerOff);
    EXPECT_EQ(window->CountText(), QStringLiteral("28")) << "the same type keeps counting";
    // Only a different type resets the count and the heading; showing the same type again left it
    // at 28.
    model.Show(Model::kReboot);
    EXPECT_EQ(window->CountText(), QStringLiteral("30"));
    EXPECT_EQ(window->Heading(), Text(164));
}

// The caption's close button and a window close request both count as cancelling.
TEST_F(PowerOptionWndTest, ButtonsCaptionCloseAndCloseRequestsReachTheHandler)
{
    struct Case {
        const char* label;
        std::function<void(CPowerOptionWnd&)> act;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"execute button", [](CPowerOptionWnd& w) { w.ExecuteButton()->click(); }, "execute"},
        {"cancel button", [](CPowerOptionWnd& w) { w.CancelButton()->click(); }, "cancel"},
        {"caption close button", [](CPowerOptionWnd& w) { w.CaptionBar()->CloseButton()->click(); }, "cancel"},
        {"close request", [](CPowerOptionWnd& w) { w.close(); }, "cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        handler.calls.clear();
        model.Show(Model::kSleep);
        ASSERT_TRUE(window->isVisible());
        c.act(*window);
        // The handler's Hide can take effect through the event loop, so the test waits for it
        // rather than checking at once.
        EXPECT_TRUE(ProcessUntil([this] { return !window->isVisible(); })) << "the prompt goes away";
        // Each action must call the handler exactly once.
        EXPECT_EQ(handler.calls, std::vector<std::string>{c.expected});
        EXPECT_FALSE(model.IsVisible());
    }
}

TEST_F(PowerOptionWndTest, ShownFromASessionThreadTheWindowAppearsAndItsTimerCounts)
{
    std::thread session([this] { model.Show(Model::kPowerOff); });
    // The model hands the work to the main thread and waits for it there.
    EXPECT_TRUE(ProcessUntil([this] { return window->isVisible(); }));
    // The join comes only after the window is visible: the session thread waits for the main
    // thread, which works through the hand-over only while ProcessUntil runs its event loop.
    session.join();
    // One timer tick takes 30 down to 29, so five seconds leaves room past the one-second
    // interval.
    EXPECT_TRUE(ProcessUntil([this] { return window->CountText() == QStringLiteral("29"); }, 5000))
        << "the window's timer ticks the model once a second";
}

}  // namespace
}  // namespace DarIdadod::View::Test
