/*
 * Builds the UTF-16 XML action elements that the audio player parses, and shapes tab names for its
 * quoted command line. Every text from the phone goes through XmlAttributeValue before being
 * converted from UTF-8, and numbers are formatted with std::to_string.
 */
#include "bridges/AudioActions.h"

#include "bridges/LeadingNumber.h"
#include "bridges/PlayerChannel.h"
#include "platform/Text.h"


namespace DarIdadod::AppController {

using Platform::Utf8ToUtf16;

namespace {

std::u16string Number(int value)
{
    return Utf8ToUtf16(std::to_string(value));
}

std::u16string Attribute(std::string_view text)
{
    return Utf8ToUtf16(XmlAttributeValue(text));
}

}  // namespace

int IntegerOf(std::string_view text)
{
    return LeadingInt(text);
}

std::string XmlAttributeValue(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Each of the five XML special characters becomes its entity, so "a<b" yields "a&lt;b". All
    // other bytes, including multi-byte UTF-8, pass through unchanged.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string QuotableTabName(std::string_view name)
{
    std::string quotable;
    for (const char c : name) {
        if (c != '"')
            quotable += c;
    }
    // Counts the trailing backslashes and appends as many again. For the four characters a, b,
    // backslash, backslash: kept is 1 and trailing is 4 - 2 = 2, so the result ends in four
    // backslashes. A name made only of backslashes has kept == npos, so its whole length is
    // doubled.
    const std::size_t kept = quotable.find_last_not_of('\\');
    const std::size_t trailing = quotable.size() - (kept == std::string::npos ? 0 : kept + 1);
    return quotable + std::string(trailing, '\\');
}

std::u16string AddPlayItemElement(std::string_view tabIndices, const std::vector<std::string>& paths)
{
    // tabIndices is escaped as a single attribute value. The paths are formatted by
    // MakePathElement and appended in the order given.
    std::u16string element = u"<action command=\"add_playitem\" tab_indices=\"" + Attribute(tabIndices)
                             + u"\"><file_list>";
    for (const std::string& path : paths)
        element += Utf8ToUtf16(MakePathElement("file_path", path));
    return element + u"</file_list></action>";
}

std::u16string RemovePlayItemElement(int tabIndex, int listIndex)
{
    return u"<action command=\"remove_playitem\" tab_index=\"" + Number(tabIndex) + u"\" list_index=\""
           + Number(listIndex) + u"\" list_to_index=\"" + Number(listIndex) + u"\"/>";
}

std::u16string MovePlayItemElement(int tabIndex, int listIndex, int listToIndex)
{
    return u"<action command=\"move_playitem\" tab_index=\"" + Number(tabIndex) + u"\" list_index=\""
           + Number(listIndex) + u"\" list_to_index=\"" + Number(listToIndex) + u"\"/>";
}

std::u16string RemoveTabElement(int tabIndex)
{
    return u"<action command=\"remove_tab\" tab_index=\"" + Number(tabIndex) + u"\"/>";
}

std::u16string RenameTabElement(int tabIndex, std::string_view name)
{
    return u"<action command=\"rename_tab\" tab_index=\"" + Number(tabIndex) + u"\" name=\"" + Attribute(name)
           + u"\"/>";
}

std::u16string SetEqPresetElement(int index, std::string_view name)
{
    return u"<action command=\"set_eq_preset\" index=\"" + Number(index) + u"\" name=\"" + Attribute(name) + u"\"/>";
}

std::u16string SetPlayRateElement(std::string_view rate)
{
    return u"<action command=\"set_play_rate\" value=\"" + Attribute(rate) + u"\"/>";
}

std::u16string AbRepeatElement(std::string_view type, int position)
{
    // The position is written as a plain decimal, so which points ever reach the player is decided
    // entirely by the caller.
    return u"<action command=\"AB_repeat\" type=\"" + Attribute(type) + u"\" pos=\"" + Number(position) + u"\"/>";
}

std::u16string PlayASongInListElement(int tabIndex, int songIndex)
{
    return u"<action command=\"playasonginlist\" playlist=\"" + Number(tabIndex) + u"\" songindex=\""
           + Number(songIndex) + u"\"/>";
}

}  // namespace DarIdadod::AppController
