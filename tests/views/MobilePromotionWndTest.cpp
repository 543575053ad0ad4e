// The mobile promotion popup: the pack's picture with the store buttons
// below it, its close button, close requests, and a pack without the
// picture.

#include "PromptFixture.h"
#include "views/framework/Palette.h"
#include "views/framework/ViewHandlers.h"
#include "views/info/MobilePromotionWnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>

namespace DarIdadod::View::Test {
namespace {

// Keeps every window passed to OnPromotionClose, so a test can tell whether a close was reported
// and for which window.
class RecordingPromotionHandler final : public IMobilePromotionWndHandler {
public:
    void OnPromotionClose(CMobilePromotionWnd* window) override { closed.push_back(window); }
    std::vector<CMobilePromotionWnd*> closed;
};

// Builds the popup at its fixed size, calls OnShowView and shows it, so the window has painted by
// the time a test grabs it.
ViewPtr<CMobilePromotionWnd> MakePromotion(IMobilePromotionWndHandler& handler)
{
    auto window = MakeView<CMobilePromotionWnd>(&handler);
    window->CreatePopup(QString::fromLatin1(CMobilePromotionWnd::kWindowName), CMobilePromotionWnd::kSize, true);
    window->OnShowView();
    window->show();
    return window;
}

class MobilePromotionWndTest : public PromptTest {};

TEST_F(MobilePromotionWndTest, ThePacksPictureWithTheStoresBelowInEnglishAndKorean)
{
    RecordingPromotionHandler handler;
    // Each language gets a new window, while the one handler serves both passes.
    for (const std::string language : {"en", "ko"}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        auto window = MakePromotion(handler);
        const QImage picture = Picture(*window);
        SaveArtefact(picture, "mobile-promotion-" + language);

        const QImage promotion = SkinImage(kPromotionPicture);
        ASSERT_FALSE(promotion.isNull());
        // Centred across the 600-pixel width, top at row 42; a 300-pixel picture would start at x
        // 150.
        const QPoint at((600 - promotion.width()) / 2, 42);
        const QRect inside = QRect(at, promotion.size()).adjusted(2, 0, -2, 0);  // the frame runs down the sides
        // The grab is compared with the skin image after converting it to 32-bit RGB, so only
        // pixel values count.
        EXPECT_EQ(picture.copy(inside),
                  promotion.convertToFormat(QImage::Format_RGB32).copy(inside.translated(-at)));

        const QRect stores = window->StoresRect();
        // The stores start 15 rows under the picture, whose bottom edge is at 42 + height.
        EXPECT_EQ(stores.top(), promotion.height() + 57);
        // 565 rows less the one-pixel frame and a 20-pixel margin puts the last allowed store row
        // at 544.
        EXPECT_LE(stores.bottom(), 565 - 1 - 20);
        // In a 600-pixel window (columns 0 to 599) a centred row has left + right = 599; 1 allows
        // for an odd leftover pixel.
        EXPECT_LE(std::abs(stores.left() + stores.right() - 599), 1) << "stores not centred";
        // A 15-pixel gap between the right edge of the first button and the second button.
        EXPECT_EQ(window->SecondStoreButton()->x(), window->FirstStoreButton()->geometry().right() + 1 + 15);
        EXPECT_EQ(window->FirstStoreButton()->objectName(), QStringLiteral("GooglePlay"));
        EXPECT_EQ(window->SecondStoreButton()->objectName(), QStringLiteral("AppStore"));
        EXPECT_TRUE(ShowsPicture(picture, window->FirstStoreButton()->pos(), SkinImageId::FirstStoreNormal,
                                 Palette::kWhite));
        // The 36 by 36 close button sits inside the one-pixel frame at the top right corner.
        EXPECT_EQ(window->CloseButton()->geometry(), QRect(600 - 1 - 36, 1, 36, 36));
        EXPECT_TRUE(Filled(picture, QRect(0, 0, 600, 1), Palette::kFrame));
        // Row 564 is the last of the 565 rows, so both frame rows are checked.
        EXPECT_TRUE(Filled(picture, QRect(0, 564, 600, 1), Palette::kFrame));
    }
}

TEST_F(MobilePromotionWndTest, OnlyTheCloseButtonEndsIt)
{
    RecordingPromotionHandler handler;
    auto window = MakePromotion(handler);
    // A close request sent straight to the window must be left unaccepted and must not reach the
    // handler; only the button click below reports the close.
    QCloseEvent request;
    QCoreApplication::sendEvent(window.get(), &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_TRUE(handler.closed.empty());
    QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(handler.closed, std::vector<CMobilePromotionWnd*>{window.get()});
}

class MobilePromotionWithoutPictureTest : public BarePackTest {};

TEST_F(MobilePromotionWithoutPictureTest, SaysImageNotFoundAndKeepsTheStoresInTheWindow)
{
    RecordingPromotionHandler handler;
    auto window = MakePromotion(handler);
    const QImage picture = Picture(*window);
    SaveArtefact(picture, "mobile-promotion-no-picture");
    ASSERT_TRUE(SkinImage(kPromotionPicture).isNull());
    // "Image Not Found!" in the middle, grey on white.
    EXPECT_TRUE(HasColour(picture, Palette::kTextGrey, QRect(150, 262, 300, 40)));
    const QRect stores = window->StoresRect();
    // With no picture the stores sit at the lowest place the first test allows, so their last row
    // is exactly 544.
    EXPECT_EQ(stores.bottom(), 565 - 20 - 1) << "the stores at the bottom";
    // The 10 rows just above the stores must hold no grey, so the notice ends before them.
    EXPECT_FALSE(HasColour(picture, Palette::kTextGrey, QRect(0, stores.top() - 10, 600, 10)))
        << "the text runs into the stores";
    EXPECT_TRUE(ShowsPicture(picture, window->SecondStoreButton()->pos(), SkinImageId::SecondStoreNormal,
                             Palette::kWhite));
}

}  // namespace
}  // namespace DarIdadod::View::Test
