#pragma once

// The player's answers: an XML document with the player's root element
// echoing the action's id and one "result" element, sent back as UTF-16
// WM_COPYDATA to the window that sent the action.

#include <cstdint>
#include <string>
#include <string_view>
#include <tinyxml.h>

namespace DarIdadod::StandIn {

// A "result" element for the answered command, with an optional text.
TiXmlElement ResultElement(std::string_view command, std::string_view text = {});

// Adds <name>text</name> to the element.
void AddChild(TiXmlElement& parent, std::string_view name, std::string_view text);

// The whole reply document as UTF-8 text.
std::string ReplyDocument(std::string_view root, std::string_view id, const TiXmlElement& result);

}  // namespace DarIdadod::StandIn
