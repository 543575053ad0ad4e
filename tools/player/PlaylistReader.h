#pragma once

// Reads the playlist files the companion writes (ASX, PLS), in UTF-16LE with
// a byte-order mark, or in UTF-8.

#include <string>
#include <vector>

namespace DarIdadod::StandIn {

struct PlaylistEntry {
    std::string path;
    std::string title;
};

// The entries of an ASX or PLS file (told apart by content); empty when the
// file cannot be read or holds neither.
std::vector<PlaylistEntry> ReadPlaylistFile(const std::string& path);

// The same for text already read.
std::vector<PlaylistEntry> ParsePlaylistText(const std::string& text);

}  // namespace DarIdadod::StandIn
