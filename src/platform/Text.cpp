/*
 * Provides ASCII-only case handling, blank trimming, and conversion between UTF-8, UTF-16 code
 * units and little-endian UTF-16 bytes. DecodeUtf8 and AppendUtf8 are the per-code-point steps
 * that Utf8ToUtf16 and Utf16ToUtf8 build on. Malformed input is turned into U+FFFD rather than
 * reported as an error.
 */
#include "platform/Text.h"

#include <algorithm>

namespace DarIdadod::Platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& at, bool& lossless)
{
    // at must be below text.size(); the loop in Utf8ToUtf16 keeps that.
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t point = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        ++at;
        lossless = false;
        return kReplacement;
    }
    // A sequence cut off by the end of the text fails here, before any of its continuation bytes
    // is read.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        lossless = false;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        // Only one byte is consumed on failure, so the bytes after a bad lead are decoded afresh:
        // E2 82 41 yields U+FFFD twice, then 'A'.
        if (!IsContinuation(byte)) {
            ++at;
            lossless = false;
            return kReplacement;
        }
        point = (point << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum), values past U+10FFFF
    // and the surrogate range, none of which is valid UTF-8.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++at;
        lossless = false;
        return kReplacement;
    }
    at += static_cast<std::size_t>(length);
    return point;
}

void AppendUtf8(std::string& out, char32_t point)
{
    // Picks the shortest form by range; U+20AC falls in the three-byte case and becomes E2 82 AC.
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // std::ranges::equal compares lengths too, so texts of different length are never equal.
    return std::ranges::equal(a, b, [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string ToUpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Returns a view into the caller's text, which must outlive it.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string Utf8ToUtf16(std::string_view text, bool* lossless)
{
    bool wellFormed = true;
    std::u16string out;
    // UTF-16 never needs more code units than the UTF-8 text has bytes, so this reserve is enough.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t point = DecodeUtf8(text, at, wellFormed);
        if (point < 0x10000) {
            out += static_cast<char16_t>(point);
        } else {
            // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
            // giving D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    if (lossless)
        *lossless = wellFormed;
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        // A high surrogate is combined only when a low surrogate follows it; any other surrogate,
        // high or low, becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);  // a lone surrogate
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Utf16LeBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        // Low byte first: U+20AC becomes the bytes AC 20.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::u16string FromUtf16LeBytes(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[at])
                                      | (static_cast<unsigned char>(bytes[at + 1]) << 8));
    }
    return text;
}

}  // namespace DarIdadod::Platform
