#pragma once

// Lists of media files handed to a newly started player as a playlist file
// on its command line: ASX for the video player, PLS for the audio player,
// both UTF-16LE with a byte-order mark and "\r\n" line ends.

#include <string>
#include <vector>

namespace DarIdadod::Services {

struct _MediaItem_t {
    std::string path;   // the file's path, any bytes
    std::string title;  // the file-name part of the path
};

using MediaItemList = std::vector<_MediaItem_t>;

// One item per path, titled with the path's file name.
MediaItemList MakeMediaItems(const std::vector<std::string>& paths);

// The file contents, without and with encoding: titles and paths are
// inserted verbatim, nothing is escaped. Written to a file, names that are
// not UTF-8 go in the mapping of platform/WireNames.h, as in player actions.
std::string AsxPlaylistText(const MediaItemList& items);
std::string PlsPlaylistText(const MediaItemList& items);

// Writes the list to a new "QXnnnn.tmp" file in the companion's private
// folder (the PLS list to that name plus ".pls"); the path, or empty when the
// file could not be written or a path holds a line break.
std::string WriteAsxPlaylist(const MediaItemList& items);
std::string WritePlsPlaylist(const MediaItemList& items);

// Starts the video player of the kind (1, 4 or 5; any other kind: the first
// installed of 4, 5, 1) with the list. 0 when no suitable player is
// installed or the list could not be written; 1 when the player was started.
int LaunchVideoPlayerWithPlaylist(int kind, const MediaItemList& items);

// Starts the installed audio player with the list; nothing when it is not
// installed or the list could not be written.
void LaunchAudioPlayerWithPlaylist(const MediaItemList& items);

}  // namespace DarIdadod::Services
