#include "platform/WireNames.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

namespace DarIdadod::Platform {
namespace {

bool IsUtf8(const std::string& text)
{
    bool wellFormed = false;
    Utf8ToUtf16(text, &wellFormed);
    return wellFormed;
}

TEST(WireNamesTest, AnyBytesBecomeValidUtf8AndComeBackUnchanged)
{
    struct Case {
        std::string bytes;
        std::string wire;
    };
    const Case cases[] = {
        {"/home/u/Videos/clip.mp4", "/home/u/Videos/clip.mp4"},
        {"\xed\x9c\xb4\xea\xb0\x80.mp4", "\xed\x9c\xb4\xea\xb0\x80.mp4"},  // valid UTF-8 travels as it is
        {"a\xff" "b", "a\xef\x9f\xbf" "b"},                                // U+F7FF
        {"\xc3(", "\xef\x9f\x83("},                                        // a cut sequence
        {"\xed\xa0\x80", "\xef\x9f\xad\xef\x9e\xa0\xef\x9e\x80"},          // an encoded surrogate
        {"\xef\x9f\xbf", "\xef\x9f\xaf\xef\x9e\x9f\xef\x9e\xbf"},          // a real U+F7FF is escaped too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameToWire(c.bytes), c.wire);
        EXPECT_TRUE(IsUtf8(NameToWire(c.bytes)));
        EXPECT_EQ(NameFromWire(NameToWire(c.bytes)), c.bytes);
    }
    std::string every;
    for (int byte = 1; byte < 256; ++byte)
        every += static_cast<char>(byte);
    EXPECT_TRUE(IsUtf8(NameToWire(every)));
    EXPECT_EQ(NameFromWire(NameToWire(every)), every);
}

}  // namespace
}  // namespace DarIdadod::Platform
