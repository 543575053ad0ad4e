/*
 * Checks the bar that promotes the mobile app: where it draws its background, bottom line, app
 * picture, two store buttons and wrapped text, and which addresses its buttons open. The fixture
 * makes one bar 600 by 55 pixels inside a 600 by 400 host widget. The first test grabs the painted
 * bar once, then checks pixels and widget geometry against that one picture. The second test
 * clicks the buttons and reads what the recording opener saw.
 */
#include "views/blocks/MobilePromotionBarWnd.h"

#include "BlockFixture.h"
#include "support/RecordingOpener.h"
#include "support/Waiting.h"
#include "views/framework/AddressLink.h"
#include "views/framework/UiFonts.h"

#include <QFontMetrics>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

namespace DarIdadod::View::Test {
namespace {

using DarIdadod::Test::RecordingOpener;
using DarIdadod::Test::WaitUntil;

// Colours sampled from the grabbed picture: the bar's fill, its one-pixel bottom row, and the
// promotion text.
const QColor kBackground(245, 245, 245);
const QColor kBottomLine(231, 231, 231);
const QColor kTextColour(102, 102, 102);

class MobilePromotionBarWndTest : public BlockTest {
protected:
    MobilePromotionBarWndTest()
    {
        host.resize(600, 400);
        bar->CreateBlock(host, QString::fromLatin1(CMobilePromotionBarWnd::kWindowName), QRect(0, 0, 600, 55));
    }

    QWidget host;
    ViewPtr<CMobilePromotionBarWnd> bar = MakeView<CMobilePromotionBarWnd>();
};

// Button rows 11 to 42 leave 11 pixels above and below inside the 54 rows over the bottom line,
// which is why y is 11. The right button starts at 600 - 16 - 96 = 488 and the left one at 488 - 4
// - 96 = 388.
TEST_F(MobilePromotionBarWndTest, PictureTextAndStoreButtonsSitWhereTheBarPutsThem)
{
    const QImage picture = Picture(*bar);
    SaveArtefact(picture, "mobile-promotion-bar");
    EXPECT_TRUE(Is(picture, 2, 2, kBackground));
    EXPECT_TRUE(Filled(picture, QRect(0, 54, 600, 1), kBottomLine)) << "bottom line";
    EXPECT_TRUE(Is(picture, 2, 53, kBackground));
    EXPECT_TRUE(ShowsPicture(picture, QPoint(16, 16), SkinImageId::PromotionBarApp, kBackground));

    CxSkinButton& first = *bar->FirstStoreButton();
    CxSkinButton& second = *bar->SecondStoreButton();
    EXPECT_EQ(second.objectName(), QStringLiteral("AppStore"));
    EXPECT_EQ(first.objectName(), QStringLiteral("GooglePlay"));
    EXPECT_EQ(second.geometry(), QRect(600 - 16 - 96, 11, 96, 32)) << "16 pixels from the right, centred";
    EXPECT_EQ(first.geometry(), QRect(second.x() - 4 - 96, 11, 96, 32)) << "4 pixels left of the other";
    EXPECT_TRUE(first.text().isEmpty());
    EXPECT_TRUE(second.text().isEmpty());
    EXPECT_TRUE(ShowsPicture(picture, first.pos(), SkinImageId::BarFirstStoreNormal, kBackground));
    EXPECT_TRUE(ShowsPicture(picture, second.pos(), SkinImageId::BarSecondStoreNormal, kBackground));

    // The text wraps inside its column: from the picture's width + 22 to 4
    // pixels before the first button.
    const QRect column(24 + 22, 0, first.x() - 4 - (24 + 22), 54);
    EXPECT_EQ(bar->TextRect().left(), column.left());
    EXPECT_EQ(bar->TextRect().right(), column.right());
    // A 6-pixel strip from x 40 to the column's left edge at 46 must hold no text colour.
    EXPECT_FALSE(HasColour(picture, kTextColour, QRect(40, 0, column.left() - 40, 54))) << "text left of its column";
    EXPECT_FALSE(HasColour(picture, kTextColour, QRect(column.right() + 1, 0, first.x() - column.right() - 1, 54)))
        << "text runs into the buttons";
    // top starts past the last row and bottom before the first, so a bar with no text gives a
    // height of -55 and fails the wrap check.
    int top = 55, bottom = -1;
    for (int y = 0; y < 54; ++y) {
        if (HasColour(picture, kTextColour, QRect(column.left(), y, column.width(), 1))) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    const int lineHeight = QFontMetrics(UiFontPoints(12, false)).height();
    EXPECT_GT(bottom - top + 1, lineHeight) << "the text did not wrap onto a second line";
    // top + bottom equals 54 when the text's middle sits on row 27; a slack of 4 lets that middle
    // be up to 2 rows off.
    EXPECT_LE(std::abs((top + bottom) - 54), 4) << "the text is not centred vertically";
}

TEST_F(MobilePromotionBarWndTest, StoreButtonsOpenTheirAddressesFromThePack)
{
    // Opened() collects each opened address followed by a newline, so the second wait expects both
    // addresses in click order.
    const RecordingOpener opener(std::filesystem::path(std::getenv("HOME")).string() + "/opener");

    bar->FirstStoreButton()->click();
    EXPECT_TRUE(WaitUntil([&] { return opener.Opened() == "https://store.invalid/first\n"; }));
    bar->SecondStoreButton()->click();
    EXPECT_TRUE(WaitUntil([&] {
        return opener.Opened() == "https://store.invalid/first\nhttps://store.invalid/second\n";
    })) << opener.Opened();
    // The home-page address must make OpenAddressOf return false, and by the message start no
    // opener.
    EXPECT_FALSE(OpenAddressOf(Language::UiText::HomePageAddress)) << "an empty address started an opener";
}

}  // namespace
}  // namespace DarIdadod::View::Test
