/*
 * Checks the message panel CMessageWnd and the modal box CDarIdadodMessageBox built around it.
 * Panel tests measure texts against width and height bounds, then check the frame, title band,
 * message area and button layout pixel by pixel. Box tests check the window title, centring and
 * how a style maps to a button mode. They also check which result each button, key or close
 * request gives, and that a box asked for from a worker thread is shown and answered on the main
 * thread. ShowMessageBox blocks in a modal loop, so the Answer helper acts on the open box from a
 * timer that runs inside that loop.
 */
#include "views/prompts/DarIdadodMessageBox.h"
#include "views/prompts/MessageBox.h"
#include "views/prompts/MessageWnd.h"

#include "PromptFixture.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace DarIdadod::View::Test {
namespace {

// Colours are compared exactly against rendered pixels.
const QColor kWhite(255, 255, 255);
const QColor kBand(237, 237, 237);
const QColor kText(51, 51, 51);
const QColor kFrame(160, 145, 146);
const QColor kOrange(255, 119, 1);
const QColor kButtonGrey(222, 222, 222);

class MessageBoxTest : public PromptTest {
protected:
    // The open box, if there is one.
    static CDarIdadodMessageBox* OpenBox()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // The box is found by its window title, the same title the box test checks;
            // dynamic_cast gives null if a window with that title is of another type.
            if (window->isVisible() && window->windowTitle() == QStringLiteral("DarIdadod2MessageBox"))
                return dynamic_cast<CDarIdadodMessageBox*>(window);
        }
        return nullptr;
    }

    // Shows a modal box and, once it is open, does `act` to it; the box's result.
    static int Answer(int style, const std::function<void(CDarIdadodMessageBox&)>& act)
    {
        bool acted = false;
        // ShowMessageBox does not return until the box closes, so the action has to come from this
        // timer. It polls every 10 ms, and acted makes sure the action runs only once while the
        // timer keeps firing.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CDarIdadodMessageBox* box = OpenBox();
            if (acted || box == nullptr)
                return;
            acted = true;
            act(*box);
        });
        poll.start(10);
        // A box nobody answers in time is closed, so that a failing test ends.
        QTimer::singleShot(10000, [] { CloseOpenMessageBoxes(); });
        const int result = ShowMessageBox(nullptr, QStringLiteral("Keep the change?"), QStringLiteral("DarIdadod2"), style);
        // A false acted here means the box was closed by the 10 second timer, not by the action.
        EXPECT_TRUE(acted) << "the box was never seen open";
        return result;
    }
};

TEST_F(MessageBoxTest, PanelFitsItsMessageWithinItsBoundsAndPlacesItsParts)
{
    const QFontMetrics metrics(CMessageWnd::TextFont());
    struct Case {
        const char* name;
        QString text;
        int mode;
        int expectedWidth;   // 0: as measured
        int expectedHeight;  // 0: as measured
    };
    const QString longLine = QString(QStringLiteral("word ")).repeated(300);
    const QString manyLines = QString(QStringLiteral("line\n")).repeated(60);
    // "short" takes the 200-pixel minimum width. "long" is 1500 characters and wraps inside the
    // 800-pixel maximum. "tall" has 60 lines and is cut to the 500-pixel maximum height.
    const std::vector<Case> cases{
        {"short", QStringLiteral("Saved."), CMessageWnd::kOkOnly, 200, metrics.height()},
        {"two-lines", QStringLiteral("DarIdadod2 could not start.\nThe port is in use."), CMessageWnd::kOkCancel, 0,
         2 * metrics.lineSpacing()},
        {"long", longLine, CMessageWnd::kYesNo, 0, 0},
        {"tall", manyLines, CMessageWnd::kOkOnly, 200, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewPtr<CMessageWnd> panel = MakeView<CMessageWnd>(nullptr);
        QWidget host;
        panel->CreateBlock(host, QString::fromLatin1(CMessageWnd::kWindowName), QRect(0, 0, 1, 1));
        panel->SetMessage(c.text, QStringLiteral("DarIdadod2"), c.mode);
        const QSize message = CMessageWnd::MeasureMessage(c.text);
        if (c.expectedWidth) {
            EXPECT_EQ(message.width(), c.expectedWidth);
        }
        if (c.expectedHeight) {
            EXPECT_NEAR(message.height(), c.expectedHeight, 2);
        }
        if (c.text == longLine) {
            EXPECT_GT(message.width(), 750) << "a long text takes the widest panel";
            // Measured with a practically unbounded height at width 800, so the wrapped height is
            // not cut.
            EXPECT_EQ(message.height(), metrics.boundingRect(QRect(0, 0, 800, 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap, c.text).height())
                << "measured at the width it is drawn with, so that no line is lost";
        }
        EXPECT_GE(message.width(), 200);
        EXPECT_LE(message.width(), 800);
        EXPECT_LE(message.height(), 500);
        // Width adds 30 on each side of the message. Height adds 50 above it, a 14-pixel gap, the
        // 30-pixel buttons and 20 below: 50 + 14 + 30 + 20 = 114.
        EXPECT_EQ(panel->size(), message + QSize(60, 114));

        const QImage picture = Picture(*panel);
        SaveArtefact(picture, std::string("message-panel-") + c.name);
        const int width = panel->width();
        EXPECT_TRUE(Filled(picture, QRect(0, 0, width, 1), kFrame)) << "frame around the whole panel";
        EXPECT_TRUE(Filled(picture, QRect(0, panel->height() - 1, width, 1), kFrame));
        EXPECT_TRUE(Filled(picture, QRect(0, 0, 1, panel->height()), kFrame));
        EXPECT_TRUE(Filled(picture, QRect(width - 1, 0, 1, panel->height()), kFrame));
        // Row 15 lies inside the 30-pixel title band; row 35 lies below it, on white.
        EXPECT_TRUE(Is(picture, QPoint(5, 15), kBand)) << "the title band";
        EXPECT_TRUE(Is(picture, QPoint(5, 35), kWhite));
        EXPECT_TRUE(HasColour(picture, kText, panel->TitleRect())) << "the title";
        EXPECT_EQ(panel->MessageRect(), QRect(QPoint(30, 50), message));
        EXPECT_TRUE(HasColour(picture, kText, panel->MessageRect())) << "the message";
        // A 14-pixel strip under the message area, inside the frame, must hold no text colour.
        // This shows text is clipped to its area, as in the "tall" case.
        EXPECT_FALSE(HasColour(picture, kText, QRect(1, panel->MessageRect().bottom() + 1, width - 2, 14)))
            << "nothing of the message below its area";

        const QRect close = panel->CloseButton()->geometry();
        // For example, a 20-pixel close button sits 5 pixels from the top and 5 pixels from the
        // right frame line.
        EXPECT_EQ(close.top(), (30 - close.height()) / 2) << "the close button is centred in the band";
        EXPECT_EQ(width - 1 - close.right(), close.top()) << "inset from the right as from the top";
        EXPECT_EQ(panel->TitleRect().right() + 1, close.left());

        const QRect first = panel->FirstButton()->geometry();
        EXPECT_EQ(first.size(), QSize(90, 30));
        EXPECT_EQ(first.top(), panel->MessageRect().bottom() + 15) << "14 pixels below the message";
        EXPECT_TRUE(HasColour(picture, kOrange, first));
        if (c.mode == CMessageWnd::kOkOnly) {
            EXPECT_TRUE(panel->SecondButton()->isHidden());
            // A lone button sits at (width - 100) / 2, so a 260-pixel panel puts it at 80.
            EXPECT_EQ(first.left(), (width - 100) / 2);
            EXPECT_EQ(panel->FirstButton()->accessibleName(), Text(171));
        } else {
            const QRect second = panel->SecondButton()->geometry();
            EXPECT_FALSE(panel->SecondButton()->isHidden());
            // Two 90-pixel buttons with a 10-pixel gap span 190 pixels; in a 260-pixel panel the
            // first starts at 35 and the second at 135.
            EXPECT_EQ(first.left(), (width - 190) / 2);
            EXPECT_EQ(second.topLeft(), first.topLeft() + QPoint(100, 0));
            EXPECT_TRUE(HasColour(picture, kButtonGrey, second));
            EXPECT_EQ(panel->FirstButton()->accessibleName(), Text(c.mode == CMessageWnd::kYesNo ? 174 : 171));
            EXPECT_EQ(panel->SecondButton()->accessibleName(), Text(c.mode == CMessageWnd::kYesNo ? 175 : 132));
        }
        EXPECT_EQ(first.bottom() + 1 + 20, panel->height()) << "20 pixels below the buttons";
    }
}

// With no title and no message, the message area shows an outline in the text colour with white
// inside. The title area still shows something in the text colour.
TEST_F(MessageBoxTest, MissingTitleOrMessageShowsAnEmptyOutline)
{
    ViewPtr<CMessageWnd> panel = MakeView<CMessageWnd>(nullptr);
    QWidget host;
    panel->CreateBlock(host, QString::fromLatin1(CMessageWnd::kWindowName), QRect(0, 0, 1, 1));
    panel->SetMessage(QString(), QString(), CMessageWnd::kOkOnly);
    const QImage picture = Picture(*panel);
    SaveArtefact(picture, "message-panel-empty");
    const QRect message = panel->MessageRect();
    EXPECT_TRUE(Filled(picture, QRect(message.left(), message.top(), message.width(), 1), kText));
    EXPECT_TRUE(Is(picture, message.center(), kWhite));
    EXPECT_TRUE(HasColour(picture, kText, panel->TitleRect()));
}

TEST_F(MessageBoxTest, BoxIsTheCentredPanelOnGreyFoundByItsWindowText)
{
    for (const char* language : {"en", "ko"}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        CDarIdadodMessageBox box(nullptr, Text(172) + QStringLiteral(" [40:98]"), Text(149),
                                 CDarIdadodMessageBox::kStyleYesNo);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("DarIdadod2MessageBox"));
        EXPECT_EQ(box.Panel().objectName(), QStringLiteral("DarIdadod Message Wnd"));
        // The panel sits at the box's origin and the box is exactly the panel's size, so the box
        // has no margin around it.
        EXPECT_EQ(box.Panel().pos(), QPoint(0, 0));
        EXPECT_EQ(box.size(), box.Panel().PanelSize());
        EXPECT_EQ(box.Panel().Mode(), CMessageWnd::kYesNo);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Allows one pixel because halving an odd size rounds.
        EXPECT_NEAR(box.geometry().center().x(), screen.center().x(), 1);
        EXPECT_NEAR(box.geometry().center().y(), screen.center().y(), 1);
        SaveArtefact(Picture(box), std::string("message-box-yes-no-") + language);
    }
    EXPECT_EQ(CDarIdadodMessageBox::ModeOfStyle(0), CMessageWnd::kOkOnly);
    EXPECT_EQ(CDarIdadodMessageBox::ModeOfStyle(1), CMessageWnd::kOkCancel);
    EXPECT_EQ(CDarIdadodMessageBox::ModeOfStyle(4), CMessageWnd::kYesNo);
    EXPECT_EQ(CDarIdadodMessageBox::ModeOfStyle(3), CMessageWnd::kOkOnly) << "any other style: OK only";
}

TEST_F(MessageBoxTest, EachButtonKeyAndCloseRequestEndsTheBoxWithItsResult)
{
    using Box = CDarIdadodMessageBox;
    const auto first = [](Box& box) { box.Panel().FirstButton()->click(); };
    const auto second = [](Box& box) { box.Panel().SecondButton()->click(); };
    const auto close = [](Box& box) { box.Panel().CloseButton()->click(); };
    const auto escape = [](Box& box) { QTest::keyClick(box.Panel().FirstButton(), Qt::Key_Escape); };
    const auto desktopClose = [](Box& box) { box.close(); };
    // CloseOpenMessageBoxes returns how many boxes it closed, which must be exactly this one. The
    // result is then 8, the same as the close button.
    const auto exitClose = [](Box&) { EXPECT_EQ(CloseOpenMessageBoxes(), 1); };
    // Enter must not answer: the box stays, and only the close button ends it.
    const auto enterThenClose = [](Box& box) {
        // Return goes to the first button and Enter to the box itself, so neither path may answer
        // it.
        QTest::keyClick(box.Panel().FirstButton(), Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Enter);
        EXPECT_TRUE(box.isVisible()) << "Enter answered the box";
        box.Panel().CloseButton()->click();
    };
    struct Case {
        const char* label;
        int style;
        std::function<void(Box&)> act;
        int result;
    };
    // Escape gives 2 in every style, the same as Cancel or No. The close button, the desktop close
    // request and the close at exit all give 8.
    const std::vector<Case> cases{
        {"OK: first", Box::kStyleOk, first, 1},
        {"OK: close", Box::kStyleOk, close, 8},
        {"OK: Escape", Box::kStyleOk, escape, 2},
        {"OK: Enter", Box::kStyleOk, enterThenClose, 8},
        {"OK/Cancel: first", Box::kStyleOkCancel, first, 1},
        {"OK/Cancel: second", Box::kStyleOkCancel, second, 2},
        {"OK/Cancel: Escape", Box::kStyleOkCancel, escape, 2},
        {"Yes/No: first", Box::kStyleYesNo, first, 6},
        {"Yes/No: second", Box::kStyleYesNo, second, 7},
        {"Yes/No: close", Box::kStyleYesNo, close, 8},
        {"Yes/No: Escape", Box::kStyleYesNo, escape, 2},
        {"Yes/No: Enter", Box::kStyleYesNo, enterThenClose, 8},
        {"Yes/No: desktop close request", Box::kStyleYesNo, desktopClose, 8},
        {"Yes/No: closed at exit", Box::kStyleYesNo, exitClose, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Answer(c.style, c.act), c.result);
        // After Answer returns, no visible box with the box's title is left.
        EXPECT_EQ(OpenBox(), nullptr) << "the box is gone";
    }
}

TEST_F(MessageBoxTest, AskedFromAnotherThreadTheBoxRunsOnTheMainThread)
{
    // Atomic because the worker thread writes it while the main thread reads it inside
    // ProcessUntil.
    std::atomic<int> result{0};
    QTimer poll;
    // This timer runs on the main thread, so it can only find the box if the box is shown there;
    // it clicks the second button, which gives 2 for style 1.
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (CDarIdadodMessageBox* box = OpenBox())
            box->Panel().SecondButton()->click();
    });
    poll.start(10);
    std::thread worker([&] { result = ShowMessageBox(nullptr, QStringLiteral("From a worker"), QString(), 1); });
    // The main thread keeps handling events until the worker's call returns, so the box can open
    // and be answered on this thread.
    EXPECT_TRUE(ProcessUntil([&] { return result.load() != 0; }));
    worker.join();
    EXPECT_EQ(result.load(), 2);
}

}  // namespace
}  // namespace DarIdadod::View::Test
