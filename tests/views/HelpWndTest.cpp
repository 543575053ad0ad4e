// The help view in the content area: its three cards, what each opens, and
// how a card looks normal, hovered and pressed, in English and Korean.

#include "PromptFixture.h"
#include "support/RecordingOpener.h"
#include "support/Waiting.h"
#include "views/framework/Palette.h"
#include "views/info/HelpWnd.h"

#include <QPainter>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace DarIdadod::View::Test {
namespace {

using Card = CHelpWnd::Card;
using DarIdadod::Test::RecordingOpener;
using DarIdadod::Test::WaitUntil;

// Size of the area the view fills.
constexpr QSize kAreaSize{600, 434};
// Card background and description text colours that the pixel checks look for.
const QColor kCardColour(250, 250, 250);
const QColor kDescriptionColour(153, 153, 153);

class HelpWndTest : public PromptTest {
protected:
    // Each test gets a help view filling a shown area; the callback counts tutorial requests, so a
    // test can see that the Tutorial card fired it.
    void SetUp() override
    {
        PromptTest::SetUp();
        area_.resize(kAreaSize);
        view_ = MakeView<CHelpWnd>([this] { ++tutorials_; });
        ASSERT_TRUE(view_->CreateContentView(area_, QString::fromLatin1(CHelpWnd::kWindowName)));
        area_.show();
        view_->show();
    }
    void TearDown() override { view_.reset(); }

    int tutorials_ = 0;
    QWidget area_;
    ViewPtr<CHelpWnd> view_;
};

// The first and last rows of `area` holding a pixel near `colour`; -1 when none.
std::pair<int, int> RowsOf(const QImage& card, const QRect& area, const QColor& colour, int tolerance)
{
    // Scans rows top to bottom and stops each row at its first matching pixel, since one match is
    // enough to count the row. A pixel matches when each channel is within tolerance.
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = card.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(HelpWndTest, CardsStandInARowAndEachOpensWhatItPromises)
{
    // The opener records what each card opens, one line per target, under the given path.
    const RecordingOpener opener(std::filesystem::path(std::getenv("HOME")).string() + "/help-opener");
    const struct {
        Card card;
        const char* name;
        QPoint position;
    } cards[] = {{Card::Usage, "Usage", {20, 20}}, {Card::Tutorial, "Tutorial", {210, 20}},
                 {Card::HomePage, "HomePage", {400, 20}}};
    for (const auto& c : cards) {
        CxSkinButton* button = view_->CardButton(c.card);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(button->geometry(), QRect(c.position, QSize(180, 375))) << c.name;
        EXPECT_TRUE(button->isVisible());
    }

    // The Tutorial card calls the view's callback instead of opening anything.
    QTest::mouseClick(view_->CardButton(Card::Tutorial), Qt::LeftButton);
    EXPECT_EQ(tutorials_, 1);
    EXPECT_EQ(opener.Opened(), "") << "the tutorial card opened an address";

    ASSERT_FALSE(Text(197).isEmpty());
    ASSERT_FALSE(Text(198).isEmpty());
    QTest::mouseClick(view_->CardButton(Card::Usage), Qt::LeftButton);
    // Waits for the first line before clicking the next card, which keeps the two lines in click
    // order.
    ASSERT_TRUE(WaitUntil([&] { return !opener.Opened().empty(); }));
    QTest::mouseClick(view_->CardButton(Card::HomePage), Qt::LeftButton);
    const std::string expected = Text(197).toStdString() + "\n" + Text(198).toStdString() + "\n";
    EXPECT_TRUE(WaitUntil([&] { return opener.Opened() == expected; })) << opener.Opened();
    // Usage and HomePage left the tutorial count at 1.
    EXPECT_EQ(tutorials_, 1);
}

TEST_F(HelpWndTest, CardsShowPictureTitleDescriptionAndArrowInEachLook)
{
    for (const std::string language : {"en", "ko"}) {
        UseLanguage(language);
        // ReloadTexts picks up the language just set, before the picture is saved.
        view_->ReloadTexts();
        SaveArtefact(Picture(*view_), "help-" + language);
        for (const CHelpWnd::CardSpec& spec : CHelpWnd::kCards) {
            SCOPED_TRACE(language + " " + spec.windowName);
            // CardSkin at scale 1.0 gives the three looks as 180 by 375 images.
            const ButtonSkin skin = CHelpWnd::CardSkin(spec, 1.0);
            const struct {
                const char* look;
                QImage image;
                bool framed;
                SkinImageId picture;
                SkinImageId arrow;
            } looks[] = {
                {"normal", skin.normal, false, spec.picture, SkinImageId::HelpArrowNormal},
                {"hover", skin.over, true, spec.picture, SkinImageId::HelpArrowHover},
                {"pressed", skin.down, true, spec.pressedPicture, SkinImageId::HelpArrowPressed},
            };
            // A strip with the three looks side by side, 190 apart, saved for inspection.
            QImage strip(3 * 190, 375, QImage::Format_RGB32);
            strip.fill(Qt::white);
            QPainter stripPainter(&strip);
            for (std::size_t i = 0; i < std::size(looks); ++i) {
                const auto& look = looks[i];
                SCOPED_TRACE(look.look);
                ASSERT_EQ(look.image.size(), QSize(180, 375));
                stripPainter.drawImage(static_cast<int>(i) * 190, 0, look.image);
                const QImage card = look.image.convertToFormat(QImage::Format_RGB32);
                // The left edge at half height, row 187 of 375, is orange when framed and the card
                // colour otherwise.
                const QColor edge = card.pixelColor(0, 187);
                EXPECT_EQ(edge.rgb(), look.framed ? Palette::kOrange.rgb() : kCardColour.rgb()) << "frame";
                EXPECT_TRUE(Filled(card, QRect(4, 4, 172, 60), kCardColour)) << "background above the picture";
                EXPECT_TRUE(ShowsPicture(card, QPoint(42, 70), look.picture, kCardColour));
                EXPECT_TRUE(ShowsPicture(card, QPoint(74, 325 - 32), look.arrow, kCardColour));

                // The title from 16 pixels below the picture, the description
                // below it, both above the arrow and inside the text column.
                const int belowPicture = 70 + 96;
                const int arrowTop = 325 - 32;
                const auto [titleTop, titleBottom] =
                    RowsOf(card, QRect(12, belowPicture, 156, arrowTop - belowPicture), Palette::kTextDark, 12);
                // belowPicture is 70 + 96 = 166, so the title must start at row 182 or lower.
                EXPECT_GE(titleTop, belowPicture + 16);
                ASSERT_GT(titleBottom, 0) << "no title";
                // Searches only below the title's last row, so the description must lie under the
                // title.
                const auto [textTop, textBottom] = RowsOf(
                    card, QRect(12, titleBottom + 1, 156, arrowTop - titleBottom - 1), kDescriptionColour, 12);
                EXPECT_GT(textTop, titleBottom) << "no description under the title";
                // Bands 2..10 and 169..177, on either side of the 12..167 text column, must hold
                // neither text colour.
                const QRect outside[] = {QRect(2, belowPicture, 9, arrowTop - belowPicture),
                                         QRect(169, belowPicture, 9, arrowTop - belowPicture)};
                for (const QRect& margin : outside) {
                    EXPECT_FALSE(HasNearColour(card, Palette::kTextDark, margin, 12)) << "text off its column";
                    EXPECT_FALSE(HasNearColour(card, kDescriptionColour, margin, 12)) << "text off its column";
                }
            }
            stripPainter.end();
            SaveArtefact(strip, "help-card-" + std::string(spec.windowName) + "-" + language);
        }
    }
}

}  // namespace
}  // namespace DarIdadod::View::Test
