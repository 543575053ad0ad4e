/*
 * Checks the colour markup reader and the pictures drawn from it. ParseColorMarkup turns a markup
 * string into lines of coloured runs, and the table pins its rules: which colour values are read,
 * which fall back to black, how a run keeps the colour before it, and how <ln>, other tags and
 * stray text are handled. FormatMarkupColour must write colours in the form the reader accepts.
 * MakeColorMarkupBitmap is checked for its size, its white background, centred lines and runs
 * placed left to right, which needs a widgets application.
 */
#include "views/framework/ColorMarkup.h"

#include "WidgetTestSupport.h"
#include "views/framework/UiFonts.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <ostream>
#include <string>
#include <vector>

namespace DarIdadod::View {

namespace Support = DarIdadod::Test;

// Lets gtest print a run as its colour name and quoted text when a comparison fails; it sits in
// the namespace of _ColorFormItem, outside the unnamed namespace, so argument-dependent lookup
// finds it.
void PrintTo(const _ColorFormItem& item, std::ostream* out)
{
    *out << "{" << Support::ColourName(item.colour) << " \"" << item.text << "\"}";
}

namespace {

// Expected colours as opaque QRgb values, so parsed colours must carry full alpha to compare
// equal.
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kOrange = 0xffff7701;
constexpr QRgb kBlue = 0xff336699;

// One table row: a label shown by SCOPED_TRACE, the markup fed to the parser, and the expected
// lines, each a vector of {colour, text} runs.
struct ParseCase {
    const char* label;
    const char* markup;
    std::vector<ColorFormLine> lines;
};

TEST(ColorMarkupTest, ParsesRunsAndLines)
{
    // Read together, the rows fix the colour rule: only a lowercase 0x followed by exactly six hex
    // digits, quoted or not, gives a colour; anything else sets black for that run and the runs
    // after it. For example, 0xff7701 has six digits and gives kOrange, while 0xff77011 has seven
    // and gives black.
    const ParseCase cases[] = {
        {"two coloured lines", "<text color='0xff7701'>Type<ln><text color='0x336699'>the key",
         {{{kOrange, "Type"}}, {{kBlue, "the key"}}}},
        {"runs of one line", "<text color='0xff7701'>Type <text color='0x336699'>the key",
         {{{kOrange, "Type "}, {kBlue, "the key"}}}},
        {"colour without quotes", "<text color=0xff7701>a", {{{kOrange, "a"}}}},
        {"colour digits in capitals", "<text color='0xFF7701'>a", {{{kOrange, "a"}}}},
        {"colour among other attributes", "<text size=3 color='0x336699' x=1>a", {{{kBlue, "a"}}}},
        {"too short a colour is black", "<text color='0xfff'>a", {{{kBlack, "a"}}}},
        {"too long a colour is black", "<text color='0xff77011'>a", {{{kBlack, "a"}}}},
        {"no 0x is black", "<text color='00ff7701'>a", {{{kBlack, "a"}}}},
        {"a capital X is black", "<text color='0Xff7701'>a", {{{kBlack, "a"}}}},
        {"a colour name is black", "<text color='orange'>a", {{{kBlack, "a"}}}},
        {"non-hex digits are black", "<text color='0xgg7701'>a", {{{kBlack, "a"}}}},
        {"the first run without a colour is black", "<text>a", {{{kBlack, "a"}}}},
        {"a run without a colour keeps the one before", "<text color='0xff0000'>a<ln><text>b",
         {{{kRed, "a"}}, {{kRed, "b"}}}},
        {"a bad colour is black for the runs after it too", "<text color='0xff0000'>a<text color='x'>b<text>c",
         {{{kRed, "a"}, {kBlack, "b"}, {kBlack, "c"}}}},
        {"an empty run adds nothing but sets the colour", "<text color='0xff0000'><text>a", {{{kRed, "a"}}}},
        {"a leading ln makes no empty line", "<ln><text>a", {{{kBlack, "a"}}}},
        {"two ln in a row make one break", "<text>a<ln><ln><text>b", {{{kBlack, "a"}}, {{kBlack, "b"}}}},
        {"a trailing ln adds nothing", "<text>a<ln>", {{{kBlack, "a"}}}},
        {"other tags are skipped with their text", "<b>bold<text>a<i>italic", {{{kBlack, "a"}}}},
        {"text before the first tag is no run", "lead<text>a", {{{kBlack, "a"}}}},
        {"an unfinished tag ends the text", "<text>a<text color='0xff0000'", {{{kBlack, "a"}}}},
        {"a tag name is the whole first word", "<textual>a<text>b", {{{kBlack, "b"}}}},
        {"no text tag", "<b>x<ln>y", {}},
        {"plain text", "just words", {}},
        {"empty", "", {}},
        {"Korean runs", "<text color='0x336699'>휴대폰에서<ln><text>입력하세요",
         {{{kBlue, "휴대폰에서"}}, {{kBlue, "입력하세요"}}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Comparing whole vectors checks run order and line breaks, and that no empty run or empty
        // line is added.
        EXPECT_EQ(ParseColorMarkup(c.markup), c.lines);
    }
}

TEST(ColorMarkupTest, FormatsColoursAsTheMarkupReadsThem)
{
    // Three equal kMarkupGrey components come out as 0x666666, and 255,119,1 as 0xff7701:
    // lowercase, six digits, the form the parser reads.
    EXPECT_EQ(FormatMarkupColour(kMarkupGrey, kMarkupGrey, kMarkupGrey), "0x666666");
    EXPECT_EQ(FormatMarkupColour(255, 119, 1), "0xff7701");
    // Round trip: a colour written by FormatMarkupColour must parse back to the same qRgb.
    const std::string markup = "<text color='" + FormatMarkupColour(52, 115, 172) + "'>a";
    EXPECT_EQ(ParseColorMarkup(markup), (std::vector<ColorFormLine>{{{qRgb(52, 115, 172), "a"}}}));
}

class ColorMarkupPictureTest : public ::testing::Test {
protected:
    // Fonts and painting need a widgets application, made once before any test of the suite runs.
    static void SetUpTestSuite() { Support::EnsureWidgetsApplication(); }
};

TEST_F(ColorMarkupPictureTest, NoRunGivesNoPicture)
{
    const QFont font = UiFont(16, false);
    // None of these markups yields a run: an <ln> with skipped text, a coloured but empty run, and
    // the empty string.
    EXPECT_TRUE(MakeColorMarkupBitmap("<ln><b>bold", font).isNull());
    EXPECT_TRUE(MakeColorMarkupBitmap("<text color='0xff0000'><ln>", font).isNull());
    EXPECT_TRUE(MakeColorMarkupBitmap("", font).isNull());
}

TEST_F(ColorMarkupPictureTest, LinesAreCentredInTheWidestLineOnWhite)
{
    const QFont font = UiFont(PointsToPixels(17), true);
    const QFontMetrics metrics(font);
    const std::string markup = "<text color='0xff0000'>Wide first line<ln><text color='0x0000ff'>II";
    const QImage picture = MakeColorMarkupBitmap(markup, font);
    Support::SaveArtefact(picture, "color_markup");
    ASSERT_FALSE(picture.isNull());

    // As wide as the wider line, "Wide first line", and one font height tall per line.
    EXPECT_EQ(picture.width(), metrics.horizontalAdvance(QStringLiteral("Wide first line")));
    EXPECT_EQ(picture.height(), 2 * metrics.height());
    // The bottom-left pixel lies to the left of the centred short line, where no text is drawn.
    EXPECT_EQ(picture.pixel(0, picture.height() - 1), qRgb(255, 255, 255)) << "the background is white";

    const QRect red = Support::BoundsOfColour(picture, Qt::red);
    const QRect blue = Support::BoundsOfColour(picture, Qt::blue);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_LT(red.bottom(), metrics.height()) << "the first line is on top";
    EXPECT_GE(blue.top(), metrics.height()) << "the second line is below it";
    EXPECT_NEAR(blue.center().x(), picture.width() / 2, 3) << "the short line is centred";
}

TEST_F(ColorMarkupPictureTest, RunsOfALineFollowEachOtherInTheirColours)
{
    const QFont font = UiFont(PointsToPixels(13), true);
    const QImage picture = MakeColorMarkupBitmap("<text color='0xff0000'>HHH<text color='0x0000ff'>HHH", font);
    ASSERT_FALSE(picture.isNull());
    const QRect red = Support::BoundsOfColour(picture, Qt::red);
    const QRect blue = Support::BoundsOfColour(picture, Qt::blue);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    // Every red pixel lies left of every blue one, so the second run follows the first on the same
    // line.
    EXPECT_LT(red.right(), blue.left());
}

}  // namespace
}  // namespace DarIdadod::View
