#pragma once

// The one JSON text form the companion writes (phone messages, discovery
// datagrams, the folder-option document): compact, members in ascending byte
// order, non-ASCII text as raw UTF-8 bytes, one trailing "\n". Readers share
// one parser configuration as well.

#include <string>
#include <string_view>

namespace Json {
class Value;
}

namespace DarIdadod::Platform {

// The compact text of the value followed by "\n".
std::string CompactJsonLine(const Json::Value& value);

// Deeper documents are refused: no message, record or option file nests
// more than a few levels, and a peer's text must not choose the parser's depth.
inline constexpr int kMaxJsonNesting = 64;

// Whether text after the document's end is ignored (as phones and servers
// have always been answered) or makes the text invalid (typed by a person).
enum class JsonTrailing { Ignored, Refused };

// True when the text parses within the nesting limit; `root` then holds the
// document. Never throws, whatever the text.
bool ParseJson(std::string_view text, Json::Value& root, JsonTrailing trailing = JsonTrailing::Ignored);

}  // namespace DarIdadod::Platform
