#pragma once

// The audio player's action elements that carry playlist tabs, equaliser
// presets, play rates and A-B repeat points. Texts from the phone are
// escaped as XML attribute values, so a tab name with a quote or "<" can
// never break the document the player parses.

#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::AppController {

// The integer of a phone param the way the player protocol reads numbers:
// leading blanks, an optional sign and the leading digits; 0 when there are
// none. Values beyond int are clamped instead of overflowing.
int IntegerOf(std::string_view text);

// The text made safe inside a double-quoted XML attribute value.
std::string XmlAttributeValue(std::string_view text);

// A tab name as it may stand between the double quotes of "/opentab" on the
// player's command line: without double quotes (one would end the quoted
// name and let the phone add arguments of its own), and with a trailing
// run of backslashes doubled so that it cannot escape the closing quote.
std::string QuotableTabName(std::string_view name);

// "<action command=\"add_playitem\" tab_indices=\"<tabs>\"><file_list>"
// + one "file_path" element per path + "</file_list></action>"
std::u16string AddPlayItemElement(std::string_view tabIndices, const std::vector<std::string>& paths);

// The player removes the items from list_index through list_to_index; the
// phone removes one item at a time, so both name the same item.
std::u16string RemovePlayItemElement(int tabIndex, int listIndex);

std::u16string MovePlayItemElement(int tabIndex, int listIndex, int listToIndex);
std::u16string RemoveTabElement(int tabIndex);
std::u16string RenameTabElement(int tabIndex, std::string_view name);
std::u16string SetEqPresetElement(int index, std::string_view name);
std::u16string SetPlayRateElement(std::string_view rate);
// type "A" or "B"
std::u16string AbRepeatElement(std::string_view type, int position);
std::u16string PlayASongInListElement(int tabIndex, int songIndex);

}  // namespace DarIdadod::AppController
