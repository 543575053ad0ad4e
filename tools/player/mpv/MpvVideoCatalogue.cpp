/*
 * Answers the video kind's catalogue by reading and setting mpv properties through MpvControl and
 * filling a TinyXML result element. Answer picks the handler by command name, then tries the
 * grouped helpers in a fixed order (playback, playlist, subtitles, settings, window); each helper
 * returns false without touching the result when it does not know the name, and a name that none
 * of them knows comes back as Unknown. getwindowpos gives Handled rather than Answered when mpv's
 * window cannot be found. OnCommand maps a small range of numeric ids to aspect overrides.
 * version2_ adds fields to the state reply, and mpvPid_ is used to find mpv's window on the
 * desktop.
 */
#include "MpvVideoCatalogue.h"

#include "MpvFormat.h"
#include "PlayerReplyWriter.h"

#include "bridges/PlaylistFiles.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/WireNames.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace DarIdadod::Mpv {

using StandIn::AddChild;
using StandIn::ResultElement;

namespace {

// OnCommand turns ids 32850 to 32854 into kAspectModes[0] to [4]; for example 32852 selects
// "16:9".
constexpr int kFirstAspectCommand = 32850;
// The five modes the companion cycles through: the file's own shape, then
// the common ones.
constexpr const char* kAspectModes[] = {"no", "4:3", "16:9", "1.85:1", "2.35:1"};
// Each caption_sync step moves sub-delay by half a second, and the sign depends on the direction.
constexpr double kCaptionSyncStep = 0.5;  // seconds
// caption_size "up" and "down" move sub-font-size by this amount, clamped to the range 8 to 200.
constexpr double kCaptionSizeStep = 2;
// A subtitle delay travels in units of 100 ns.
constexpr double kDelayUnitsPerSecond = 1e7;

// Collects the text of every filepath child in document order, converted from wire form; an
// element with no text is skipped, and duplicates are kept.
std::vector<std::string> FilePaths(const TiXmlElement& action)
{
    std::vector<std::string> paths;
    for (const TiXmlElement* path = action.FirstChildElement("filepath"); path;
         path = path->NextSiblingElement("filepath")) {
        if (path->GetText())
            paths.push_back(Platform::NameFromWire(path->GetText()));
    }
    return paths;
}

// Builds one element holding a text child for each entry and appends it to `parent`; TinyXML's
// InsertEndChild adds a copy.
void AddTable(TiXmlElement& parent, const char* name, std::initializer_list<std::pair<const char*, std::string>> entries)
{
    TiXmlElement element(name);
    for (const auto& [child, text] : entries)
        AddChild(element, child, text);
    parent.InsertEndChild(element);
}

}  // namespace

// Keeps a reference to `mpv`, which must outlive this catalogue.
MpvVideoCatalogue::MpvVideoCatalogue(MpvControl& mpv, bool version2, pid_t mpvPid)
    : mpv_(mpv), version2_(version2), mpvPid_(mpvPid)
{
}

// The optional second argument is ignored, and an empty list loads nothing.
void MpvVideoCatalogue::OpenLaunchList(const std::vector<std::string>& paths, const std::optional<std::string>&)
{
    if (!paths.empty())
        mpv_.Load(Platform::NamesFromWire(paths), true);
}

MpvCatalogue::Outcome MpvVideoCatalogue::Answer(const std::string& command, const TiXmlElement& action,
                                                std::string& id, TiXmlElement& result)
{
    // getstate writes into the result it is given and never replaces it with ResultElement.
    if (command == "getstate") {
        AnswerState(result);
        return Outcome::Answered;
    }
    if (command == "getwindowpos")
        return AnswerWindowPlace(action, result) ? Outcome::Answered : Outcome::Handled;
    // A "playlist" command whose file cannot be written makes AnswerPlaylist return false, so that
    // command ends the chain as Unknown.
    if (AnswerPlayback(command, action, id, result) || AnswerPlaylist(command, action, result)
        || AnswerSubtitles(command, action, result) || AnswerSettings(command, action, result)
        || AnswerWindow(command, action, result))
        return Outcome::Answered;
    return Outcome::Unknown;
}

void MpvVideoCatalogue::AnswerState(TiXmlElement& result)
{
    // All state properties are fetched in one Read call, and each missing one falls back to the
    // default given where it is used.
    const MpvValues values = mpv_.Read({"media-title", "idle-active", "pause", "duration", "time-pos", "path",
                                        "fullscreen", "window-minimized", "mute", "ab-loop-a", "ab-loop-b"});
    // An unreadable idle-active counts as idle, which blanks the title and filepath and reports
    // "stop".
    const bool idle = values.Flag("idle-active").value_or(true);
    AddChild(result, "title", idle ? "" : values.Text("media-title").value_or(""));
    // Idle is checked first, so pause only matters while something is loaded; for example idle
    // false and pause true gives "pause".
    AddChild(result, "state", idle ? "stop" : values.Flag("pause").value_or(false) ? "pause" : "play");
    AddChild(result, "duration", std::to_string(values.Whole("duration")));
    AddChild(result, "time", std::to_string(values.Whole("time-pos")));
    AddChild(result, "filepath", idle ? "" : Platform::NameToWire(values.Text("path").value_or("")));
    // A version 1 reply stops after the five basic fields.
    if (!version2_)
        return;
    AddChild(result, "fullscreen", Flag01(values.Flag("fullscreen").value_or(false)));
    AddChild(result, "minimized", Flag01(values.Flag("window-minimized").value_or(false)));
    AddChild(result, "mute", Flag01(values.Flag("mute").value_or(false)));
    const auto a = values.Number("ab-loop-a");
    const auto b = values.Number("ab-loop-b");
    // "on" only when both loop points read as numbers.
    AddChild(result, "AB_repeat", a && b ? "on" : "off");
    AddChild(result, "A", std::to_string(values.Whole("ab-loop-a")));
    AddChild(result, "B", std::to_string(values.Whole("ab-loop-b")));
}

bool MpvVideoCatalogue::AnswerPlayback(const std::string& command, const TiXmlElement& action, std::string& id,
                                       TiXmlElement& result)
{
    if (command == "play") {
        // The result is replaced as a whole here, unlike the volume and mute branches, which add
        // attributes to the result they were given.
        result = ResultElement(command, mpv_.Play() ? "ok" : "err");
    } else if (command == "pause") {
        // Pause sets the property instead of cycling it, so repeating the command keeps mpv
        // paused; nothing loaded answers err.
        const bool loaded = mpv_.PlayState() != "stop";
        result = ResultElement(command, loaded && mpv_.Set("pause", true) ? "ok" : "err");
    } else if (command == "stop") {
        result = ResultElement(command, mpv_.Run({"stop", "keep-playlist"}) ? "ok" : "err");
    } else if (command == "setpos") {
        const char* position = action.Attribute("pos");
        // A missing pos becomes -1 and fails the check below; text that is not a number makes atoi
        // return 0, which seeks to the start.
        const int seconds = position ? std::atoi(position) : -1;
        // When the caller has no id, the pos text becomes the reply's id.
        if (id.empty() && position)
            id = position;
        if (seconds >= 0 && mpv_.PlayState() != "stop" && mpv_.Run({"seek", seconds, "absolute"})) {
            result = ResultElement(command, "ok");
            AddChild(result, "pos", std::to_string(seconds));
        } else {
            result = ResultElement(command, "err");
        }
    } else if (command == "ff" || command == "rew") {
        AnswerSkip(command == "ff", result);
    } else if (command == "prev" || command == "next") {
        result = ResultElement(command, mpv_.Run({command == "next" ? "playlist-next" : "playlist-prev"}) ? "ok" : "err");
    } else if (command == "volumeup" || command == "volumedown") {
        const double volume = mpv_.Number("volume").value_or(100);
        // An unreadable volume counts as 100; the value is rounded before the step and clamped to
        // 0 to 100, so stepping up from 100 stays at 100.
        mpv_.Set("volume", std::clamp(std::round(volume) + (command == "volumeup" ? kVolumeStep : -kVolumeStep), 0.0, 100.0));
        // Reads the values back, so the reply shows what mpv holds even if Set failed.
        const MpvValues values = mpv_.Read({"volume", "mute"});
        result.SetAttribute("volume", std::to_string(values.Whole("volume")));
        result.SetAttribute("mute", Flag01(values.Flag("mute").value_or(false)));
        AddChild(result, "volume", std::to_string(values.Whole("volume")));
    } else if (command == "mute") {
        mpv_.Run({"cycle", "mute"});
        result.SetAttribute("mute", Flag01(mpv_.Flag("mute").value_or(false)));
    } else if (command == "capture") {
        result = ResultElement(command, Capture());
    } else if (command == "AB_repeat") {
        const char* type = action.Attribute("type");
        const char* position = action.Attribute("pos");
        // Requires type to be exactly "A" or "B" and a pos attribute to be present; anything else
        // answers err.
        const bool known = type && (std::string(type) == "A" || std::string(type) == "B") && position;
        const bool set = known && mpv_.Set(std::string(type) == "A" ? "ab-loop-a" : "ab-loop-b", std::atoi(position));
        result = ResultElement(command, set ? "ok" : "err");
    } else if (command == "cancel_AB_repeat") {
        // The && short-circuits: if clearing point A fails, point B is left as it was.
        const bool cleared = mpv_.Set("ab-loop-a", "no") && mpv_.Set("ab-loop-b", "no");
        result = ResultElement(command, cleared ? "ok" : "err");
    } else {
        return false;
    }
    return true;
}

void MpvVideoCatalogue::AnswerSkip(bool forward, TiXmlElement& result)
{
    // Read before the seek, so the reply reports the position from before the skip, scaled by
    // 1000.
    const MpvValues before = mpv_.Read({"duration", "time-pos"});
    const bool playing = mpv_.PlayState() != "stop";
    // The seek result is not checked, and the attributes are filled even when nothing is playing.
    if (playing)
        mpv_.Run({"seek", forward ? kSeekSeconds : -kSeekSeconds, "relative"});
    result.SetAttribute("duration_m", std::to_string(before.Whole("duration", 1000)));
    result.SetAttribute("time_m", std::to_string(before.Whole("time-pos", 1000)));
    result.SetAttribute("seekvalue", kSeekSeconds);
    result.SetAttribute("type", "sec");
}

std::string MpvVideoCatalogue::Capture()
{
    // In the companion's private folder: a predictable name in a shared one
    // could be a link planted by someone else. The companion deletes it.
    const std::string folder = Platform::PrivateFilesFolder();
    // Returns empty when there is no private folder, when nothing is playing, when the command
    // fails or when no file appears; otherwise it returns the path in wire form.
    if (folder.empty() || mpv_.PlayState() == "stop")
        return {};
    // The process id and a running counter keep names apart; for example the third capture of
    // process 4100 is "daridadod2-capture-4100-3.jpg".
    const std::string path = folder + "/daridadod2-capture-" + std::to_string(::getpid()) + "-"
                             + std::to_string(++captureCount_) + ".jpg";
    if (!mpv_.Run({"screenshot-to-file", path, "subtitles"}) || !Platform::PathExists(path))
        return {};
    return Platform::NameToWire(path);
}

bool MpvVideoCatalogue::AnswerPlaylist(const std::string& command, const TiXmlElement& action, TiXmlElement& result)
{
    if (command == "playlist") {
        std::vector<std::string> files;
        for (const MpvPlaylistEntry& entry : mpv_.Playlist())
            files.push_back(entry.filename);
        // Writes mpv's current entries to an ASX file; an empty path means the write failed.
        const std::string written = Services::WriteAsxPlaylist(Services::MakeMediaItems(files));
        if (written.empty())
            return false;
        AddChild(result, "filepath", "\"" + Platform::NameToWire(written) + "\"");
    } else if (command == "add_playitem") {
        const auto paths = FilePaths(action);
        const auto ids = mpv_.Load(paths, false);
        // Load gives one id per path, and a negative id marks a failed path; the command succeeds
        // if at least one path was added.
        const bool added = std::any_of(ids.begin(), ids.end(), [](std::int64_t id) { return id >= 0; });
        result = ResultElement(command, added ? "ok" : "err");
    } else if (command == "remove_playitem") {
        bool removed = false;
        for (const std::string& path : FilePaths(action)) {
            // The playlist is read again for each path because each removal shifts the entries
            // after it.
            const int index = MpvControl::IndexOf(mpv_.Playlist(), path);
            removed = (index >= 0 && mpv_.Run({"playlist-remove", index})) || removed;
        }
        result = ResultElement(command, removed ? "ok" : "err");
    } else if (command == "move_playitem") {
        const auto paths = FilePaths(action);
        const TiXmlElement* order = action.FirstChildElement("order");
        const auto playlist = mpv_.Playlist();
        // Only the first filepath is used.
        const int from = paths.empty() ? -1 : MpvControl::IndexOf(playlist, paths.front());
        bool moved = false;
        if (from >= 0 && order && order->GetText()) {
            const int count = static_cast<int>(playlist.size());
            // from >= 0 guarantees count >= 1; with 3 entries, order 9 clamps to 2, and from 0 to
            // 2 sends playlist-move 0 3, which puts the entry last.
            const int to = std::clamp(std::atoi(order->GetText()), 0, count - 1);
            // mpv puts the entry before the one at its second index.
            moved = to == from || mpv_.Run({"playlist-move", from, to > from ? to + 1 : to});
        }
        result = ResultElement(command, moved ? "ok" : "err");
    } else if (command == "play_playitem") {
        const auto paths = FilePaths(action);
        const int index = paths.empty() ? -1 : MpvControl::IndexOf(mpv_.Playlist(), paths.front());
        // Unpauses after switching, so the chosen entry actually plays; a path not in the playlist
        // answers err.
        const bool played = index >= 0 && mpv_.Run({"playlist-play-index", index}) && mpv_.Set("pause", false);
        result = ResultElement(command, played ? "ok" : "err");
    } else {
        return false;
    }
    return true;
}

bool MpvVideoCatalogue::AnswerSubtitles(const std::string& command, const TiXmlElement& action, TiXmlElement& result)
{
    if (command == "caption_info") {
        // is_caption is 1 when mpv has any subtitle track at all.
        result.SetAttribute("is_caption", Flag01(!SubtitleTracks(mpv_).empty()));
        AddSubtitles(result);
    } else if (command == "set_caption") {
        const auto paths = FilePaths(action);
        // "select" makes the added file the shown track, and visibility is then forced on.
        if (paths.empty() || !mpv_.Run({"sub-add", paths.front(), "select"})) {
            result = ResultElement(command, "err");
        } else {
            mpv_.Set("sub-visibility", true);
            AddSubtitles(result);
        }
    } else if (command == "set_caption_lang") {
        // Each subtitle track is offered as a language of its own, by its
        // track number; mpv shows one track at a time, so "All" (0) is none.
        const char* wanted = action.Attribute("lcid");
        const std::string lcid = wanted ? wanted : "";
        bool selected = false;
        // Only a track whose id matches the lcid text is selected; any other value, an absent
        // attribute included, leaves the selection alone and answers err.
        for (const SubtitleTrack& track : SubtitleTracks(mpv_)) {
            if (std::to_string(track.id) == lcid)
                selected = mpv_.Set("sid", Json::Value::Int64(track.id));
        }
        result = ResultElement(command, selected ? "ok" : "err");
        if (selected)
            result.SetAttribute("lcid", lcid);
    } else if (command == "caption") {
        const char* wanted = action.Attribute("caption");
        const std::string show = wanted ? wanted : "";
        // Without an attribute visibility is toggled; otherwise "show" shows and any other value
        // hides.
        const bool done = show.empty() ? mpv_.Run({"cycle", "sub-visibility"}) : mpv_.Set("sub-visibility", show == "show");
        result = ResultElement(command, done ? "ok" : "err");
    } else if (command == "caption_sync") {
        const char* wanted = action.Attribute("sync");
        const std::string direction = wanted ? wanted : "";
        // "forward" shows the subtitles earlier: a shorter delay.
        if (direction == "forward" || direction == "backward")
            mpv_.Run({"add", "sub-delay", direction == "forward" ? -kCaptionSyncStep : kCaptionSyncStep});
        else if (direction == "default")
            mpv_.Set("sub-delay", 0);
        // The delay is reported in 100 ns units; for example a delay of 0.5 s is reported as
        // 5000000, and one "forward" step from zero as -5000000.
        AddChild(result, "delay", std::to_string(WholeNumber(mpv_.Call({"get_property", "sub-delay"}).data,
                                                             kDelayUnitsPerSecond)
                                                     .value_or(0)));
    } else if (command == "caption_size") {
        const char* wanted = action.Attribute("size");
        const std::string change = wanted ? wanted : "";
        // An unreadable size counts as 0, and the reply falls back to this value as well.
        const double size = mpv_.Number("sub-font-size").value_or(0);
        if (change == "up" || change == "down") {
            mpv_.Set("sub-font-size", std::clamp(size + (change == "up" ? kCaptionSizeStep : -kCaptionSizeStep), 8.0, 200.0));
        } else if (change == "default") {
            // "default" restores mpv's own default font size; when that cannot be read, nothing
            // changes.
            if (const auto initial = mpv_.Number("option-info/sub-font-size/default-value"))
                mpv_.Set("sub-font-size", *initial);
        } else if (char* end = nullptr; std::strtod(change.c_str(), &end) > 0 && end != change.c_str() && !*end) {
            mpv_.Set("sub-font-size", std::clamp(std::strtod(change.c_str(), nullptr), 8.0, 200.0));
        }
        // The size is read back after the change and rounded to a whole number for the reply.
        AddChild(result, "size", std::to_string(std::lround(mpv_.Number("sub-font-size").value_or(size))));
        AddChild(result, "type", "px");
    } else {
        return false;
    }
    return true;
}

void MpvVideoCatalogue::AddSubtitles(TiXmlElement& result)
{
    const MpvValues values = mpv_.Read({"sub-font-size", "sub-delay", "sub-visibility", "sid"});
    AddTable(result, "sub_fontsize", {{"value", std::to_string(values.Whole("sub-font-size"))}});
    AddTable(result, "sub_sync", {{"value", std::to_string(values.Whole("sub-delay", kDelayUnitsPerSecond))}});
    const std::vector<SubtitleTrack> tracks = SubtitleTracks(mpv_);
    const auto shown = std::find_if(tracks.begin(), tracks.end(), [](const SubtitleTrack& track) { return track.selected; });
    TiXmlElement sub("sub");
    // Visible only when some track is selected and sub-visibility is on; lcid is 0 when no track
    // is selected.
    sub.SetAttribute("visible", Flag01(shown != tracks.end() && values.Flag("sub-visibility").value_or(false)));
    sub.SetAttribute("lcid", shown != tracks.end() ? std::to_string(shown->id) : "0");
    sub.SetAttribute("ownersub", "0");
    for (const SubtitleTrack& track : tracks) {
        TiXmlElement lang("lang");
        lang.SetAttribute("lcid", std::to_string(track.id));
        lang.InsertEndChild(TiXmlText(track.name));
        sub.InsertEndChild(lang);
    }
    result.InsertEndChild(sub);
}

bool MpvVideoCatalogue::AnswerSettings(const std::string& command, const TiXmlElement& action, TiXmlElement& result)
{
    if (command == "setting_info") {
        const MpvValues values = mpv_.Read({"speed", "sub-delay", "sub-font-size", "volume", "mute", "sub-visibility", "sid"});
        AddTable(result, "play_rate", {{"value", RateText(values.Number("speed").value_or(1))}});
        AddTable(result, "sub_sync", {{"value", std::to_string(values.Whole("sub-delay", kDelayUnitsPerSecond))}});
        AddTable(result, "sub_fontsize", {{"value", std::to_string(values.Whole("sub-font-size"))}});
        AddTable(result, "volume", {{"value", std::to_string(values.Whole("volume"))},
                                    {"mute", Flag01(values.Flag("mute").value_or(false))}});
        // Subtitles count as active only when sid reads as a number and visibility is on.
        const bool shown = values.Number("sid").has_value() && values.Flag("sub-visibility").value_or(false);
        AddTable(result, "sub_info", {{"active_1", Flag01(shown)}});
        AddTable(result, "seekvalue", {{"type", "sec"}, {"value", std::to_string(kSeekSeconds)}});
    } else if (command == "set_play_rate") {
        const char* wanted = action.Attribute("play_rate");
        // The new speed comes from NextRate, using the requested text and the current speed (1 if
        // unreadable); the reply reads the speed back from mpv.
        const double speed = NextRate(wanted ? wanted : "", mpv_.Number("speed").value_or(1));
        mpv_.Set("speed", speed);
        AddChild(result, "play_rate", RateText(mpv_.Number("speed").value_or(speed)));
    } else {
        return false;
    }
    return true;
}

bool MpvVideoCatalogue::AnswerWindow(const std::string& command, const TiXmlElement& action, TiXmlElement& result)
{
    if (command == "hide") {
        // Toggles minimizing, and the reply reports fullscreen as 0 whenever the window ends up
        // minimized.
        mpv_.Run({"cycle", "window-minimized"});
        const MpvValues values = mpv_.Read({"window-minimized", "fullscreen"});
        const bool minimized = values.Flag("window-minimized").value_or(false);
        result.SetAttribute("fullscreen", Flag01(!minimized && values.Flag("fullscreen").value_or(false)));
    } else if (command == "fullscreen") {
        // The answer names the state before the switch.
        const bool before = mpv_.Flag("fullscreen").value_or(false);
        // Restores the window before switching, so that leaving or entering full screen acts on a
        // visible window.
        mpv_.Set("window-minimized", false);
        mpv_.Set("fullscreen", !before);
        result.SetAttribute("minimized", "0");
        result.SetAttribute("fullscreen", Flag01(before));
    } else if (command == "setwindowpos") {
        // A missing or non-numeric attribute reads as 0; the rect turns width and height into
        // edges, so x 10 with width 640 gives a right edge of 650.
        auto number = [&action](const char* name) {
            const char* text = action.Attribute(name);
            return text ? std::atoi(text) : 0;
        };
        const Platform::Rect rect{number("x"), number("y"), number("x") + number("width"),
                                  number("y") + number("height")};
        const bool fullscreen = number("fullscreen") == 1;
        // Out of full screen first, so that the window can be placed; full
        // screen then covers the monitor the window is on.
        if (!fullscreen)
            mpv_.Set("fullscreen", false);
        const bool moved = Platform::Desktop::MoveProcessWindow(static_cast<std::uint32_t>(mpvPid_), rect);
        if (fullscreen)
            mpv_.Set("fullscreen", true);
        // A fullscreen request answers ok even when the move failed.
        result = ResultElement(command, moved || fullscreen ? "ok" : "err");
    } else {
        return false;
    }
    return true;
}

// No window on a desktop (headless): nothing to report, so nothing is moved.
bool MpvVideoCatalogue::AnswerWindowPlace(const TiXmlElement& action, TiXmlElement& result)
{
    const auto rect = Platform::Desktop::ProcessWindowRect(static_cast<std::uint32_t>(mpvPid_));
    if (!rect)
        return false;
    const char* related = action.Attribute("related");
    // The related attribute is echoed back, empty when absent.
    result.SetAttribute("related", related ? related : "");
    AddChild(result, "x", std::to_string(rect->left));
    AddChild(result, "y", std::to_string(rect->top));
    AddChild(result, "width", std::to_string(rect->Width()));
    AddChild(result, "height", std::to_string(rect->Height()));
    AddChild(result, "fullscreen", Flag01(mpv_.Flag("fullscreen").value_or(false)));
    return true;
}

bool MpvVideoCatalogue::OnCommand(std::int64_t id)
{
    const std::int64_t mode = id - kFirstAspectCommand;
    // Any id outside the five modes returns false without touching mpv.
    if (mode < 0 || mode >= static_cast<std::int64_t>(std::size(kAspectModes)))
        return false;
    return mpv_.Set("video-aspect-override", kAspectModes[mode]);
}

}  // namespace DarIdadod::Mpv
