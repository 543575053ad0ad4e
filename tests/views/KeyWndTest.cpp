/*
 * Checks the key display block, which shows up to four characters of its key text as skin
 * pictures. Each drawn character has a white gap and an orange bar beneath it, and any cell
 * without a character is plain white. A single CKeyWnd is built once per test and reused for every
 * case, so each SetKeyText has to replace the whole previous drawing rather than add to it. Each
 * case also checks the accessible name and the size of the rendered picture, and a separate test
 * checks the starting text.
 */
#include "views/blocks/KeyWnd.h"

#include "BlockFixture.h"

#include <QWidget>

#include <vector>

namespace DarIdadod::View::Test {
namespace {

const QColor kOrange(255, 119, 1);
const QColor kWhite(255, 255, 255);

class KeyWndTest : public BlockTest {
protected:
    KeyWndTest()
    {
        // The host gets exactly the block's size, so the rendered picture and the four cells
        // measured below start at the host's origin.
        host.resize(CKeyWnd::kSize);
        key->CreateBlock(host, QStringLiteral("DarIdadodKeyWnd"), QRect(QPoint(0, 0), CKeyWnd::kSize));
    }

    QWidget host;
    ViewPtr<CKeyWnd> key = MakeView<CKeyWnd>();
};

TEST_F(KeyWndTest, DrawsUpToFourCharactersEachUnderlinedAndLeavesTheOtherCellsEmpty)
{
    struct Case {
        const char* text;
        std::vector<SkinImageId> pictures;
        const char* artefact;
    };
    // Cases cover four stars, fewer digits, a character that is neither digit nor star (KeyOther),
    // a fifth character that is dropped ("73581" draws 7, 3, 5, 8) and an empty text that leaves
    // every cell white.
    const std::vector<Case> cases{
        {"****", {SkinImageId::KeyStar, SkinImageId::KeyStar, SkinImageId::KeyStar, SkinImageId::KeyStar},
         "key-display-stars"},
        {"12", {SkinImageId::KeyDigit1, SkinImageId::KeyDigit2}, "key-display-12"},
        {"-", {SkinImageId::KeyOther}, nullptr},
        {"09a", {SkinImageId::KeyDigit0, SkinImageId::KeyDigit9, SkinImageId::KeyOther}, nullptr},
        {"73581", {SkinImageId::KeyDigit7, SkinImageId::KeyDigit3, SkinImageId::KeyDigit5, SkinImageId::KeyDigit8},
         nullptr},
        {"", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key text \"") + c.text + "\"");
        key->SetKeyText(QString::fromLatin1(c.text));
        // The accessible name is the text cut to four characters, so "73581" gives "7358" and ""
        // stays empty.
        EXPECT_EQ(key->accessibleName(), QString::fromLatin1(c.text).left(4));
        const QImage picture = Picture(*key);
        ASSERT_EQ(picture.size(), CKeyWnd::kSize);
        if (c.artefact != nullptr)
            SaveArtefact(picture, c.artefact);

        for (int cell = 0; cell < 4; ++cell) {
            SCOPED_TRACE("cell " + std::to_string(cell));
            const int left = cell * CKeyWnd::kCellWidth;
            // Each cell is 110 rows high: the picture from row 0, a white gap at rows 94 to 103,
            // and the bar at rows 104 to 109. The width is clamped so a last cell narrower than
            // kCellWidth is not read past the picture's edge.
            const QRect whole(left, 0, std::min(CKeyWnd::kCellWidth, CKeyWnd::kSize.width() - left), 110);
            if (cell >= static_cast<int>(c.pictures.size())) {
                EXPECT_TRUE(Filled(picture, whole, kWhite)) << "an empty cell is not plain white";
                continue;
            }
            EXPECT_TRUE(ShowsPicture(picture, QPoint(left, 0), c.pictures[cell], kWhite));
            EXPECT_TRUE(Filled(picture, QRect(left, 94, whole.width(), 10), kWhite)) << "between picture and bar";
            // The bar is 90 pixels wide from the cell's left edge, the same width as the character
            // column; everything right of it stays white.
            EXPECT_TRUE(Filled(picture, QRect(left, 104, 90, 6), kOrange)) << "the bar under a drawn character";
            EXPECT_TRUE(Filled(picture, QRect(left + 90, 0, whole.width() - 90, 110), kWhite)) << "right of a character";
        }
    }
}

TEST_F(KeyWndTest, StartsWithFourStars)
{
    EXPECT_EQ(key->KeyText(), QStringLiteral("****"));
}

}  // namespace
}  // namespace DarIdadod::View::Test
