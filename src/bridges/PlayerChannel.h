#pragma once

// The XML side of talking to a player: action documents sent as UTF-16
// WM_COPYDATA to the player's main window, and the text of the records it
// answers with.

#include "platform/WindowMessage.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace DarIdadod::AppController {

// dwData of an action: the top four bits, 5, mark UTF-16 text.
inline constexpr std::uint64_t kUtf16ActionTag = 0x50001F40;

// The four lines of an action document, each ended by "\n":
//   <?xml version="1.0" encoding="UNICODE"?>
//   <root id="id">
//   element
//   </root>
std::u16string BuildActionDocument(std::u16string_view root, std::u16string_view id, std::u16string_view element);

// The bytes a player receives: the document in UTF-16LE with its
// terminating zero, no byte-order mark.
std::string ActionDocumentBytes(std::u16string_view document);

// Sends the document to the player's window, naming `replyTo` as the window
// for answers, and waits until the player has handled it (5 s at most).
// False, with nothing sent, when there is no player window.
bool SendPlayerAction(const Platform::WindowHandle& player, const Platform::WindowHandle& replyTo,
                      std::u16string_view root, std::u16string_view element, std::u16string_view id = {});

// "<action command=\"<name>\" />"
std::u16string SimpleActionElement(std::u16string_view command);

// One element with its text escaped as XML by the XML library, and a line
// feed: "<name>text</name>\n". Empty when either is empty.
std::string MakeXmlElement(std::string_view name, std::string_view text);

// The same for the path of a file: a name that is not UTF-8 could not be
// written as UTF-16, so it goes in the mapping of platform/WireNames.h (the
// phone's), which the player undoes before opening the file.
std::string MakePathElement(std::string_view name, std::string_view path);

// The text of a player's WM_COPYDATA: UTF-16 converted to UTF-8 when the top
// four bits of dwData are 5, else the bytes as they are. Either way it ends
// at the first terminating zero.
std::string CopyDataText(std::uint64_t dwData, std::string_view bytes);

}  // namespace DarIdadod::AppController
