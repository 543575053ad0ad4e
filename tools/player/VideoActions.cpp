/*
 * Holds the video player's simulated window, volume, subtitle, play-rate and A-B repeat settings
 * as fields and answers actions on them. Answer picks a branch by the command string. It changes
 * these fields or the PlayerState it is given, then writes the reply into `result`, either by
 * adding attributes and children or by replacing it with a plain result element. AddStateMembers
 * adds the same settings to a state answer, and OnCommand takes menu commands. The local helpers
 * read action attributes and build table elements.
 */
#include "VideoActions.h"

#include "PlayerReplyWriter.h"
#include "StandInPlayer.h"

#include "bridges/PlaylistFiles.h"
#include "platform/TempFiles.h"
#include "platform/WireNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace DarIdadod::StandIn {

namespace {

using Clock = PlayerState::Clock;

// The step of ff and rew, also reported as the seek value in setting_info.
constexpr int kSeekSeconds = 10;
constexpr long long kCaptionSyncStep = 5000000;  // 0.5 s in 100 ns
// OnCommand takes ids from this one up to, but not including, this one plus kAspectModes; the
// offset becomes the mode, 0 to 4.
constexpr int kFirstAspectCommand = 32850;
constexpr int kAspectModes = 5;

// The subtitle languages of every loaded subtitle file.
constexpr struct {
    const char* lcid;
    const char* name;
} kLanguages[] = {{"1033", "English"}, {"1042", "Korean"}};

// A missing attribute reads as empty, which the callers treat as no change or as an unknown value.
std::string Attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

const char* Flag(bool on)
{
    return on ? "1" : "0";
}

// Each filepath child in document order; children without text are skipped, so the list may be
// empty.
std::vector<std::string> FilePaths(const TiXmlElement& action)
{
    std::vector<std::string> paths;
    for (const TiXmlElement* path = action.FirstChildElement("filepath"); path;
         path = path->NextSiblingElement("filepath")) {
        if (path->GetText())
            paths.emplace_back(path->GetText());
    }
    return paths;
}

// Titles come from MakeMediaItems, not from the action.
std::vector<PlaylistEntry> Entries(const std::vector<std::string>& paths)
{
    std::vector<PlaylistEntry> entries;
    for (const Services::_MediaItem_t& item : Services::MakeMediaItems(paths))
        entries.push_back({item.path, item.title});
    return entries;
}

// A 2 x 2 24-bit bitmap: a real image the phone can show.
bool WriteCaptureImage(const std::string& path)
{
    // Pixel rows are padded to four bytes: two pixels of three bytes take 8, so two rows take the
    // 16 bytes below.
    const unsigned char header[54] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                                      0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    return Platform::WriteNewFile(path, bytes);
}

// InsertEndChild adds a copy to the parent, so the local element may end with this call.
std::string TableElement(const char* name, std::initializer_list<std::pair<const char*, std::string>> entries,
                         TiXmlElement& parent)
{
    TiXmlElement element(name);
    for (const auto& [child, text] : entries)
        AddChild(element, child, text);
    parent.InsertEndChild(element);
    return name;
}

// One decimal place: 1.0 gives "1.0", 0.5 gives "0.5".
std::string RateText(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", rate);
    return text;
}

}  // namespace

bool VideoActions::Answer(const std::string& command, const TiXmlElement& action, PlayerState& state,
                          TiXmlElement& result)
{
    const auto now = Clock::now();
    if (command == "volumeup" || command == "volumedown") {
        // Steps of 10 within 0 to 100: from 95, up gives 100; from 5, down gives 0.
        volume_ = std::clamp(volume_ + (command == "volumeup" ? 10 : -10), 0, 100);
        result.SetAttribute("volume", volume_);
        result.SetAttribute("mute", Flag(muted_));
        AddChild(result, "volume", std::to_string(volume_));
    } else if (command == "mute") {
        muted_ = !muted_;
        result.SetAttribute("mute", Flag(muted_));
    } else if (command == "hide") {
        minimized_ = !minimized_;
        // The fullscreen flag reads 1 only while not minimized and fullscreen.
        result.SetAttribute("fullscreen", Flag(!minimized_ && fullscreen_));
    } else if (command == "fullscreen") {
        result.SetAttribute("minimized", "0");
        result.SetAttribute("fullscreen", Flag(fullscreen_));
        fullscreen_ = !fullscreen_;
        minimized_ = false;
    } else if (command == "ff" || command == "rew") {
        AnswerSkip(command == "ff", state, result);
    } else if (command == "prev" || command == "next") {
        result = ResultElement(command, state.Skip(command == "next" ? 1 : -1, now) ? "ok" : "err");
    } else if (command == "capture") {
        // In the private folder: a predictable name in a shared one could be
        // a link planted by someone else.
        const std::string folder = Platform::PrivateFilesFolder();
        // The process id and a per-object counter keep the names of runs and calls apart.
        const std::string path = folder + "/daridadod2-capture-" + std::to_string(::getpid()) + "-"
                                 + std::to_string(++captureCount_) + ".bmp";
        // The reply text is empty when there is no private folder or the write fails.
        result = ResultElement(command, !folder.empty() && WriteCaptureImage(path) ? path : "");
    } else if (command == "playlist") {
        // Items keep the names the documents gave them; the list file maps
        // the files' own names again.
        std::vector<std::string> paths;
        for (const PlaylistEntry& entry : state.Items())
            paths.push_back(Platform::NameFromWire(entry.path));
        AddChild(result, "filepath", "\"" + Services::WriteAsxPlaylist(Services::MakeMediaItems(paths)) + "\"");
    } else if (command == "add_playitem") {
        state.AddItems(Entries(FilePaths(action)));
        result = ResultElement(command, "ok");
    } else if (command == "remove_playitem") {
        bool removed = false;
        for (const std::string& path : FilePaths(action))
            removed = state.RemoveItem(path, now) || removed;
        result = ResultElement(command, removed ? "ok" : "err");
    } else if (command == "move_playitem") {
        const auto paths = FilePaths(action);
        const TiXmlElement* order = action.FirstChildElement("order");
        // Only the first path moves, to the position atoi reads from order; a missing path or
        // order gives err.
        const bool moved = !paths.empty() && order && order->GetText()
                           && state.MoveItem(paths.front(), std::atoi(order->GetText()), now);
        result = ResultElement(command, moved ? "ok" : "err");
    } else if (command == "play_playitem") {
        const auto paths = FilePaths(action);
        // Plays the first given path; none, or one the state rejects, gives err.
        result = ResultElement(command, !paths.empty() && state.PlayItem(paths.front(), now) ? "ok" : "err");
    } else if (command == "setting_info") {
        TableElement("play_rate", {{"value", RateText(playRate_)}}, result);
        // The bounds are in 100 ns units: 600000000 is 60 s either way.
        TableElement("sub_sync", {{"value", std::to_string(captionDelay_)}, {"min", "-600000000"}, {"max", "600000000"}},
                     result);
        TableElement("sub_fontsize", {{"value", std::to_string(captionSize_)}}, result);
        TableElement("volume", {{"value", std::to_string(volume_)}, {"mute", Flag(muted_)}}, result);
        // Active only when a subtitle is both loaded and shown.
        TableElement("sub_info", {{"active_1", Flag(captionLoaded_ && captionVisible_)}}, result);
        TableElement("seekvalue", {{"type", "sec"}, {"value", std::to_string(kSeekSeconds)}}, result);
    } else if (command == "caption_info") {
        result.SetAttribute("is_caption", Flag(captionLoaded_));
        AddSubtitles(result);
    } else if (command == "set_caption") {
        const auto paths = FilePaths(action);
        if (paths.empty()) {
            result = ResultElement(command, "err");
        } else {
            // The paths are not read: any non-empty list counts as loaded and shows the subtitles.
            captionLoaded_ = captionVisible_ = true;
            AddSubtitles(result);
        }
    } else if (command == "set_caption_lang") {
        const std::string lcid = Attribute(action, "lcid");
        // Accepted lcids are "0" or any in kLanguages, and only once a subtitle is loaded.
        const bool known = lcid == "0" || std::any_of(std::begin(kLanguages), std::end(kLanguages),
                                                      [&lcid](const auto& language) { return lcid == language.lcid; });
        if (known && captionLoaded_) {
            captionLanguage_ = lcid;
            result = ResultElement(command, "ok");
            result.SetAttribute("lcid", lcid);
        } else {
            result = ResultElement(command, "err");
        }
    } else if (command == "caption") {
        const std::string show = Attribute(action, "caption");
        // No attribute toggles visibility; "show" shows, any other value hides.
        captionVisible_ = show.empty() ? !captionVisible_ : show == "show";
        result = ResultElement(command, "ok");
    } else if (command == "caption_sync") {
        AnswerCaptionSync(Attribute(action, "sync"), result);
    } else if (command == "caption_size") {
        AnswerCaptionSize(Attribute(action, "size"), result);
    } else if (command == "set_play_rate") {
        AnswerPlayRate(Attribute(action, "play_rate"), result);
    } else if (command == "AB_repeat" || command == "cancel_AB_repeat") {
        AnswerAbRepeat(action, state, result);
    } else if (command == "getwindowpos") {
        result.SetAttribute("related", Attribute(action, "related"));
        for (const auto& [name, value] : {std::pair<const char*, int>{"x", x_}, {"y", y_}, {"width", width_},
                                          {"height", height_}, {"fullscreen", fullscreen_ ? 1 : 0}})
            AddChild(result, name, std::to_string(value));
    } else if (command == "setwindowpos") {
        x_ = std::atoi(Attribute(action, "x").c_str());
        y_ = std::atoi(Attribute(action, "y").c_str());
        // Missing or non-numeric values read as 0 through atoi; width and height are kept at 1 or
        // more.
        width_ = std::max(1, std::atoi(Attribute(action, "width").c_str()));
        height_ = std::max(1, std::atoi(Attribute(action, "height").c_str()));
        fullscreen_ = Attribute(action, "fullscreen") == "1";
        result = ResultElement(command, "ok");
    } else {
        // Not a video action: the caller turns false into Unknown, logs it as ignored and sends no
        // reply.
        return false;
    }
    return true;
}

void VideoActions::AddStateMembers(TiXmlElement& result) const
{
    // Players without version 2 add nothing to a state answer.
    if (!version2_)
        return;
    AddChild(result, "fullscreen", Flag(fullscreen_));
    AddChild(result, "minimized", Flag(minimized_));
    AddChild(result, "mute", Flag(muted_));
    AddChild(result, "AB_repeat", abRepeat_ ? "on" : "off");
    AddChild(result, "A", std::to_string(abPointA_));
    AddChild(result, "B", std::to_string(abPointB_));
}

bool VideoActions::OnCommand(std::int64_t id)
{
    if (id < kFirstAspectCommand || id >= kFirstAspectCommand + kAspectModes)
        return false;
    // Example: id 32852 selects mode 2.
    aspectMode_ = static_cast<int>(id - kFirstAspectCommand);
    Say("aspect ratio " + std::to_string(aspectMode_));
    return true;
}

void VideoActions::AddSubtitles(TiXmlElement& result) const
{
    TableElement("sub_fontsize", {{"value", std::to_string(captionSize_)}}, result);
    TableElement("sub_sync", {{"value", std::to_string(captionDelay_)}, {"min", "-600000000"}, {"max", "600000000"}},
                 result);
    TiXmlElement sub("sub");
    sub.SetAttribute("visible", Flag(captionLoaded_ && captionVisible_));
    sub.SetAttribute("lcid", captionLanguage_);
    sub.SetAttribute("ownersub", "0");
    // Languages are listed only for a loaded subtitle; visible, lcid and ownersub are always
    // present.
    if (captionLoaded_) {
        for (const auto& language : kLanguages) {
            TiXmlElement lang("lang");
            lang.SetAttribute("lcid", language.lcid);
            lang.InsertEndChild(TiXmlText(language.name));
            sub.InsertEndChild(lang);
        }
    }
    result.InsertEndChild(sub);
}

void VideoActions::AnswerSkip(bool forward, PlayerState& state, TiXmlElement& result)
{
    const auto now = Clock::now();
    const int time = state.Position(now);
    const int duration = state.Duration();
    // With no known duration the position stays. Otherwise ff stops at the end and rew at 0: at 95
    // of 100 s, ff seeks to 100.
    if (duration > 0)
        state.Seek(forward ? std::min(time + kSeekSeconds, duration) : std::max(time - kSeekSeconds, 0), now);
    // Multiplying by 1000LL makes the millisecond values long long before they are turned into
    // text.
    result.SetAttribute("duration_m", std::to_string(duration * 1000LL));
    result.SetAttribute("time_m", std::to_string(time * 1000LL));
    result.SetAttribute("seekvalue", kSeekSeconds);
    result.SetAttribute("type", "sec");
}

// Two forwards from 0 give -10000000, one second earlier; any other direction leaves the delay and
// only reports it.
void VideoActions::AnswerCaptionSync(const std::string& direction, TiXmlElement& result)
{
    // The phone's "forward" shows subtitles earlier: a shorter delay.
    if (direction == "forward")
        captionDelay_ -= kCaptionSyncStep;
    else if (direction == "backward")
        captionDelay_ += kCaptionSyncStep;
    else if (direction == "default")
        captionDelay_ = 0;
    AddChild(result, "delay", std::to_string(captionDelay_));
}

void VideoActions::AnswerCaptionSize(const std::string& change, TiXmlElement& result)
{
    // Steps of 2 within 8 to 60 pt, default 20: from 20, up gives 22; from 60, up stays 60.
    if (change == "up")
        captionSize_ = std::min(captionSize_ + 2, 60);
    else if (change == "down")
        captionSize_ = std::max(captionSize_ - 2, 8);
    else if (change == "default")
        captionSize_ = 20;
    AddChild(result, "size", std::to_string(captionSize_));
    AddChild(result, "type", "pt");
}

void VideoActions::AnswerPlayRate(const std::string& rate, TiXmlElement& result)
{
    // Words move the rate by 0.1. Otherwise a positive number strtod can read sets it directly,
    // and text it cannot read leaves it alone.
    if (rate == "up" || rate == "faster")
        playRate_ += 0.1;
    else if (rate == "down" || rate == "slower")
        playRate_ -= 0.1;
    else if (rate == "default" || rate == "normal")
        playRate_ = 1.0;
    else if (char* end = nullptr; std::strtod(rate.c_str(), &end) > 0 && end != rate.c_str())
        playRate_ = std::strtod(rate.c_str(), nullptr);
    // The clamp after every branch keeps the rate in 0.5 to 2.0: from 2.0, up gives 2.1 and then
    // 2.0, and "3" gives 2.0.
    playRate_ = std::clamp(playRate_, 0.5, 2.0);
    AddChild(result, "play_rate", RateText(playRate_));
}

void VideoActions::AnswerAbRepeat(const TiXmlElement& action, PlayerState& state, TiXmlElement& result)
{
    const std::string type = Attribute(action, "type");
    // This test reads the action's command attribute rather than the command Answer received;
    // cancelling clears both points.
    if (Attribute(action, "command") == "cancel_AB_repeat") {
        abRepeat_ = false;
        abPointA_ = abPointB_ = 0;
    } else if (type == "A" || type == "B") {
        // A point is clamped to 0 through the current duration.
        const int position = std::clamp(std::atoi(Attribute(action, "pos").c_str()), 0, state.Duration());
        (type == "A" ? abPointA_ : abPointB_) = position;
        // Repeat is on only with A above 0 and B after A: A 10 and B 30 turn it on, then setting B
        // to 5 turns it off.
        abRepeat_ = abPointA_ > 0 && abPointB_ > abPointA_;
    }
    // The reply is named after the action's command attribute.
    result = ResultElement(Attribute(action, "command"), "ok");
}

}  // namespace DarIdadod::StandIn
