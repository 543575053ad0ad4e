#pragma once

// The small rules both mpv player kinds share: how far a skip, a volume or a
// rate step goes, how values are written into answers, and the subtitle
// tracks mpv lists.

#include <cstdint>
#include <string>
#include <vector>

namespace DarIdadod::Mpv {

class MpvControl;

inline constexpr int kSeekSeconds = 10;
inline constexpr double kVolumeStep = 10;
// The range of play rates the phone is offered.
inline constexpr double kMinRate = 0.5;
inline constexpr double kMaxRate = 2.0;

inline const char* Flag01(bool on)
{
    return on ? "1" : "0";
}

inline const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

// "1.0", "1.25": at least one decimal, no trailing zeros beyond it.
std::string RateText(double rate);

// The rate after a phone's request: "up"/"faster" and "down"/"slower" step
// by 0.1, "default"/"normal" is 1.0, a number is taken as it is; always
// within the offered range. Anything else keeps `current`.
double NextRate(const std::string& request, double current);

struct SubtitleTrack {
    std::int64_t id = 0;
    std::string name;  // its language and title as the file or mpv names them
    bool selected = false;
};

std::vector<SubtitleTrack> SubtitleTracks(MpvControl& mpv);

}  // namespace DarIdadod::Mpv
