#pragma once

// Which files a listing or a search shows, by the request's "type": video,
// audio and caption files by their extension (without regard to case), or
// every file. Folders are never filtered.

#include <string_view>

namespace DarIdadod::Controller {

enum class TypeFilter { All = 0, Video = 1, Audio = 2, Caption = 3 };

// "video", "audio" or "caption" in any case; anything else (also nothing) is All.
TypeFilter TypeFilterFromName(std::string_view name);

// The file's extension (after the last ".") is in the filter's list; a name
// without an extension matches no list.
bool PassesTypeFilter(std::string_view fileName, TypeFilter filter);

}  // namespace DarIdadod::Controller
