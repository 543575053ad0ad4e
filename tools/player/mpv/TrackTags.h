#pragma once

// What an audio file says about itself, read with TagLib: title, artist and
// album, the embedded cover picture, and the lyrics, from a ".lrc" file
// beside it or else from its lyrics tag. Only regular files are opened (a
// named pipe would hang the player), and every part read is bounded.

#include <optional>
#include <string>

namespace DarIdadod::Mpv {

struct TrackPicture {
    std::string bytes;
    std::string extension;  // "jpg" or "png", from the picture's type
};

class TrackTags {
public:
    // Reads the file's tags; an unreadable file has none.
    explicit TrackTags(const std::string& path);

    const std::string& Title() const { return title_; }
    const std::string& Artist() const { return artist_; }
    const std::string& Album() const { return album_; }

    // The lyrics: the ".lrc" file beside the track (same name, extension
    // ".lrc") when there is one, else the lyrics tag; nothing when neither
    // has text or it is larger than the limit.
    std::optional<std::string> Lyrics() const;

    // The first embedded picture (the front cover when marked); nothing
    // when there is none or it is larger than the limit.
    std::optional<TrackPicture> Picture() const;

private:
    std::string path_;
    bool readable_ = false;
    std::string title_;
    std::string artist_;
    std::string album_;
    std::string lyricsTag_;
};

// Lyrics beyond this are not a song's: they are refused rather than cut.
inline constexpr std::size_t kMaxLyricsBytes = 256 * 1024;
inline constexpr std::size_t kMaxPictureBytes = 16u << 20;

}  // namespace DarIdadod::Mpv
