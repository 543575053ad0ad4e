/*
 * Checks the version text helpers. NormalizeVersion joins comma-separated pieces with dots, drops
 * blank pieces, and keeps at most maxParts pieces when that is nonzero. It fails on empty text.
 * CompareVersions ranks two dotted versions piece by piece as numbers and returns -1, 0 or 1, or
 * -100 when either side is empty.
 */
#include "bridges/VersionText.h"

#include <gtest/gtest.h>

namespace DarIdadod::AppController {
namespace {

TEST(VersionTextTest, NormalizeJoinsCommaPiecesWithDots)
{
    struct Case {
        const char* text;
        int maxParts;
        const char* expected;
    };
    const Case cases[] = {
        {"2, 3, 5, 5258", 0, "2.3.5.5258"}, {"2, 3, 5, 5258", 3, "2.3.5"}, {"2.3.5.5258", 3, "2.3.5.5258"},
        {" 2 ,, 3 , ", 0, "2.3"},          {"2, 2, 0, 7", 3, "2.2.0"},
    };
    for (const Case& c : cases) {
        std::string normalized;
        EXPECT_TRUE(NormalizeVersion(c.text, normalized, c.maxParts)) << c.text;
        EXPECT_EQ(normalized, c.expected) << c.text;
    }
    std::string untouched;
    EXPECT_FALSE(NormalizeVersion("", untouched));
}

TEST(VersionTextTest, CompareRanksPieceByPiece)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Pieces compare as numbers, so 1.10 outranks 1.9. A piece that is not a number counts as 0,
    // so x.1 equals 0.1.
    const Case cases[] = {
        {"1.1", "1.1", 0},   {"1.6", "1.1", 1},          {"1.0", "1.1", -1},   {"2.0", "1.1", 1},
        {"", "2.2.0.0", -100}, {"2.2.0.0", "", -100},    {"2.3.5.5258", "2.3.5.5258", 0},
        {"2.3.4.9999", "2.3.5.5258", -1}, {"1.10", "1.9", 1}, {"x.1", "0.1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
}

}  // namespace
}  // namespace DarIdadod::AppController
