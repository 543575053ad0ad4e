/*
 * Lower-cases UTF-8 text one code point at a time. ASCII letters are lowered by arithmetic, and
 * other well-formed sequences go through towlower_l in a C.UTF-8 locale made on first use.
 * Malformed bytes are copied unchanged. FoldCase wraps FoldCaseInto, which clears the caller's
 * string and refills it.
 */
#include "platform/CaseFolding.h"

#include "platform/Text.h"

#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace DarIdadod::Platform {

namespace {

// The Unicode case tables of the C library, whatever the process's locale.
locale_t UnicodeLocale()
{
    // Made once; if the locale cannot be created, null is kept and LowerCase returns points
    // unchanged.
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

char32_t LowerCase(char32_t point)
{
    const locale_t locale = UnicodeLocale();
    return locale ? static_cast<char32_t>(::towlower_l(static_cast<wint_t>(point), locale)) : point;
}

}  // namespace

void FoldCaseInto(std::string_view utf8, std::string& folded)
{
    folded.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        const char c = utf8[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            ++at;
            continue;
        }
        bool wellFormed = true;
        const std::size_t start = at;
        const char32_t point = DecodeUtf8(utf8, at, wellFormed);
        // A malformed sequence adds only its lead byte, and the loop resumes wherever DecodeUtf8
        // left `at`.
        if (wellFormed)
            AppendUtf8(folded, LowerCase(point));
        else
            folded += utf8[start];
    }
}

std::string FoldCase(std::string_view utf8)
{
    std::string folded;
    FoldCaseInto(utf8, folded);
    return folded;
}

}  // namespace DarIdadod::Platform
