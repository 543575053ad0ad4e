#pragma once

// The player's answers: an XML document with the player's root element
// echoing the action's id and one "result" element, sent back as UTF-16
// WM_COPYDATA to the window that sent the action.

#include <cstdint>
#include <string>
#include <string_view>
#include <tinyxml.h>

#include "platform/WindowMessage.h"

namespace DarIdadod::StandIn {

// A "result" element for the answered command, with an optional text.
TiXmlElement ResultElement(std::string_view command, std::string_view text = {});

// Adds <name>text</name> to the element.
void AddChild(TiXmlElement& parent, std::string_view name, std::string_view text);

// The whole reply document as UTF-8 text.
std::string ReplyDocument(std::string_view root, std::string_view id, const TiXmlElement& result);

// Answers travel like the companion's actions: UTF-16, marked in dwData.
inline constexpr std::uint64_t kUtf16Tag = 0x50001F40;

// The reply as the bytes of a WM_COPYDATA: UTF-16LE with a terminating zero.
std::string ReplyBytes(std::string_view root, std::string_view id, const TiXmlElement& result);

// The text of an action document: UTF-16 when dwData says so, else 8-bit,
// up to a terminating zero.
std::string ActionText(const Platform::WindowMessage& message);

// The root element of the kind's documents, actions and answers alike.
std::string DocumentRoot(bool video);

// An action the companion sent: its document, which the action element
// lives in, the command and the id the answer echoes.
struct ActionRequest {
    TiXmlDocument document;
    const TiXmlElement* action = nullptr;
    std::string command;
    std::string id;
};

// Reads an action document of the kind's root; false when it is malformed
// or names no command.
bool ReadAction(const std::string& text, bool video, ActionRequest& request);

}  // namespace DarIdadod::StandIn
