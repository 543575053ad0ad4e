#include "platform/CaseFolding.h"

#include <gtest/gtest.h>

namespace DarIdadod::Platform {
namespace {

TEST(CaseFoldingTest, LowersEveryAlphabetAndKeepsMalformedBytes)
{
    struct Case {
        std::string text;
        std::string folded;
    };
    const Case cases[] = {
        {"Holiday CLIP.MP4", "holiday clip.mp4"},
        {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"},                  // ÉTÉ -> été
        {"\xd0\x9c\xd0\xba", "\xd0\xbc\xd0\xba"},                    // Мк -> мк
        {"\xed\x9c\xb4\xea\xb0\x80", "\xed\x9c\xb4\xea\xb0\x80"},    // Korean has no case
        {"A\xff\xc3(B", "a\xff\xc3(b"},                              // not UTF-8: bytes stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
}

}  // namespace
}  // namespace DarIdadod::Platform
