/*
 * Formats play rates for answers, steps a rate on a phone's request, and turns mpv's track-list
 * into named subtitle tracks. RateText and NextRate are pure functions. SubtitleTracks reads
 * track-list with one call and builds each track's name from its tags.
 */
#include "MpvFormat.h"

#include "MpvControl.h"

#include "platform/WireNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace DarIdadod::Mpv {

std::string RateText(double rate)
{
    char text[32];
    // A non-finite rate is written as 1.00. Trailing zeros are then trimmed, but the zero right
    // after the point is kept: 1.50 becomes 1.5, 1.00 becomes 1.0, and 1.25 stays.
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(rate) ? rate : 1.0);
    std::string written = text;
    while (written.size() > 1 && written.back() == '0' && written[written.size() - 2] != '.')
        written.pop_back();
    return written;
}

double NextRate(const std::string& request, double current)
{
    double rate = current;
    if (request == "up" || request == "faster")
        rate = current + 0.1;
    else if (request == "down" || request == "slower")
        rate = current - 0.1;
    else if (request == "default" || request == "normal")
        rate = 1.0;
    else if (char* end = nullptr; !request.empty() && (std::strtod(request.c_str(), &end), *end == '\0'))
        rate = std::strtod(request.c_str(), nullptr);
    if (!std::isfinite(rate))
        rate = current;
    // The rate is rounded to hundredths, then clamped: from 0.5, "down" gives 0.4, which is
    // clamped back to 0.5.
    return std::clamp(std::round(rate * 100) / 100, kMinRate, kMaxRate);
}

std::vector<SubtitleTrack> SubtitleTracks(MpvControl& mpv)
{
    const MpvReply reply = mpv.Call({"get_property", "track-list"});
    std::vector<SubtitleTrack> tracks;
    if (!reply.Ok() || !reply.data.isArray())
        return tracks;
    for (const Json::Value& item : reply.data) {
        if (!item.isObject() || item["type"] != "sub")
            continue;
        SubtitleTrack track;
        track.id = WholeNumber(item["id"]).value_or(0);
        if (track.id <= 0)
            continue;
        const std::string language = item["lang"].isString() ? item["lang"].asString() : "";
        const std::string title = item["title"].isString() ? item["title"].asString() : "";
        std::string external = item["external-filename"].isString() ? item["external-filename"].asString() : "";
        // When there is no slash, find_last_of returns npos and npos + 1 wraps to 0, so the whole
        // name is kept.
        external = external.substr(external.find_last_of('/') + 1);
        // The name prefers "lang title", then whichever of the two is set, then the external
        // file's base name, then "Track N".
        track.name = language.empty() ? title : title.empty() ? language : language + " " + title;
        if (track.name.empty())
            track.name = external.empty() ? "Track " + std::to_string(track.id) : external;
        // Tags and file names need not be UTF-8; answers must be.
        track.name = Platform::NameToWire(track.name);
        track.selected = item["selected"].isBool() && item["selected"].asBool();
        tracks.push_back(std::move(track));
    }
    return tracks;
}

}  // namespace DarIdadod::Mpv
