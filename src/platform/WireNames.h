#pragma once

// File names and paths as text. Linux names are bytes and need not be valid
// UTF-8, while phone messages must be UTF-8 and player documents and playlist
// files UTF-16. A name travels unchanged when it is valid UTF-8; otherwise
// every byte of a malformed sequence travels as the private-use character
// U+F700 + byte (U+F780..U+F7FF). A valid character in that range is sent
// the same way, byte by byte, so the mapping can be undone without
// ambiguity: NameFromWire(NameToWire(bytes)) == bytes for any bytes.

#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Platform {

std::string NameToWire(std::string_view bytes);
std::string NameFromWire(std::string_view text);
// NameFromWire of each text, in order.
std::vector<std::string> NamesFromWire(const std::vector<std::string>& texts);

}  // namespace DarIdadod::Platform
