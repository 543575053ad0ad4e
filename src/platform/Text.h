#pragma once

// Text helpers shared by the settings files and the places where text leaves
// the process as UTF-16. Case rules are ASCII-only: every name compared
// without regard to case (INI sections and keys, registry paths, table
// names) is ASCII.

#include <string>
#include <string_view>

namespace DarIdadod::Platform {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

std::string ToUpperAscii(std::string_view text);

// Without blanks (space, tab, line breaks, vertical tab, form feed) at both ends.
std::string_view TrimBlanks(std::string_view text);

// Conversions between UTF-8 and UTF-16. A malformed sequence becomes U+FFFD;
// `lossless`, when given, tells whether the input was well formed.
std::u16string Utf8ToUtf16(std::string_view text, bool* lossless = nullptr);
std::string Utf16ToUtf8(std::u16string_view text);

// Decodes one code point at `at` and advances. A malformed sequence yields
// U+FFFD, consumes one byte (so decoding always makes progress) and clears
// `lossless`.
char32_t DecodeUtf8(std::string_view text, std::size_t& at, bool& lossless);
void AppendUtf8(std::string& out, char32_t point);

// UTF-16 code units as little-endian bytes, and back (an odd last byte is dropped).
std::string Utf16LeBytes(std::u16string_view text);
std::u16string FromUtf16LeBytes(std::string_view bytes);

}  // namespace DarIdadod::Platform
