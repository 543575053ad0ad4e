/*
 * Covers the drawing helpers the views share: point-to-pixel conversion, the font cache, the
 * fallback when no language is set, and text bitmaps. CUiFonts asks its face provider once, caches
 * fonts under a height-and-weight key, and only picks up a new face after Clear. The bitmap tests
 * check how wide MakeTextBitmap makes its picture, that text is centred, and that rounded corners
 * are see-through.
 */
#include "views/framework/TextBitmap.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <string>

namespace DarIdadod::View {

namespace Support = DarIdadod::Test;
namespace {

class DrawingServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Support::EnsureWidgetsApplication(); }
};

TEST_F(DrawingServicesTest, PointsBecomePixelsAtNinetySixPerInch)
{
    const struct {
        int points;
        int pixels;
    } cases[] = {{9, 12}, {10, 13}, {12, 16}, {13, 17}, {16, 21}, {17, 22}, {21, 28}, {24, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(PointsToPixels(c.points), c.pixels) << c.points << " points";
    }
}

TEST_F(DrawingServicesTest, FontCacheKeysByHeightAndWeightUntilCleared)
{
    // A key is the height followed by b for bold or n for normal.
    EXPECT_EQ(CUiFonts::Key(16, true), "16b");
    EXPECT_EQ(CUiFonts::Key(9, false), "9n");

    std::string face = "Face One";
    int asked = 0;
    // The provider reads face by reference and counts its calls, so the test sees both a changed
    // face and each new lookup.
    CUiFonts fonts([&] {
        ++asked;
        return face;
    });
    const QFont bold = fonts.Font(16, true);
    const QFont normal = fonts.Font(16, false);
    EXPECT_EQ(bold.family(), QStringLiteral("Face One"));
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(normal.weight(), QFont::Normal);
    EXPECT_FALSE(bold.italic() || bold.underline() || bold.strikeOut());
    EXPECT_TRUE(fonts.Contains("16b") && fonts.Contains("16n"));
    EXPECT_EQ(fonts.Count(), 2u);

    // A new pack's face reaches the fonts only through a clear.
    face = "Face Two";
    EXPECT_EQ(fonts.Font(16, true).family(), QStringLiteral("Face One"));
    EXPECT_EQ(asked, 1) << "the face name is looked up once per clear";
    // After Clear the count drops to 0, and the next Font call asks the provider again and gets
    // the new face.
    fonts.Clear();
    EXPECT_EQ(fonts.Count(), 0u);
    EXPECT_EQ(fonts.Font(16, true).family(), QStringLiteral("Face Two"));
    EXPECT_EQ(asked, 2);
}

TEST_F(DrawingServicesTest, FontsFitTheirCellHeight)
{
    // The English and the Korean pack's faces.
    for (const char* face : {CViewLanguage::kDefaultFaceName, "NanumGothic"}) {
        SCOPED_TRACE(face);
        CUiFonts fonts([face] { return std::string(face); });
        for (const int height : {12, 16, 17, 22, 28}) {
            for (const bool bold : {false, true}) {
                const QFontMetrics metrics(fonts.Font(height, bold));
                // A font built for a pixel height must measure no taller than that height and at
                // most 2 pixels shorter.
                EXPECT_LE(metrics.height(), height) << CUiFonts::Key(height, bold) << " does not fit its line";
                EXPECT_GE(metrics.height(), height - 2) << CUiFonts::Key(height, bold) << " is needlessly small";
            }
        }
        // A fitted, rounded bitmap mixing Korean and Latin text is saved for each face, to be
        // looked at by eye.
        TextBitmapSpec spec{QColor(255, 119, 1), Qt::white, fonts.Font(PointsToPixels(13), true),
                            QStringLiteral("페어링 키 요청 Request"), 160, 40, true, 5, 2};
        Support::SaveArtefact(MakeTextBitmap(spec), std::string("text_bitmap_") + face);
    }
}

TEST_F(DrawingServicesTest, WithoutALanguageTheViewsGetTheDefaultFaceAndNoTexts)
{
    // Set is static, so this clears a language that any earlier test may have set.
    CViewLanguage::Set(nullptr);
    EXPECT_EQ(CViewLanguage::FaceName(), CViewLanguage::kDefaultFaceName);
    EXPECT_TRUE(CViewLanguage::Text(Language::UiText::TabPairing).isEmpty());
}

TEST_F(DrawingServicesTest, TextBitmapGrowsToItsTextOnlyWhenAskedTo)
{
    const QFont font = UiFont(PointsToPixels(13), true);
    const QString text = QStringLiteral("Request pairing key");
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    const struct {
        const char* label;
        int width;
        bool fit;
        int expected;
    } cases[] = {
        {"narrow, fitted", 40, true, textWidth + 10},
        {"narrow, not fitted", 40, false, 40},
        {"wide enough, fitted", textWidth + 40, true, textWidth + 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TextBitmapSpec spec{QColor(255, 119, 1), Qt::white, font, text, c.width, 40, c.fit, 5};
        EXPECT_EQ(TextBitmapWidth(spec), c.expected);
        const QImage picture = MakeTextBitmap(spec);
        EXPECT_EQ(picture.size(), QSize(c.expected, 40));
    }
}

TEST_F(DrawingServicesTest, TextBitmapCentresItsTextOverTheBackground)
{
    const QFont font = UiFont(PointsToPixels(13), true);
    TextBitmapSpec spec{QColor(255, 119, 1), Qt::white, font, QStringLiteral("OK"), 110, 40};
    // Converted to ARGB32 so that pixel() carries the alpha the rounded-corner check reads.
    const QImage square = MakeTextBitmap(spec).convertToFormat(QImage::Format_ARGB32);
    spec.cornerRadius = 2;
    const QImage rounded = MakeTextBitmap(spec).convertToFormat(QImage::Format_ARGB32);
    Support::SaveArtefact(rounded, "text_bitmap_rounded");

    EXPECT_EQ(square.pixel(0, 0), qRgb(255, 119, 1));
    EXPECT_LT(qAlpha(rounded.pixel(0, 0)), 128) << "a rounded corner shows what is behind the button";
    // 4,20 is on the left edge halfway down, clear of the rounded corner, so it stays plain
    // orange.
    EXPECT_EQ(rounded.pixel(4, 20), qRgb(255, 119, 1));
    const QRect text = Support::BoundsOfColour(square, Qt::white);
    ASSERT_FALSE(text.isEmpty());
    // The white text's bounds centre near 55,20, the middle of the 110 by 40 bitmap.
    EXPECT_NEAR(text.center().x(), 55, 2);
    EXPECT_NEAR(text.center().y(), 20, 3);
}

}  // namespace
}  // namespace DarIdadod::View
