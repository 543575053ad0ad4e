/*
 * Answers the audio player's XML commands by driving mpv through mpv_ and keeping the tabs in
 * tabs_. Answer tries the getstate and getfocus commands, then the playback, tab, settings and
 * track handlers in turn; the first handler that returns true has answered. songOfEntry_ maps mpv
 * playlist entry ids to song indices in playingTab_. PlayTab rebuilds that map, the add, remove
 * and move commands keep it in step, and CurrentSong reads it so positions stay in tab order even
 * when mpv's list is shuffled. Every tab edit is saved at once and answered with the path of the
 * tab's file.
 */
#include "MpvAudioCatalogue.h"

#include "MpvFormat.h"
#include "PlayerReplyWriter.h"
#include "TrackTags.h"

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/WireNames.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tinyxml.h>
#include <unistd.h>

namespace DarIdadod::Mpv {

using StandIn::AddChild;
using StandIn::ResultElement;

namespace {

// Five octave-wide bands and the gain of each in dB, per preset.
constexpr int kBandHz[] = {60, 230, 910, 3600, 14000};
// Each preset's gains line up with kBandHz by index, so gains[2] applies to the 910 Hz band.
constexpr struct {
    const char* name;
    int gains[5];
} kEqPresets[] = {
    {"Flat", {0, 0, 0, 0, 0}},
    {"Rock", {4, 2, -2, 2, 4}},
    {"Jazz", {3, 1, -1, 1, 3}},
    {"Classic", {3, 0, 0, 2, 4}},
};
// Upper bound for the index accepted by set_eq_preset.
constexpr int kEqPresetCount = static_cast<int>(std::size(kEqPresets));
// Label given to the added filter, so that "af remove" can later take out exactly this equaliser.
constexpr const char* kEqLabel = "@daridadod2eq";

// A missing or empty attribute gives the fallback. Text that is not a number gives 0 through atoi.
int IntAttribute(const TiXmlElement& action, const char* name, int fallback = -1)
{
    const char* value = action.Attribute(name);
    return value && *value ? std::atoi(value) : fallback;
}

// With no '/' the search yields npos, and npos + 1 wraps to 0, so the whole path is returned;
// "a/b.mp3" gives "b.mp3".
std::string FileName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// A value of mpv's loop options that repeats: "inf", a count, or yes.
bool Loops(const MpvValues& values, const std::string& name)
{
    // A value read as a flag or as a number decides first. Only text other than "no" and "0", such
    // as "inf", counts as looping.
    if (const auto flag = values.Flag(name))
        return *flag;
    if (const auto count = values.Number(name))
        return *count > 0;
    const std::string text = values.Text(name).value_or("no");
    return text != "no" && text != "0";
}

}  // namespace

MpvAudioCatalogue::MpvAudioCatalogue(MpvControl& mpv, pid_t mpvPid, std::string tabFolder)
    : mpv_(mpv), mpvPid_(mpvPid), tabs_(std::move(tabFolder))
{
    // Saving at once puts every loaded tab on disk, including a "Default" tab made for an empty
    // folder, so FileOf paths exist before any command asks for them.
    tabs_.Save();
}

MpvAudioCatalogue::~MpvAudioCatalogue()
{
    // Removes the last album art file written by the albumart command.
    if (!albumArtFile_.empty())
        ::unlink(albumArtFile_.c_str());
}

void MpvAudioCatalogue::OpenLaunchList(const std::vector<std::string>& paths, const std::optional<std::string>& tab)
{
    // Without a tab name the list goes into tab 0; a named tab is found, or added when none has
    // that name.
    int index = 0;
    if (tab) {
        index = tabs_.Find(*tab);
        if (index < 0)
            index = tabs_.Add(*tab);
    }
    // Given paths replace the tab's whole list; an empty path list leaves it untouched.
    if (!paths.empty()) {
        tabs_.At(index)->files.clear();
        for (const std::string& path : Platform::NamesFromWire(paths)) {
            // A line break would add lines of its own to the tab's file.
            if (path.find_first_of("\r\n") == std::string::npos)
                tabs_.At(index)->files.push_back(path);
        }
    }
    tabs_.Save();
    // Playback starts only when paths or a tab name were given, and always from the first song.
    if (!paths.empty() || tab)
        PlayTab(index, 0);
}

bool MpvAudioCatalogue::PlayTab(int tab, int song)
{
    AudioTab* chosen = tabs_.At(tab);
    if (!chosen)
        return false;
    // playingTab_ changes even when the tab is empty, so getstate reports the chosen tab while mpv
    // stops.
    playingTab_ = tab;
    songOfEntry_.clear();
    if (chosen->files.empty()) {
        mpv_.Run({"stop"});
        return false;
    }
    const std::vector<std::int64_t> ids = mpv_.Load(chosen->files, true);
    // ids[i] is taken as the mpv entry of the tab's i-th file; negative ids are left out of the
    // map.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] >= 0)
            songOfEntry_[ids[i]] = static_cast<int>(i);
    }
    if (shuffle_)
        mpv_.Run({"playlist-shuffle"});
    // The tab is loaded even when song is out of range, for example -1; only no song is chosen to
    // play.
    if (song < 0 || song >= static_cast<int>(chosen->files.size()))
        return false;
    // The song's place in mpv's list, which shuffling may have changed.
    const auto playlist = mpv_.Playlist();
    // The wanted song is found by its entry id, because after a shuffle its place in mpv's list no
    // longer equals its tab index.
    for (std::size_t i = 0; i < playlist.size(); ++i) {
        const auto found = songOfEntry_.find(playlist[i].id);
        if (found != songOfEntry_.end() && found->second == song)
            return mpv_.Run({"playlist-play-index", static_cast<int>(i)}) && mpv_.Set("pause", false);
    }
    return false;
}

MpvCatalogue::Outcome MpvAudioCatalogue::Answer(const std::string& command, const TiXmlElement& action,
                                                std::string& id, TiXmlElement& result)
{
    // getstate fills result itself. getfocus only raises mpv's window and reports Handled, with no
    // answer content.
    if (command == "getstate") {
        AnswerState(result);
        return Outcome::Answered;
    }
    if (command == "getfocus") {
        Platform::Desktop::BringProcessWindowToFront(static_cast<std::uint32_t>(mpvPid_));
        return Outcome::Handled;
    }
    if (AnswerPlayback(command, action, id, result) || AnswerTabs(command, action, result)
        || AnswerSettings(command, action, result) || AnswerTrack(command, result))
        return Outcome::Answered;
    return Outcome::Unknown;
}

int MpvAudioCatalogue::CurrentSong()
{
    const MpvValues position = mpv_.Read({"playlist-pos", "idle-active"});
    // A missing or negative playlist-pos, as when nothing is loaded, gives -1.
    const long long index = position.Whole("playlist-pos");
    if (!position.Number("playlist-pos") || index < 0)
        return -1;
    const MpvValues entry = mpv_.Read({"playlist/" + std::to_string(index) + "/id"});
    const auto id = entry.Number("playlist/" + std::to_string(index) + "/id");
    const auto found = id ? songOfEntry_.find(static_cast<std::int64_t>(*id)) : songOfEntry_.end();
    // An entry not in songOfEntry_ falls back to mpv's own position.
    return found != songOfEntry_.end() ? found->second : static_cast<int>(index);
}

std::string MpvAudioCatalogue::CurrentFile()
{
    const MpvValues values = mpv_.Read({"idle-active", "path"});
    // An unknown idle state counts as idle, so no path is reported.
    return values.Flag("idle-active").value_or(true) ? "" : values.Text("path").value_or("");
}

void MpvAudioCatalogue::AnswerState(TiXmlElement& result)
{
    // Values read with a factor of 1000 ("time_m" and the A and B points) are in milliseconds, the
    // unit AB_repeat takes.
    const MpvValues values = mpv_.Read({"media-title", "idle-active", "pause", "duration", "time-pos", "mute",
                                        "ab-loop-a", "ab-loop-b"});
    const bool idle = values.Flag("idle-active").value_or(true);
    AddChild(result, "title", idle ? "" : values.Text("media-title").value_or(""));
    AddChild(result, "state", idle ? "stop" : values.Flag("pause").value_or(false) ? "pause" : "play");
    AddChild(result, "duration", std::to_string(values.Whole("duration")));
    AddChild(result, "time", std::to_string(values.Whole("time-pos")));
    AddChild(result, "time_m", std::to_string(values.Whole("time-pos", 1000)));
    AddChild(result, "playlist", std::to_string(playingTab_));
    // -1 from CurrentSong is reported as song 0.
    AddChild(result, "songindex", std::to_string(std::max(CurrentSong(), 0)));
    AddChild(result, "eq", OnOff(eqPreset_ >= 0));
    AddChild(result, "mute", OnOff(values.Flag("mute").value_or(false)));
    // The A-B loop counts as on only when both points read as numbers; cleared points hold "no".
    const bool looping = values.Number("ab-loop-a") && values.Number("ab-loop-b");
    AddChild(result, "AB_repeat", OnOff(looping));
    AddChild(result, "A", std::to_string(values.Whole("ab-loop-a", 1000)));
    AddChild(result, "B", std::to_string(values.Whole("ab-loop-b", 1000)));
}

bool MpvAudioCatalogue::AnswerPlayback(const std::string& command, const TiXmlElement& action, std::string& id,
                                       TiXmlElement& result)
{
    if (command == "play") {
        // The audio player's play switches between playing and pausing.
        const std::string state = mpv_.PlayState();
        const bool done = state == "play" ? mpv_.Set("pause", true) : mpv_.Play();
        AddChild(result, "state", done ? mpv_.PlayState() : "err");
    } else if (command == "stop") {
        // keep-playlist leaves mpv's list, and with it the entry ids in songOfEntry_, in place
        // after stopping.
        AddChild(result, "state", mpv_.Run({"stop", "keep-playlist"}) ? "stop" : "err");
    } else if (command == "setpos") {
        const char* position = action.Attribute("pos");
        // A pos that is not a number gives 0 through atoi, a seek to the start. Only a missing pos
        // fails.
        const int seconds = position ? std::atoi(position) : -1;
        // When the request has no id, its pos value is used as the id.
        if (id.empty() && position)
            id = position;
        const bool sought = seconds >= 0 && mpv_.PlayState() != "stop" && mpv_.Run({"seek", seconds, "absolute"});
        result = ResultElement(command, sought ? "ok" : "err");
    } else if (command == "prev" || command == "next") {
        result = ResultElement(command, mpv_.Run({command == "next" ? "playlist-next" : "playlist-prev"}) ? "ok" : "err");
    } else if (command == "ff" || command == "rew") {
        // Values are read before the seek, so the reported time is the old time plus one step,
        // capped at the duration. With a 10-second step, 95000 of 100000 ms reports 100000; an
        // unknown, negative duration caps it at 0.
        const MpvValues before = mpv_.Read({"duration", "time-pos"});
        if (mpv_.PlayState() != "stop")
            mpv_.Run({"seek", command == "ff" ? kSeekSeconds : -kSeekSeconds, "relative"});
        AddChild(result, "seekvalue", std::to_string(kSeekSeconds));
        if (command == "ff") {
            const long long duration = before.Whole("duration", 1000);
            AddChild(result, "duration_m", std::to_string(duration));
            AddChild(result, "time_m", std::to_string(std::min(before.Whole("time-pos", 1000) + kSeekSeconds * 1000LL,
                                                               std::max(duration, 0LL))));
        }
    } else if (command == "AB_repeat") {
        const char* type = action.Attribute("type");
        const int position = IntAttribute(action, "pos");
        const bool known = type && (std::string(type) == "A" || std::string(type) == "B") && position >= 0;
        // The audio player's points are in milliseconds.
        const bool set = known && mpv_.Set(std::string(type) == "A" ? "ab-loop-a" : "ab-loop-b", position / 1000.0);
        result = ResultElement(command, set ? "ok" : "err");
    } else if (command == "cancel_AB_repeat") {
        // B is only cleared once clearing A has succeeded.
        const bool cleared = mpv_.Set("ab-loop-a", "no") && mpv_.Set("ab-loop-b", "no");
        result = ResultElement(command, cleared ? "ok" : "err");
    } else {
        return false;
    }
    return true;
}

bool MpvAudioCatalogue::AnswerTabs(const std::string& command, const TiXmlElement& action, TiXmlElement& result)
{
    // mpv's list is in the tab's order unless it is shuffled.
    const bool mpvInTabOrder = !shuffle_;
    if (command == "playlist") {
        AnswerTabFile(playingTab_, result);
    } else if (command == "add_playitem") {
        std::vector<std::string> added;
        // Paths that are empty or hold a line break are dropped, since a break would add lines of
        // its own to a tab's file.
        const TiXmlElement* list = action.FirstChildElement("file_list");
        for (const TiXmlElement* file = list ? list->FirstChildElement("file_path") : nullptr; file;
             file = file->NextSiblingElement("file_path")) {
            const char* text = file->GetText();
            const std::string path = text ? Platform::NameFromWire(text) : "";
            if (!path.empty() && path.find_first_of("\r\n") == std::string::npos)
                added.push_back(path);
        }
        const char* indices = action.Attribute("tab_indices");
        int first = -1;
        // tab_indices is a comma-separated list such as "0,2". Parsing stops at the first text
        // that is not a number, so "1,x" adds to tab 1 only; indices without a tab are skipped.
        for (const char* at = indices ? indices : ""; *at;) {
            char* end = nullptr;
            const long index = std::strtol(at, &end, 10);
            if (end == at)
                break;
            if (AudioTab* tab = tabs_.At(static_cast<int>(index))) {
                const int start = static_cast<int>(tab->files.size());
                tab->files.insert(tab->files.end(), added.begin(), added.end());
                // For the tab being played, the new files also go to mpv, and their entries map to
                // song numbers after the tab's old end.
                if (index == playingTab_) {
                    const std::vector<std::int64_t> ids = mpv_.Load(added, false);
                    for (std::size_t i = 0; i < ids.size(); ++i) {
                        if (ids[i] >= 0)
                            songOfEntry_[ids[i]] = start + static_cast<int>(i);
                    }
                }
                first = first < 0 ? static_cast<int>(index) : first;
            }
            at = *end == ',' ? end + 1 : end;
        }
        // Tabs are saved before the first-tab check, so additions made so far are kept. With no
        // valid tab the command is treated as unknown.
        tabs_.Save();
        if (first < 0)
            return false;
        AnswerTabFile(first, result);
    } else if (command == "remove_playitem" || command == "move_playitem") {
        const int tabIndex = IntAttribute(action, "tab_index");
        AudioTab* tab = tabs_.At(tabIndex);
        const int from = IntAttribute(action, "list_index");
        const int count = tab ? static_cast<int>(tab->files.size()) : 0;
        if (from < 0 || from >= count)
            return false;
        // list_to_index defaults to list_index, giving a one-song range. For removal it is clamped
        // to at least from, so the range is never reversed; for a move it may lie anywhere in the
        // list.
        const int to = std::clamp(IntAttribute(action, "list_to_index", from), command == "move_playitem" ? 0 : from,
                                  count - 1);
        auto& files = tab->files;
        std::map<std::int64_t, int> remapped;
        if (command == "remove_playitem") {
            // The songs from list_index through list_to_index go.
            files.erase(files.begin() + from, files.begin() + to + 1);
            const int removed = to - from + 1;
            if (tabIndex == playingTab_) {
                // Removing 2 through 4 from six songs removes 3, so song 5 becomes song 2. Entries
                // inside the range are looked up in mpv's list one at a time, because each removal
                // shifts the places after it.
                for (const auto& [entry, song] : songOfEntry_) {
                    if (song < from) {
                        remapped[entry] = song;
                    } else if (song > to) {
                        remapped[entry] = song - removed;
                    } else {
                        const int place = MpvControl::IndexOfEntry(mpv_.Playlist(), entry);
                        if (place >= 0)
                            mpv_.Run({"playlist-remove", place});
                    }
                }
                songOfEntry_ = std::move(remapped);
            }
        } else {
            std::string moved = files[static_cast<std::size_t>(from)];
            files.erase(files.begin() + from);
            files.insert(files.begin() + to, std::move(moved));
            if (tabIndex == playingTab_) {
                // Moving song 1 to 3 makes song 1 song 3, while songs 2 and 3 become 1 and 2;
                // moving the other way shifts the songs between up by one.
                for (const auto& [entry, song] : songOfEntry_) {
                    int place = song;
                    if (song == from)
                        place = to;
                    else if (from < to && song > from && song <= to)
                        place = song - 1;
                    else if (to < from && song >= to && song < from)
                        place = song + 1;
                    remapped[entry] = place;
                }
                songOfEntry_ = std::move(remapped);
                // mpv puts the entry before the one at its second index.
                if (mpvInTabOrder && from != to)
                    mpv_.Run({"playlist-move", from, to > from ? to + 1 : to});
            }
        }
        tabs_.Save();
        AnswerTabFile(tabIndex, result);
    } else if (command == "remove_tab" || command == "rename_tab") {
        const int index = IntAttribute(action, "tab_index");
        AudioTab* tab = tabs_.At(index);
        if (!tab)
            return false;
        if (command == "rename_tab") {
            const char* name = action.Attribute("name");
            // A rename without a name attribute leaves the tab with an empty name.
            tab->name = name ? name : "";
        } else {
            // Removing the only tab empties it rather than deleting it, but if it was playing,
            // playback still stops and playingTab_ returns to 0.
            const bool wasPlaying = index == playingTab_;
            tabs_.Remove(index);
            if (wasPlaying) {
                playingTab_ = 0;
                songOfEntry_.clear();
                mpv_.Run({"stop"});
            } else if (playingTab_ > index) {
                --playingTab_;
            }
        }
        tabs_.Save();
        // The player tells of its changed lists on its own.
        result = ResultElement("list_changed");
        AnswerTabFile(playingTab_, result);
    } else if (command == "playasonginlist") {
        result = ResultElement(command, PlayTab(IntAttribute(action, "playlist"), IntAttribute(action, "songindex"))
                                            ? "ok"
                                            : "err");
    } else {
        return false;
    }
    return true;
}

void MpvAudioCatalogue::AnswerTabFile(int tab, TiXmlElement& result)
{
    // An index with no tab gives an empty path.
    result.InsertEndChild(TiXmlText(Platform::NameToWire(tabs_.FileOf(tab))));
}

bool MpvAudioCatalogue::AnswerSettings(const std::string& command, const TiXmlElement& action, TiXmlElement& result)
{
    if (command == "eq_preset") {
        TiXmlElement list("eq_list");
        AddEqSelection(list);
        for (const auto& preset : kEqPresets) {
            TiXmlElement eq("eq");
            eq.SetAttribute("name", preset.name);
            list.InsertEndChild(eq);
        }
        result.InsertEndChild(list);
    } else if (command == "set_eq_preset") {
        // A missing index gives -2, which is rejected; -1 turns the equaliser off. eqPreset_
        // changes only when mpv accepted the filter, and the answer shows the selection in effect
        // either way.
        const int index = IntAttribute(action, "index", -2);
        if (index >= -1 && index < kEqPresetCount && ApplyEqualiser(index))
            eqPreset_ = index;
        TiXmlElement eq("eq");
        AddEqSelection(eq);
        result.InsertEndChild(eq);
    } else if (command == "setting_info") {
        const MpvValues values = mpv_.Read({"speed", "volume", "mute"});
        TiXmlElement rate("playrate");
        AddChild(rate, "value", RateText(values.Number("speed").value_or(1)));
        AddChild(rate, "min", RateText(kMinRate));
        AddChild(rate, "max", RateText(kMaxRate));
        result.InsertEndChild(rate);
        TiXmlElement volume("volume");
        AddChild(volume, "value", std::to_string(values.Whole("volume")));
        result.InsertEndChild(volume);
        AddChild(result, "shuffle", OnOff(shuffle_));
        AddChild(result, "repeat", RepeatText());
        AddChild(result, "mute", OnOff(values.Flag("mute").value_or(false)));
        AddChild(result, "eq", OnOff(eqPreset_ >= 0));
        AddChild(result, "seekvalue", std::to_string(kSeekSeconds));
    } else if (command == "set_play_rate") {
        const char* wanted = action.Attribute("value");
        // Speed is read back after setting it, so the answer shows what mpv kept.
        const double speed = NextRate(wanted ? wanted : "", mpv_.Number("speed").value_or(1));
        mpv_.Set("speed", speed);
        AddChild(result, "playrate", RateText(mpv_.Number("speed").value_or(speed)));
    } else if (command == "volumeup" || command == "volumedown" || command == "getvolume") {
        if (command != "getvolume") {
            // The volume is rounded before a step is added and the result clamped to 0 through
            // 100, so 47.6 becomes 48 plus the step.
            const double volume = mpv_.Number("volume").value_or(100);
            mpv_.Set("volume", std::clamp(std::round(volume) + (command == "volumeup" ? kVolumeStep : -kVolumeStep),
                                          0.0, 100.0));
        }
        AddChild(result, "volume", std::to_string(std::lround(mpv_.Number("volume").value_or(0))));
    } else if (command == "mute") {
        mpv_.Run({"cycle", "mute"});
        AddChild(result, "mute", OnOff(mpv_.Flag("mute").value_or(false)));
    } else if (command == "setrepeat" || command == "setshuffle" || command == "getrepeatstate") {
        if (command == "setrepeat") {
            // Off, then the whole tab, then the one song.
            const std::string now = RepeatText();
            mpv_.Set("loop-playlist", now == "off" ? "inf" : "no");
            mpv_.Set("loop-file", now == "all" ? "inf" : "no");
        }
        // shuffle_ flips only when mpv ran the shuffle command, so it stays in step with mpv's
        // order.
        if (command == "setshuffle" && mpv_.Run({shuffle_ ? "playlist-unshuffle" : "playlist-shuffle"}))
            shuffle_ = !shuffle_;
        // getrepeatstate reports both fields; each set command reports only its own.
        if (command != "setshuffle")
            AddChild(result, "repeat", RepeatText());
        if (command != "setrepeat")
            AddChild(result, "shuffle", OnOff(shuffle_));
    } else {
        return false;
    }
    return true;
}

std::string MpvAudioCatalogue::RepeatText()
{
    const MpvValues values = mpv_.Read({"loop-file", "loop-playlist"});
    return Loops(values, "loop-file") ? "one" : Loops(values, "loop-playlist") ? "all" : "off";
}

void MpvAudioCatalogue::AddEqSelection(TiXmlElement& element) const
{
    element.SetAttribute("state", OnOff(eqPreset_ >= 0));
    element.SetAttribute("sel_index", std::to_string(eqPreset_));
    // With the equaliser off, sel_index is -1 and sel_name is empty.
    element.SetAttribute("sel_name", eqPreset_ >= 0 ? kEqPresets[eqPreset_].name : "");
}

bool MpvAudioCatalogue::ApplyEqualiser(int preset)
{
    // Without the filter there is nothing to remove; that is no failure.
    mpv_.Run({"af", "remove", kEqLabel});
    if (preset < 0)
        return true;
    std::string graph;
    // Builds one equalizer per band, for Rock starting
    // "equalizer=f=60:t=o:w=1:g=4,equalizer=f=230:t=o:w=1:g=2".
    for (std::size_t band = 0; band < std::size(kBandHz); ++band) {
        graph += (band ? "," : "") + std::string("equalizer=f=") + std::to_string(kBandHz[band])
                 + ":t=o:w=1:g=" + std::to_string(kEqPresets[preset].gains[band]);
    }
    return mpv_.Run({"af", "add", std::string(kEqLabel) + ":lavfi=[" + graph + "]"});
}

bool MpvAudioCatalogue::AnswerTrack(const std::string& command, TiXmlElement& result)
{
    if (command == "albumart") {
        const std::string file = CurrentFile();
        const auto picture = file.empty() ? std::nullopt : TrackTags(file).Picture();
        const std::string folder = Platform::PrivateFilesFolder();
        std::string written;
        if (picture && !folder.empty()) {
            // Only one art file is kept at a time: the previous one is deleted before the next is
            // written. The process id in the name keeps players apart.
            if (!albumArtFile_.empty())
                ::unlink(albumArtFile_.c_str());
            // Kept after sending: the companion leaves the audio player's files alone.
            albumArtFile_ = folder + "/daridadod2-player-" + std::to_string(::getpid()) + "-albumart." + picture->extension;
            if (Platform::WriteFileAtomically(albumArtFile_, picture->bytes))
                written = Platform::NameToWire(albumArtFile_);
        }
        // The answer is empty when there is no picture, no private folder or no successful write.
        result = ResultElement(command, written);
    } else if (command == "lyricsync") {
        const std::string file = CurrentFile();
        const TrackTags tags(file);
        // The keys of a lyrics server's lookup: this player asks none.
        AddChild(result, "hkey", "");
        AddChild(result, "filekey", "");
        AddChild(result, "filename", Platform::NameToWire(FileName(file)));
        AddChild(result, "title", Platform::NameToWire(tags.Title()));
        AddChild(result, "artist", Platform::NameToWire(tags.Artist()));
        AddChild(result, "album", Platform::NameToWire(tags.Album()));
        AddChild(result, "subkey", "");
    } else if (command == "lyricsync_new") {
        // With no file loaded, the request is remembered, and AnswersOnFileLoaded sends the real
        // answer later.
        if (CurrentFile().empty()) {
            // Asked before a song is loaded: the answer follows when one is.
            lyricLookupPending_ = true;
            result = ResultElement(command);
            AddChild(result, "url", "");
            AddChild(result, "serverflag", "searching");
        } else {
            result = LyricAnswer();
        }
    } else {
        return false;
    }
    return true;
}

std::vector<TiXmlElement> MpvAudioCatalogue::AnswersOnFileLoaded()
{
    // The pending request is cleared only when a file is loaded, so it waits across loads that
    // report no file.
    if (!lyricLookupPending_ || CurrentFile().empty())
        return {};
    lyricLookupPending_ = false;
    return {LyricAnswer()};
}

// The lyrics go to the phone inside the answer itself, as a data address:
// there is no lyrics server to point it to. "new" the first time for a song,
// "old" after that, "none" when the song has none.
TiXmlElement MpvAudioCatalogue::LyricAnswer()
{
    TiXmlElement result = ResultElement("lyricsync_new");
    const std::string file = CurrentFile();
    const auto lyrics = TrackTags(file).Lyrics();
    std::string flag = "none";
    std::string url;
    if (lyrics) {
        // lyricsAnsweredFor_ holds the last file answered, so asking again about the same song
        // gives "old". The lyrics are sent base64-encoded, so "hi" becomes "aGk=".
        flag = lyricsAnsweredFor_ == file ? "old" : "new";
        lyricsAnsweredFor_ = file;
        const QByteArray encoded = QByteArray::fromRawData(lyrics->data(), static_cast<qsizetype>(lyrics->size())).toBase64();
        url = "data:text/plain;charset=utf-8;base64," + encoded.toStdString();
    }
    AddChild(result, "url", url);
    AddChild(result, "serverflag", flag);
    return result;
}

}  // namespace DarIdadod::Mpv
