#pragma once

// The text of a listing message ("navi" replies and "search" results),
// written directly: a folder of many thousand entries would otherwise cost a
// JSON document of many thousand objects before the first byte is written.
// The text is exactly what RemoteMessage::Serialize writes for the same
// message: compact, keys in ascending byte order, non-ASCII as UTF-8 bytes,
// an empty list left out, one trailing "\n".

#include "services/FileEntry.h"
#include "session/RemoteMessage.h"

#include <string>
#include <string_view>

namespace DarIdadod::Controller {

struct _ListingMessage {
    std::string_view command;
    TextMap fields;             // top-level strings, such as "targetapp"
    TextMap params;             // strings in "param"
    std::string_view listName;  // the list of entries in "param", such as "files"
    const FileEntryList* entries = nullptr;
};

std::string SerializeListing(const _ListingMessage& message);

}  // namespace DarIdadod::Controller
