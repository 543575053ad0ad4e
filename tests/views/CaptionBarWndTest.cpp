/*
 * Tests the caption bar block inside a 600 by 565 host window. It spans the host's width at 30
 * pixels high, is brown with a logo, and shows only the buttons its flags ask for: 1 close, 2
 * minimise, 3 both. It follows resizes of the host, posts a close request, minimises at once, and
 * drags the host when pressed on the bar but not on a button. CreateBar builds a fresh host and
 * bar each time, so cases do not share state.
 */
#include "views/blocks/CaptionBarWnd.h"

#include "BlockFixture.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <optional>
#include <vector>

namespace DarIdadod::View::Test {
namespace {

using DarIdadod::Test::PumpUntil;

// The bar's fill colour, checked at single pixels and over whole areas.
const QColor kBrown(82, 55, 56);

class CaptionBarWndTest : public BlockTest {
protected:
    void CreateBar(int flags)
    {
        bar.reset();  // before the host that holds it
        host = std::make_unique<QWidget>();
        host->resize(600, 565);
        host->move(100, 100);
        bar = MakeView<CCaptionBarWnd>(flags);
        bar->CreateBlock(*host, QString::fromLatin1(CCaptionBarWnd::kWindowName), QRect());
        host->show();
    }

    void TearDown() override
    {
        bar.reset();
        host.reset();
    }

    // The event's button is always the left one while buttons tells what is held, so a release
    // passes NoButton; the global point is mapped from the target's local one.
    void SendMouse(QWidget& target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(local), QPointF(target.mapToGlobal(local)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
    }

    std::unique_ptr<QWidget> host;
    ViewPtr<CCaptionBarWnd> bar;
};

// Each case gives the flags and where a close or minimise button must be; from the 22 by 22 size
// and the gaps, close sits at x 600 - 4 - 22 = 574 and minimise at 574 - 5 - 22 = 547.
TEST_F(CaptionBarWndTest, BrownBarWithLogoAndTheButtonsItsFlagsAsk)
{
    struct Case {
        int flags;
        std::optional<QPoint> close;
        std::optional<QPoint> minimise;
        const char* artefact;
    };
    // Buttons are 22 by 22, 4 pixels from the top and right; minimise 5 pixels left of close.
    const std::vector<Case> cases{
        {0, std::nullopt, std::nullopt, "caption-bar-no-buttons"},
        {1, QPoint(574, 4), std::nullopt, "caption-bar-close"},
        {2, std::nullopt, QPoint(574, 4), nullptr},
        {3, QPoint(574, 4), QPoint(547, 4), "caption-bar-close-minimise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        CreateBar(c.flags);
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 600, 30));
        const QImage picture = Picture(*bar);
        if (c.artefact != nullptr)
            SaveArtefact(picture, c.artefact);
        EXPECT_TRUE(Is(picture, 40, 2, kBrown));
        EXPECT_TRUE(Is(picture, 300, 15, kBrown));
        // The pixel at (599, 29) is the bar's last one, proving the width of 600 and the height of
        // 30.
        EXPECT_TRUE(Is(picture, 599, 29, kBrown));
        EXPECT_TRUE(ShowsPicture(picture, QPoint(4, 4), SkinImageId::CaptionLogo, kBrown)) << "logo";

        ASSERT_EQ(bar->CloseButton() != nullptr, c.close.has_value());
        if (c.close) {
            EXPECT_EQ(bar->CloseButton()->objectName(), QStringLiteral("X"));
            EXPECT_EQ(bar->CloseButton()->geometry(), QRect(*c.close, QSize(22, 22)));
            EXPECT_TRUE(ShowsPicture(picture, *c.close, SkinImageId::CaptionCloseNormal, kBrown));
        }
        ASSERT_EQ(bar->MinimiseButton() != nullptr, c.minimise.has_value());
        if (c.minimise) {
            EXPECT_EQ(bar->MinimiseButton()->objectName(), QStringLiteral("_"));
            EXPECT_EQ(bar->MinimiseButton()->geometry(), QRect(*c.minimise, QSize(22, 22)));
            EXPECT_TRUE(ShowsPicture(picture, *c.minimise, SkinImageId::CaptionMinimiseNormal, kBrown));
        }
        if (!c.close && !c.minimise) {
            // With no buttons, everything right of the 30-pixel logo strip must be plain brown.
            EXPECT_TRUE(Filled(picture, QRect(30, 0, 570, 30), kBrown)) << "something drawn right of the logo";
        }
    }
}

TEST_F(CaptionBarWndTest, SpansItsParentAsItResizes)
{
    CreateBar(3);
    host->resize(460, 380);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 460, 30));
    // At a width of 460 the close button moves to 460 - 4 - 22 = 434.
    EXPECT_EQ(bar->CloseButton()->geometry().topLeft(), QPoint(434, 4));
}

TEST_F(CaptionBarWndTest, CloseAsksTheWindowToCloseAndMinimiseMinimisesIt)
{
    CreateBar(3);
    bar->CloseButton()->click();
    EXPECT_TRUE(host->isVisible()) << "the close request is posted, not carried out inside the click";
    EXPECT_TRUE(PumpUntil([&] { return !host->isVisible(); }));

    CreateBar(3);
    // Unlike close, minimise needs no event pumping; the host is minimised within the click.
    bar->MinimiseButton()->click();
    EXPECT_TRUE(host->isMinimized());
}

TEST_F(CaptionBarWndTest, APressOnTheBarDragsItsWindowButAPressOnAButtonDoesNot)
{
    CreateBar(3);
    // A press on the close button must not start a drag of the window.
    SendMouse(*bar->CloseButton(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_FALSE(bar->IsDraggingWindow());
    SendMouse(*bar->CloseButton(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);

    const QPoint start = host->pos();
    SendMouse(*bar, QEvent::MouseButtonPress, QPoint(300, 15), Qt::LeftButton);
    ASSERT_TRUE(bar->IsDraggingWindow());
    SendMouse(*bar, QEvent::MouseMove, QPoint(340, 5), Qt::LeftButton);
    // Moving from (300, 15) to (340, 5) while held moves the host by the same (40, -10).
    EXPECT_EQ(host->pos(), start + QPoint(40, -10));
    SendMouse(*bar, QEvent::MouseButtonRelease, QPoint(340, 5), Qt::NoButton);
    EXPECT_FALSE(bar->IsDraggingWindow());
}

}  // namespace
}  // namespace DarIdadod::View::Test
