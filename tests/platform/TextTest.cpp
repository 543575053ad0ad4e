#include "platform/Text.h"

#include <gtest/gtest.h>

namespace DarIdadod::Platform {
namespace {

TEST(TextTest, Utf8AndUtf16RoundTripAndMalformedInputIsReplaced)
{
    struct Case {
        const char* label;
        std::string utf8;
        std::u16string utf16;
        bool lossless;
    };
    const Case cases[] = {
        {"ascii", "abc", u"abc", true},
        {"korean", "\xED\x95\x9C\xEA\xB8\x80", u"\uD55C\uAE00", true},
        {"outside the basic plane", "\xF0\x9F\x8E\xB5", u"\U0001F3B5", true},
        {"stray continuation", "a\x80z", u"a\uFFFDz", false},
        {"cut short", "a\xE2\x82", u"a\uFFFD\uFFFD", false},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    };
    for (const Case& c : cases) {
        bool lossless = !c.lossless;
        EXPECT_EQ(Utf8ToUtf16(c.utf8, &lossless), c.utf16) << c.label;
        EXPECT_EQ(lossless, c.lossless) << c.label;
        if (c.lossless) {
            EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.label;
        }
    }
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx") << "a lone surrogate";
}

TEST(TextTest, Utf16LeBytesAreLittleEndianCodeUnits)
{
    EXPECT_EQ(Utf16LeBytes(u"A\uAC00"), std::string("A\0\x00\xAC", 4));
    EXPECT_EQ(FromUtf16LeBytes(std::string("A\0\x00\xAC\x42", 5)), u"A\uAC00") << "odd last byte dropped";
}

TEST(TextTest, CaseAndBlanks)
{
    EXPECT_TRUE(EqualsIgnoringCase("InitSetting", "INITSETTING"));
    EXPECT_FALSE(EqualsIgnoringCase("InitSetting", "InitSettings"));
    EXPECT_EQ(ToUpperAscii("4f2a-\xC3\xA9z"), "4F2A-\xC3\xA9Z");
    EXPECT_EQ(TrimBlanks(" \t\r\nvalue x\v\f "), "value x");
}

}  // namespace
}  // namespace DarIdadod::Platform
