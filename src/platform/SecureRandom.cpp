/*
 * Draws bytes from OpenSSL's RAND_bytes and builds bounded numbers and hexadecimal text on top of
 * them.
 */
#include "platform/SecureRandom.h"

#include <openssl/rand.h>

#include <limits>
#include <vector>

namespace DarIdadod::Platform {

bool SecureRandomBytes(void* buffer, std::size_t count)
{
    // RAND_bytes takes an int count, so larger requests are refused rather than truncated.
    return count <= static_cast<std::size_t>(std::numeric_limits<int>::max())
        && RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(count)) == 1;
}

bool SecureRandomBelow(std::uint32_t bound, std::uint32_t& number)
{
    if (bound == 0)
        return false;
    // Values at or above the largest multiple of bound would favour small
    // numbers; draw again instead.
    const std::uint32_t limit = std::numeric_limits<std::uint32_t>::max() - std::numeric_limits<std::uint32_t>::max() % bound;
    for (;;) {
        std::uint32_t value = 0;
        if (!SecureRandomBytes(&value, sizeof value))
            return false;
        // With bound 10, limit is 4294967295 - 5 = 4294967290; the six values from there up are
        // drawn again, leaving 429496729 full sets of ten.
        if (value < limit) {
            number = value % bound;
            return true;
        }
    }
}

std::string SecureRandomHex(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    if (!SecureRandomBytes(bytes.data(), bytes.size()))
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (unsigned char byte : bytes) {
        // High nibble first, so byte 0x3c becomes "3c".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

}  // namespace DarIdadod::Platform
