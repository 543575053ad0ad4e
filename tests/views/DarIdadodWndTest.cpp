/*
 * Exercises the base view class through a RecordingView that logs CreateContent and DestroyContent
 * into a vector owned by the fixture, so the log outlives the view. The tests cover the three ways
 * a view is made: a hidden content view filling an area, a centred fixed-size popup, and a visible
 * block. They then check the lifetime through ViewPtr, the rule that a drawing reported incomplete
 * is never shown, window dragging by body or caption, and a half-black overlay that tracks another
 * window. Mouse and Drag build events by hand, so a move's global position can differ from its
 * local one.
 */
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/DimmedWnd.h"
#include "views/framework/SkinButton.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <memory>
#include <string>
#include <vector>

namespace DarIdadod::View {
namespace {

namespace Support = DarIdadod::Test;

// Records its lifecycle into a log that outlives it, and paints a colour
// whether or not it says the drawing is complete.
class RecordingView : public IDarIdadodWnd {
public:
    // Holds a reference to the log, so the vector must outlive the view; the fixture's log_ and
    // barLog both do.
    explicit RecordingView(std::vector<std::string>& log) : log_(log) {}

    void CreateContent() override
    {
        // Logs the position, so a test can check that content is made while the view still sits at
        // 0,0, before it is moved or centred.
        log_.push_back("CreateContent at " + std::to_string(pos().x()) + "," + std::to_string(pos().y()));
        button = std::make_unique<CxSkinButton>(this);
        button->setGeometry(10, 10, 40, 20);
    }
    void DestroyContent() override
    {
        log_.push_back("DestroyContent");
        button.reset();
    }
    // Fills the whole client rectangle and returns complete, so a test can make the base class see
    // an unfinished drawing.
    bool DrawView(QPainter& painter, const QRect& client) override
    {
        painter.fillRect(client, colour);
        return complete;
    }

    QColor colour = Qt::red;
    bool complete = true;
    std::unique_ptr<CxSkinButton> button;

private:
    std::vector<std::string>& log_;
};

class DarIdadodWndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Support::EnsureWidgetsApplication(); }

    std::vector<std::string> log_;
};

// The local position is always local, while the global one is shifted by globalOffset; this
// simulates a drag without moving the cursor. A move reports no button as its cause, with held
// giving the buttons still down.
QMouseEvent Mouse(QEvent::Type type, QWidget& widget, QPoint local, QPoint globalOffset,
                  Qt::MouseButtons held = Qt::LeftButton)
{
    const QPointF global = widget.mapToGlobal(QPointF(local)) + QPointF(globalOffset);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, QPointF(local), global, button, held, Qt::NoModifier);
}

// Presses at `at`, moves by `by` with the button held, releases.
void Drag(QWidget& pressed, QPoint at, QPoint by)
{
    QMouseEvent press = Mouse(QEvent::MouseButtonPress, pressed, at, {});
    QApplication::sendEvent(&pressed, &press);
    QMouseEvent move = Mouse(QEvent::MouseMove, pressed, at, by);
    QApplication::sendEvent(&pressed, &move);
    // The release passes Qt::NoButton as held, since no button is down after it.
    QMouseEvent release = Mouse(QEvent::MouseButtonRelease, pressed, at, by, Qt::NoButton);
    QApplication::sendEvent(&pressed, &release);
}

TEST_F(DarIdadodWndTest, ContentViewCoversTheAreaHiddenAndDestroysItsContentFirst)
{
    QWidget area;
    area.resize(600, 394);
    auto view = MakeView<RecordingView>(log_);
    ASSERT_TRUE(view->CreateContentView(area, QStringLiteral("DarIdadodPairingWnd")));

    EXPECT_EQ(view->Kind(), IDarIdadodWnd::WindowKind::ContentView);
    EXPECT_EQ(view->parentWidget(), &area);
    EXPECT_EQ(view->geometry(), area.rect());
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->objectName(), QStringLiteral("DarIdadodPairingWnd"));
    EXPECT_EQ(log_, std::vector<std::string>{"CreateContent at 0,0"});

    EXPECT_FALSE(view->CreateContentView(area, QStringLiteral("Again"))) << "a view is created once";
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_TRUE(view->CanLeave());

    // Destroying the view runs DestroyContent and removes the view from its area, leaving no child
    // widget behind.
    view.reset();
    EXPECT_EQ(log_, (std::vector<std::string>{"CreateContent at 0,0", "DestroyContent"}));
    EXPECT_TRUE(area.findChildren<QWidget*>().isEmpty()) << "the view left its area";
}

TEST_F(DarIdadodWndTest, AViewGoneWithItsParentIsNotDeletedTwice)
{
    auto area = std::make_unique<QWidget>();
    ViewPtr<IDarIdadodWnd> view = MakeView<RecordingView>(log_);
    ASSERT_TRUE(view->CreateContentView(*area, QStringLiteral("DarIdadodHelpWnd")));
    // Deleting the parent deletes the view as its Qt child. The ViewPtr then reads as null and its
    // reset does nothing, so DestroyContent is never logged.
    area.reset();
    EXPECT_FALSE(view) << "the owner sees that the parent took the view along";
    view.reset();
    EXPECT_EQ(log_, std::vector<std::string>{"CreateContent at 0,0"});
}

TEST_F(DarIdadodWndTest, PopupsAreFramelessFixedAndCentredAfterTheirContent)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One popup with the stay-on-top hint and one without, at two sizes.
    const struct {
        const char* name;
        QSize size;
        bool topmost;
    } popups[] = {
        {"DarIdadod Auth Code Wnd", {500, 440}, true},
        {"DarIdadod Message Wnd", {800, 500}, false},
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.name);
        log_.clear();
        auto view = MakeView<RecordingView>(log_);
        ASSERT_TRUE(view->CreatePopup(QString::fromLatin1(p.name), p.size, p.topmost));
        EXPECT_TRUE(view->isWindow());
        EXPECT_TRUE(view->isHidden());
        EXPECT_EQ(view->windowTitle(), QString::fromLatin1(p.name)) << "desktop tools find it by its title";
        EXPECT_EQ(view->objectName(), QString::fromLatin1(p.name));
        EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(static_cast<bool>(view->windowFlags() & Qt::WindowStaysOnTopHint), p.topmost);
        EXPECT_EQ(view->minimumSize(), p.size);
        EXPECT_EQ(view->maximumSize(), p.size);
        EXPECT_TRUE(view->testAttribute(Qt::WA_NoSystemBackground)) << "all pixels come from DrawView";
        EXPECT_EQ(log_, std::vector<std::string>{"CreateContent at 0,0"}) << "content first, at (0,0)";
        // Compares centres: the expected rectangle is the size placed at the screen's middle. For
        // example, 500 by 440 on a 1920 by 1080 screen starts at 710,320.
        EXPECT_EQ(view->geometry().center(), QRect(screen.topLeft(), p.size).translated(
                                                 (screen.width() - p.size.width()) / 2,
                                                 (screen.height() - p.size.height()) / 2).center());
    }
}

TEST_F(DarIdadodWndTest, BlocksAreVisibleChildrenWithoutErase)
{
    QWidget parent;
    parent.resize(600, 565);
    auto bar = MakeView<RecordingView>(log_);
    ASSERT_TRUE(bar->CreateBlock(parent, QStringLiteral("DarIdadodCaptionBarWnd"), QRect(0, 0, 600, 30)));
    EXPECT_EQ(bar->Kind(), IDarIdadodWnd::WindowKind::Block);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 600, 30));
    // WA_OpaquePaintEvent tells Qt that the block paints every pixel, so nothing is erased before
    // a paint.
    EXPECT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(bar->button->isVisibleTo(&parent)) << "what CreateContent made shows with the bar";
}

TEST_F(DarIdadodWndTest, AnIncompleteDrawingNeverReachesTheScreen)
{
    QWidget area;
    area.resize(200, 100);
    area.setAutoFillBackground(true);
    area.setPalette(QPalette(QColor(0, 0, 200)));
    auto view = MakeView<RecordingView>(log_);
    ASSERT_TRUE(view->CreateContentView(area, QStringLiteral("DarIdadodAboutWnd")));
    view->button.reset();
    view->show();
    area.show();

    // With complete false, the red fill must not reach the screen, so the area's blue shows at the
    // centre pixel.
    view->complete = false;
    const QImage untouched = Support::Picture(area);
    EXPECT_EQ(untouched.pixel(100, 50), QColor(0, 0, 200).rgb()) << "the red of an unfinished drawing showed";

    // Once DrawView reports complete, the same pixel turns red.
    view->complete = true;
    const QImage drawn = Support::Picture(area);
    EXPECT_EQ(drawn.pixel(100, 50), QColor(Qt::red).rgb());
}

TEST_F(DarIdadodWndTest, BodyAndCaptionDragTheWindow)
{
    auto popup = MakeView<RecordingView>(log_);
    ASSERT_TRUE(popup->CreatePopup(QStringLiteral("DarIdadod Tutorial Wnd"), QSize(600, 565), true));
    popup->show();
    const QPoint start = popup->pos();

    Drag(*popup, QPoint(300, 300), QPoint(40, 25));
    EXPECT_EQ(popup->pos(), start) << "a body press drags only views that ask for it";

    popup->SetDragByBody(true);
    Drag(*popup, QPoint(300, 300), QPoint(40, 25));
    // With SetDragByBody on, the popup moves by exactly the global offset of the move, 40,25.
    EXPECT_EQ(popup->pos(), start + QPoint(40, 25));
    EXPECT_FALSE(popup->IsDraggingWindow()) << "the release ends the drag";

    // The press lands on the button: a child covers that spot.
    QMouseEvent press = Mouse(QEvent::MouseButtonPress, *popup, QPoint(20, 15), {});
    // Though the event is sent to the popup itself, a press where a child lies starts no drag.
    QApplication::sendEvent(popup.get(), &press);
    EXPECT_FALSE(popup->IsDraggingWindow());

    // A caption bar inside the popup moves the popup.
    std::vector<std::string> barLog;
    auto caption = MakeView<RecordingView>(barLog);
    ASSERT_TRUE(caption->CreateBlock(*popup, QStringLiteral("DarIdadodCaptionBarWnd"), QRect(0, 100, 600, 30)));
    const QPoint before = popup->pos();
    // StartWindowDrag takes a global point. The move, shifted by -30,12 in global terms, then
    // moves the caption's top-level window, the popup, by the same amount.
    caption->StartWindowDrag(caption->mapToGlobal(QPoint(200, 10)));
    QMouseEvent move = Mouse(QEvent::MouseMove, *caption, QPoint(200, 10), QPoint(-30, 12));
    QApplication::sendEvent(caption.get(), &move);
    QMouseEvent release = Mouse(QEvent::MouseButtonRelease, *caption, QPoint(200, 10), QPoint(-30, 12), Qt::NoButton);
    QApplication::sendEvent(caption.get(), &release);
    EXPECT_EQ(popup->pos(), before + QPoint(-30, 12));
}

TEST_F(DarIdadodWndTest, DimmedOverlayIsHalfBlackAndFollowsItsWindow)
{
    QWidget main;
    main.setGeometry(100, 80, 600, 565);
    main.show();
    // The overlay is its own top-level window, titled after the message it sits behind.
    CDimmedWnd overlay(&main, QStringLiteral("DarIdadod Message Wnd"));
    overlay.Follow(&main);
    overlay.show();

    // An opacity of 127 out of 255, checked to within half a step.
    EXPECT_NEAR(overlay.windowOpacity(), 127.0 / 255.0, 0.5 / 255.0);
    EXPECT_EQ(overlay.windowTitle(), QStringLiteral("DarIdadod Message Wnd"));
    EXPECT_TRUE(overlay.isWindow());
    EXPECT_EQ(overlay.geometry(), main.frameGeometry());
    // The overlay paints pure black; its opacity, not its colour, makes it half dark.
    EXPECT_EQ(Support::Picture(overlay).pixel(300, 200), qRgb(0, 0, 0));

    main.move(140, 90);
    EXPECT_EQ(overlay.geometry(), main.frameGeometry()) << "the overlay follows the window it dims";
    // Follow(nullptr) ends the tracking, so a later move leaves the overlay where it was.
    overlay.Follow(nullptr);
    main.move(10, 10);
    EXPECT_NE(overlay.geometry(), main.frameGeometry());
}

}  // namespace
}  // namespace DarIdadod::View
