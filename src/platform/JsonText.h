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

// True when the text parses; `root` then holds the document.
bool ParseJson(std::string_view text, Json::Value& root);

}  // namespace DarIdadod::Platform
