#pragma once

// The folder-option document of the settings row: a compact JSON object with
// one member per player, for example
//   {"kivaudio":{"useLastFolder":"y"},"kivplayer":{"useLastFolder":"y"}}
// followed by "\n". "useLastFolder" is the text "y" or "n";
// "reservedFolderPath" is present only when the path is not empty.

#include "storage/SettingsRecord.h"

#include <string>
#include <string_view>

namespace DarIdadod::Controller {

std::string EncodeFolderOptions(const FolderOption& player, const FolderOption& audio);

// Takes what the document says and keeps everything else: a document that
// does not parse, a missing member, an empty or non-text value each leave the
// option's field as it was. "useLastFolder" is true only for exactly "y".
void DecodeFolderOptions(std::string_view text, FolderOption& player, FolderOption& audio);

}  // namespace DarIdadod::Controller
