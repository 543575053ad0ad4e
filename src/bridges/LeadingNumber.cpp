/*
 * Reads the leading integer of a text. SkipBlanksAndSign drops whitespace and at most one sign,
 * and LeadingInt64 accumulates digits up to the first non-digit, saturating instead of
 * overflowing. LeadingInt narrows that result to int by clamping.
 */
#include "bridges/LeadingNumber.h"

#include <algorithm>
#include <limits>

namespace DarIdadod::AppController {

namespace {

// The text after leading blanks and the sign, and whether it was negative.
std::string_view SkipBlanksAndSign(std::string_view text, bool& negative)
{
    std::size_t i = 0;
    // Blanks are the space and the characters '\t' through '\r'. Only one sign is taken, so "+-5"
    // reads as 0.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return text.substr(i);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::int64_t LeadingInt64(std::string_view text)
{
    bool negative = false;
    const std::string_view digits = SkipBlanksAndSign(text, negative);
    // Accumulated towards the negative side, which holds one more value.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            break;
        const int digit = c - '0';
        // The integer division truncates toward zero, which makes this test exact. With value
        // -922337203685477580, digit 8 lands exactly on the minimum, while digit 9 fails the test
        // and saturates.
        if (value < (kMin + digit) / 10) {
            value = kMin;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so "9223372036854775808" and larger give the
    // maximum instead.
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

int LeadingInt(std::string_view text)
{
    const std::int64_t value = LeadingInt64(text);
    // "3000000000" becomes 2147483647, and "-3000000000" becomes the int minimum.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool StartsWithNumber(std::string_view text)
{
    bool negative = false;
    const std::string_view digits = SkipBlanksAndSign(text, negative);
    // "  -7" is true, while "-" and "" are false.
    return !digits.empty() && IsDigit(digits.front());
}

}  // namespace DarIdadod::AppController
