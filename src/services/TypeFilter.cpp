/*
 * Decides whether a file name passes a type filter. It compares the text after the name's last
 * dot, ignoring case, against a fixed extension list for each filter. TypeFilterFromName turns the
 * request's type name into a filter and falls back to All for any other name.
 */
#include "services/TypeFilter.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace DarIdadod::Controller {

namespace {

// "asx" is also in the audio list, so a ".asx" file passes both the Video and the Audio filter.
constexpr std::array<std::string_view, 42> kVideoExtensions = {
    "avi", "svi",  "divx", "asx", "asf",   "wmx",  "wmv", "wvx",  "wm",  "wmp", "mpg", "mpe", "mpeg", "dat",
    "ifo", "vob",  "m1v",  "m2v", "tp",    "ts",   "trp", "mts",  "m2ts", "m2t", "dmb", "mp4", "m4v",  "k3g",
    "3gp", "skm",  "dmskm", "lmp4", "rm",  "rmvb", "mkv", "ogm",  "ogv", "swf", "flv", "mqv", "mov",  "webm",
};

constexpr std::array<std::string_view, 17> kAudioExtensions = {
    "ape", "asx", "cda", "flac", "m3u", "m3u8", "mid", "mp1", "mp2",
    "mp3", "mpga", "mp4a", "m4a", "ogg", "pls", "wav", "wma",
};

constexpr std::array<std::string_view, 12> kCaptionExtensions = {
    "smi", "smil", "rt", "srt", "idx", "sub", "ssa", "ass", "txt", "sbv", "psb", "sup",
};

// Linear scan with a case-insensitive match, so "MKV" and "mkv" both match the entry "mkv".
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view extension)
{
    return std::any_of(list.begin(), list.end(),
                       [&](std::string_view entry) { return Platform::EqualsIgnoringCase(entry, extension); });
}

}  // namespace

TypeFilter TypeFilterFromName(std::string_view name)
{
    if (Platform::EqualsIgnoringCase(name, "video"))
        return TypeFilter::Video;
    if (Platform::EqualsIgnoringCase(name, "audio"))
        return TypeFilter::Audio;
    if (Platform::EqualsIgnoringCase(name, "caption"))
        return TypeFilter::Caption;
    return TypeFilter::All;
}

bool PassesTypeFilter(std::string_view fileName, TypeFilter filter)
{
    if (filter == TypeFilter::All)
        return true;
    // rfind takes the last dot: "movie.part.mkv" gives "mkv". A name that ends in a dot gives an
    // empty extension, which no list holds.
    const std::size_t dot = fileName.rfind('.');
    // A name with no dot passes no list: "README" fails Video, Audio and Caption alike.
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot + 1);
    switch (filter) {
    case TypeFilter::Video:
        return Contains(kVideoExtensions, extension);
    case TypeFilter::Audio:
        return Contains(kAudioExtensions, extension);
    case TypeFilter::Caption:
        return Contains(kCaptionExtensions, extension);
    case TypeFilter::All:
        break;
    }
    // Only All could reach here, and All already returned at the top.
    return true;
}

}  // namespace DarIdadod::Controller
