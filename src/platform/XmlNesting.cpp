#include "platform/XmlNesting.h"

#include <algorithm>
#include <cstddef>

// The count follows the parser's own reading of the text: every construct
// ends exactly where the parser ends it, or the text is refused. Where this
// reading and the parser's could part (a quote the parser may honour, a
// byte it takes as the start of a multi-byte character), the text in
// between must hold no markup, so that no end tag is counted that the
// parser swallows and no start tag is skipped that the parser sees.

namespace DarIdadod::Platform {

namespace {

constexpr std::size_t kRefused = std::string_view::npos;

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The parser takes every byte from 0x7F up as a letter.
bool StartsElementName(unsigned char c)
{
    return IsAsciiLetter(c) || c == '_' || c >= 0x7F;
}

// What the parser passes over between a "=" and its value: white space and
// the byte-order marks it skips in UTF-8 text.
bool SkippedBeforeValue(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c >= 0x80;
}

// How many bytes the parser takes at once when it meets this byte in UTF-8
// text: a lead byte claims its continuation bytes without looking at them.
std::size_t ParserCharacterLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// The bytes a lead byte claims must be letters, digits or non-ASCII (as
// they are in UTF-8 and in the legacy double-byte encodings), so that no
// '<', quote or "-->" passes the parser unseen; and the text must not end
// inside such a character, where the parser would read past its end. The
// walk steps as the parser does: its text always starts after an ASCII
// byte, where both are at the same character boundary.
bool NoMarkupHidesInMultiByteCharacters(std::string_view text)
{
    std::size_t length = 1;
    for (std::size_t at = 0; at < text.size(); at += length) {
        length = ParserCharacterLength(static_cast<unsigned char>(text[at]));
        if (at + length > text.size())
            return false;
        for (std::size_t claimed = at + 1; claimed < at + length; ++claimed) {
            const auto c = static_cast<unsigned char>(text[claimed]);
            if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c < 0x80)
                return false;
        }
    }
    return true;
}

// Inside "<?...?>": the parser reads the XML declaration's values in quotes
// and would carry a value that is still open at the first '>' past it, over
// whatever markup follows. Every quote that can open a value (one after a
// '=') must close before the end.
bool QuotedValuesClose(std::string_view inside)
{
    for (std::size_t at = inside.find('='); at != std::string_view::npos; at = inside.find('=', at + 1)) {
        std::size_t value = at + 1;
        while (value < inside.size() && SkippedBeforeValue(static_cast<unsigned char>(inside[value])))
            ++value;
        if (value == inside.size() || (inside[value] != '"' && inside[value] != '\''))
            continue;
        if (inside.find(inside[value], value + 1) == std::string_view::npos)
            return false;
    }
    return true;
}

class NestingWalk {
public:
    NestingWalk(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    bool WithinLimit()
    {
        for (std::size_t at = text_.find('<'); at != std::string_view::npos; at = text_.find('<', at)) {
            at = Step(at);
            if (at == kRefused)
                return false;
        }
        return true;
    }

private:
    // Reads the markup that starts at `at` and returns where the text goes
    // on after it; kRefused ends the walk.
    std::size_t Step(std::size_t at)
    {
        const std::string_view markup = text_.substr(at);
        if (markup.starts_with("<!--"))
            return SkipPast("-->", at + 4);
        if (markup.starts_with("<![CDATA["))
            return SkipPast("]]>", at + 9);
        if (markup.starts_with("<!"))
            return SkipDeclaration(at);
        if (markup.starts_with("<?"))
            return SkipProcessingInstruction(at);
        if (markup.starts_with("</")) {
            // A stray end tag outside every element closes nothing for the
            // parser either.
            depth_ = std::max(depth_ - 1, 0);
            return SkipPast(">", at + 2);
        }
        if (markup.size() > 1 && StartsElementName(static_cast<unsigned char>(markup[1])))
            return ReadStartTag(at);
        return kRefused;  // a '<' that starts no markup
    }

    std::size_t SkipPast(std::string_view terminator, std::size_t from) const
    {
        const std::size_t found = text_.find(terminator, from);
        return found == std::string_view::npos ? kRefused : found + terminator.size();
    }

    // "<!DOCTYPE ...>" and the like end, for the parser, at their first
    // '>'. One with a '<' inside (an internal subset) is refused: no answer
    // or reply has one, and the parser would read its inner declarations
    // as markup of their own.
    std::size_t SkipDeclaration(std::size_t at) const
    {
        const std::size_t end = text_.find('>', at + 2);
        if (end == std::string_view::npos || text_.substr(at + 2, end - at - 2).find('<') != std::string_view::npos)
            return kRefused;
        return end + 1;
    }

    // "<?...?>" ends, for the parser, at its first '>' as well; it must be
    // the one of "?>", and nothing inside may look like markup.
    std::size_t SkipProcessingInstruction(std::size_t at) const
    {
        const std::size_t end = text_.find('>', at + 2);
        if (end == std::string_view::npos || end < at + 3 || text_[end - 1] != '?')
            return kRefused;
        const std::string_view inside = text_.substr(at + 2, end - 1 - (at + 2));
        if (inside.find('<') != std::string_view::npos || !QuotedValuesClose(inside))
            return kRefused;
        return end + 1;
    }

    // A start tag ends at the first '>' outside quotes; "/>" opens no
    // level. A '<' inside (never valid there) is refused, so that a parser
    // ending the tag at another '>' finds no markup in between.
    std::size_t ReadStartTag(std::size_t at)
    {
        char quote = 0;
        for (std::size_t i = at + 1; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '<')
                return kRefused;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                const bool selfClosing = text_[i - 1] == '/';
                if (!selfClosing && ++depth_ > maxDepth_)
                    return kRefused;
                return i + 1;
            }
        }
        return kRefused;
    }

    std::string_view text_;
    int maxDepth_;
    int depth_ = 0;
};

}  // namespace

bool XmlNestingWithinLimit(std::string_view text, int maxDepth)
{
    return NoMarkupHidesInMultiByteCharacters(text) && NestingWalk(text, maxDepth).WithinLimit();
}

}  // namespace DarIdadod::Platform
