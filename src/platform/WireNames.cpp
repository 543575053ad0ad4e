/*
 * Maps raw name bytes to valid UTF-8 and back. NameToWire copies ASCII and well-formed sequences
 * unchanged. It rewrites as U+F700 plus the byte each byte of a malformed sequence, and each byte
 * of a character already in the escape range. NameFromWire turns each escape character back into
 * its single byte and copies everything else.
 */
#include "platform/WireNames.h"

#include "platform/Text.h"

namespace DarIdadod::Platform {

namespace {

constexpr char32_t kEscapeBase = 0xF700;
// Only U+F780..U+F7FF are escapes, because ASCII bytes are copied as they are and only bytes
// 0x80..0xFF ever need escaping.
constexpr char32_t kFirstEscape = kEscapeBase + 0x80;
constexpr char32_t kLastEscape = kEscapeBase + 0xFF;

bool IsEscape(char32_t point)
{
    return point >= kFirstEscape && point <= kLastEscape;
}

}  // namespace

std::string NameToWire(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            text += bytes[at++];
            continue;
        }
        const std::size_t start = at;
        bool wellFormed = true;
        const char32_t point = DecodeUtf8(bytes, at, wellFormed);
        if (wellFormed && !IsEscape(point)) {
            text.append(bytes.substr(start, at - start));
            continue;
        }
        // Covers each byte DecodeUtf8 consumed; the lone byte 0xE9, for example, becomes U+F7E9,
        // encoded as EF 9F A9.
        for (std::size_t i = start; i < at; ++i)
            AppendUtf8(text, kEscapeBase + static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

std::string NameFromWire(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            bytes += text[at++];
            continue;
        }
        const std::size_t start = at;
        bool wellFormed = true;
        const char32_t point = DecodeUtf8(text, at, wellFormed);
        if (wellFormed && IsEscape(point))
            bytes += static_cast<char>(point - kEscapeBase);
        else
            bytes.append(text.substr(start, at - start));
    }
    return bytes;
}

std::vector<std::string> NamesFromWire(const std::vector<std::string>& texts)
{
    std::vector<std::string> names;
    names.reserve(texts.size());
    for (const std::string& text : texts)
        names.push_back(NameFromWire(text));
    return names;
}

}  // namespace DarIdadod::Platform
