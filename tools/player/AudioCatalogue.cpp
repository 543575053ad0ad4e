/*
 * Plays a music player for the companion: it keeps playlist tabs, a playing tab, playback state
 * and settings, and answers commands by filling XML result elements. Answer passes a command to
 * three groups in turn: playlists and tabs, settings, and the current track. Each group returns
 * false only for command names it does not know. Playlists reach the phone as .pls files written
 * to the private folder, and the file path is the result's text. OpenLaunchList sets up the
 * playing tab: a named tab is appended, and otherwise the items replace those of the tab at
 * playingTab_.
 */
#include "AudioCatalogue.h"

#include "PlayerReplyWriter.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>
#include <unistd.h>

namespace DarIdadod::StandIn {

namespace {

// eqIndex_ indexes this array, and -1 means the equaliser is off, so valid values run from -1 to
// 3.
constexpr const char* kEqPresets[] = {"Flat", "Rock", "Jazz", "Classic"};
constexpr int kEqPresetCount = static_cast<int>(std::size(kEqPresets));
constexpr int kSeekSeconds = 10;
// repeat_ indexes this array and cycles through 0, 1 and 2.
constexpr const char* kRepeatTexts[] = {"off", "all", "one"};

// A 1x1 orange PNG: enough for a phone to show "some album art".
constexpr unsigned char kAlbumArtPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xDF, 0xC0, 0xF0, 0x1F, 0x00, 0x06, 0x80, 0x02, 0x7F,
    0x10, 0x4C, 0x1B, 0xE1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

// A missing or empty attribute gives the fallback. A non-numeric one gives atoi's 0, not the
// fallback; for example "x" yields 0.
int IntAttribute(const TiXmlElement& action, const char* name, int fallback = -1)
{
    const char* value = action.Attribute(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Files for the companion go to the private folder: a predictable name in a
// shared one could be a link planted by someone else.
std::string TempFile(const std::string& what)
{
    const std::string folder = DarIdadod::Platform::PrivateFilesFolder();
    if (folder.empty())
        return {};
    // The process id keeps the files of two players apart. An empty result when there is no
    // private folder makes WriteFile fail, so callers answer with an empty path.
    return folder + "/daridadod2-player-" + std::to_string(::getpid()) + "-" + what;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    return !path.empty() && DarIdadod::Platform::WriteFileAtomically(path, bytes);
}

// Entries are numbered from 1. For example, two items give File1/Title1 and File2/Title2, followed
// by NumberOfEntries=2.
std::string PlsText(const PlaylistTab& tab)
{
    std::string text = "[playlist]\n";
    for (std::size_t i = 0; i < tab.items.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        text += "File" + n + "=" + tab.items[i].path + "\nTitle" + n + "=" + tab.items[i].title + "\n";
    }
    return text + "NumberOfEntries=" + std::to_string(tab.items.size()) + "\nVersion=2\n";
}

std::string FileName(const std::string& path)
{
    // With no slash, find_last_of returns npos and npos + 1 wraps to 0, so the whole path comes
    // back.
    return path.substr(path.find_last_of('/') + 1);
}

std::string RateText(int tenths)
{
    char text[16];
    // The rate is kept in tenths; for example 15 gives "1.5" and 10 gives "1.0".
    std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
    return text;
}

}  // namespace

void AudioCatalogue::OpenLaunchList(std::vector<PlaylistEntry> items, const std::optional<std::string>& tab,
                                    Clock::time_point now)
{
    if (tab) {
        tabs_.push_back({*tab, {}});
        playingTab_ = tabs_.size() - 1;
    }
    tabs_[playingTab_].items = std::move(items);
    state_.Open(tabs_[playingTab_].items, now);
}

AudioCatalogue::Outcome AudioCatalogue::Answer(const std::string& command, const TiXmlElement& action,
                                               TiXmlElement& result, Clock::time_point now)
{
    // getfocus gets Handled and leaves result untouched.
    if (command == "getfocus")
        return Outcome::Handled;
    // The || stops at the first group that knows the command. Groups also return true when they
    // reject bad attributes, so Unknown means only an unknown command name.
    if (AnswerPlaylist(command, action, result, now) || AnswerSettings(command, action, result, now)
        || AnswerTrack(command, result, now))
        return Outcome::Answered;
    return Outcome::Unknown;
}

bool AudioCatalogue::AnswerPlaylist(const std::string& command, const TiXmlElement& action, TiXmlElement& result,
                                    Clock::time_point now)
{
    if (command == "playlist") {
        AnswerTabFile(playingTab_, result);
    } else if (command == "add_playitem") {
        std::vector<PlaylistEntry> added;
        const TiXmlElement* list = action.FirstChildElement("file_list");
        for (const TiXmlElement* file = list ? list->FirstChildElement("file_path") : nullptr; file;
             file = file->NextSiblingElement("file_path")) {
            if (const char* path = file->GetText())
                added.push_back({path, FileName(path)});
        }
        const char* indices = action.Attribute("tab_indices");
        std::optional<std::size_t> first;
        // tab_indices is a comma-separated list. With three tabs, "2,0,9" appends to tabs 2 and 0,
        // skips 9, and answers with tab 2's file. Parsing stops at the first text that is not a
        // number.
        for (const char* at = indices ? indices : ""; *at;) {
            char* end = nullptr;
            const long index = std::strtol(at, &end, 10);
            if (end == at)
                break;
            if (index >= 0 && static_cast<std::size_t>(index) < tabs_.size()) {
                auto& items = tabs_[static_cast<std::size_t>(index)].items;
                items.insert(items.end(), added.begin(), added.end());
                first = first.value_or(static_cast<std::size_t>(index));
            }
            at = *end == ',' ? end + 1 : end;
        }
        // When no index was valid, result is left unchanged.
        if (first)
            AnswerTabFile(*first, result);
    } else if (command == "remove_playitem" || command == "move_playitem") {
        PlaylistTab* tab = TabAt(action, "tab_index");
        const int from = IntAttribute(action, "list_index");
        const int to = IntAttribute(action, "list_to_index", from);
        const int count = tab ? static_cast<int>(tab->items.size()) : 0;
        // count is 0 when the tab is missing, so this one check also returns, with result
        // untouched, for a missing tab or an out-of-range list_index.
        if (from < 0 || from >= count)
            return true;
        auto& items = tab->items;
        if (command == "remove_playitem") {
            // The items from list_index through list_to_index go.
            items.erase(items.begin() + from, items.begin() + std::clamp(to, from, count - 1) + 1);
        } else {
            PlaylistEntry moved = items[static_cast<std::size_t>(from)];
            items.erase(items.begin() + from);
            // count is the size before the erase, so a large to puts the item last. For example,
            // with 4 items, from 0 and to 9 clamps to 3, which is the end of the remaining 3
            // items.
            items.insert(items.begin() + std::clamp(to, 0, count - 1), std::move(moved));
        }
        // Subtracting tabs_.data() from the tab pointer turns it back into the tab's index.
        AnswerTabFile(static_cast<std::size_t>(tab - tabs_.data()), result);
    } else if (command == "remove_tab" || command == "rename_tab") {
        PlaylistTab* tab = TabAt(action, "tab_index");
        if (!tab)
            return true;
        const auto index = static_cast<std::size_t>(tab - tabs_.data());
        if (command == "rename_tab") {
            const char* name = action.Attribute("name");
            tab->name = name ? name : "";
        } else if (tabs_.size() == 1) {
            tab->items.clear();
        } else {
            // Erasing shifts the later indices down. Removing the playing tab restarts on tab 0,
            // and removing an earlier tab lowers playingTab_; for example, playing 3 and removing
            // 1 leaves 2.
            tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(index));
            if (playingTab_ == index)
                RestartPlayingTab(now);
            else if (playingTab_ > index)
                --playingTab_;
        }
        // The player tells of the changed lists on its own.
        result = ResultElement("list_changed");
        // The list_changed result carries the playing tab's file, even after a rename of another
        // tab.
        AnswerTabFile(playingTab_, result);
    } else if (command == "playasonginlist") {
        PlaylistTab* tab = TabAt(action, "playlist");
        // The playing tab switches, and the answer is "ok", only when the tab exists and
        // state_.OpenAt accepts songindex.
        if (tab && state_.OpenAt(tab->items, IntAttribute(action, "songindex"), now)) {
            playingTab_ = static_cast<std::size_t>(tab - tabs_.data());
            result = ResultElement(command, "ok");
        } else {
            result = ResultElement(command, "err");
        }
    } else {
        return false;
    }
    return true;
}

bool AudioCatalogue::AnswerSettings(const std::string& command, const TiXmlElement& action, TiXmlElement& result,
                                    Clock::time_point)
{
    if (command == "eq_preset") {
        TiXmlElement list("eq_list");
        AddEqSelection(list);
        for (const char* name : kEqPresets) {
            TiXmlElement eq("eq");
            eq.SetAttribute("name", name);
            list.InsertEndChild(eq);
        }
        result.InsertEndChild(list);
    } else if (command == "set_eq_preset") {
        const int index = IntAttribute(action, "index");
        // An index of -1 turns the equaliser off, and out-of-range values are ignored. Either way
        // the current selection is reported.
        if (index >= -1 && index < kEqPresetCount)
            eqIndex_ = index;
        TiXmlElement eq("eq");
        AddEqSelection(eq);
        result.InsertEndChild(eq);
    } else if (command == "setting_info") {
        AddSettings(result);
    } else if (command == "set_play_rate") {
        const std::string value = action.Attribute("value") ? action.Attribute("value") : "";
        // up and down step by 0.1, and normal is 1.0. A number is rounded to tenths; for example
        // "1.25" gives 12.5 + 0.5, which truncates to 13, that is "1.3". The clamp to 5..20
        // matches the 0.5 to 2.0 range that AddSettings reports.
        const int tenths = value == "up"     ? rateTenths_ + 1
                         : value == "down"   ? rateTenths_ - 1
                         : value == "normal" ? 10
                                             : static_cast<int>(std::atof(value.c_str()) * 10 + 0.5);
        rateTenths_ = std::clamp(tenths, 5, 20);
        AddChild(result, "playrate", RateText(rateTenths_));
    } else if (command == "volumeup" || command == "volumedown" || command == "getvolume") {
        if (command != "getvolume")
            volume_ = std::clamp(volume_ + (command == "volumeup" ? 10 : -10), 0, 100);
        AddChild(result, "volume", std::to_string(volume_));
    } else if (command == "mute") {
        mute_ = !mute_;
        AddChild(result, "mute", OnOff(mute_));
    } else if (command == "setrepeat" || command == "setshuffle" || command == "getrepeatstate") {
        if (command == "setrepeat")
            repeat_ = (repeat_ + 1) % 3;
        if (command == "setshuffle")
            shuffle_ = !shuffle_;
        if (command != "setshuffle")
            AddChild(result, "repeat", kRepeatTexts[repeat_]);
        if (command != "setrepeat")
            AddChild(result, "shuffle", OnOff(shuffle_));
    } else if (command == "AB_repeat") {
        const char* type = action.Attribute("type");
        const int position = IntAttribute(action, "pos");
        if (!type || position < 0) {
            result = ResultElement(command, "err");
            return true;
        }
        (std::string(type) == "A" ? abPointA_ : abPointB_) = position;
        abOn_ = abOn_ || std::string(type) == "B";
        result = ResultElement(command, "ok");
    } else if (command == "cancel_AB_repeat") {
        abOn_ = false;
        abPointA_ = abPointB_ = 0;
        result = ResultElement(command, "ok");
    } else {
        return false;
    }
    return true;
}

bool AudioCatalogue::AnswerTrack(const std::string& command, TiXmlElement& result, Clock::time_point now)
{
    const PlaylistEntry* item = state_.CurrentItem();
    if (command == "ff" || command == "rew") {
        const int step = command == "ff" ? kSeekSeconds : -kSeekSeconds;
        // The seek moves 10 seconds from the current position. Only ff also reports duration and
        // position, in milliseconds.
        state_.Seek(state_.Position(now) + step, now);
        AddChild(result, "seekvalue", std::to_string(kSeekSeconds));
        if (command == "ff") {
            AddChild(result, "duration_m", std::to_string(state_.Duration() * 1000));
            AddChild(result, "time_m", std::to_string(state_.Position(now) * 1000));
        }
    } else if (command == "prev" || command == "next") {
        // The index may fall to -1 or run past the end. Whatever OpenAt makes of it, the answer is
        // "ok".
        const int index = state_.CurrentIndex() + (command == "next" ? 1 : -1);
        state_.OpenAt(tabs_[playingTab_].items, index, now);
        result = ResultElement(command, "ok");
    } else if (command == "albumart") {
        const std::string path = TempFile("albumart.png");
        const bool written = WriteFile(path, std::string(std::begin(kAlbumArtPng), std::end(kAlbumArtPng)));
        // The path is empty when there is no private folder or the write failed.
        result = ResultElement(command, written ? path : "");
    } else if (command == "lyricsync") {
        const std::string path = item ? item->path : "";
        // hkey comes from the standard library's string hash, so the same path keeps its key
        // within a run but may differ between builds.
        AddChild(result, "hkey", "h" + std::to_string(std::hash<std::string>{}(path) % 100000));
        AddChild(result, "filekey", "f" + std::to_string(state_.CurrentIndex()));
        AddChild(result, "filename", FileName(path));
        AddChild(result, "title", item ? item->title : "");
        AddChild(result, "artist", "Stand-in Artist");
        AddChild(result, "album", "Stand-in Album");
        AddChild(result, "subkey", "");
    } else if (command == "lyricsync_new") {
        // The first answer says "searching" with an empty url. LaterLyricAnswers supplies the
        // follow-ups, "new" and then "old".
        result = LyricAnswer("searching");
    } else {
        return false;
    }
    return true;
}

std::vector<TiXmlElement> AudioCatalogue::LaterLyricAnswers() const
{
    // The server finds new lyrics, then says once more that they are known.
    return {LyricAnswer("new"), LyricAnswer("old")};
}

TiXmlElement AudioCatalogue::LyricAnswer(const std::string& serverflag) const
{
    TiXmlElement result = ResultElement("lyricsync_new");
    const PlaylistEntry* item = state_.CurrentItem();
    // While searching, the url stays empty; otherwise it ends in the current item's file name, or
    // ends empty when there is no item.
    AddChild(result, "url", serverflag == "searching" ? "" : "http://lyrics.invalid/" + (item ? FileName(item->path) : ""));
    AddChild(result, "serverflag", serverflag);
    return result;
}

void AudioCatalogue::AddStateChildren(TiXmlElement& result, Clock::time_point now) const
{
    AddChild(result, "time_m", std::to_string(state_.Position(now) * 1000));
    AddChild(result, "playlist", std::to_string(playingTab_));
    // A negative current index is reported as 0.
    AddChild(result, "songindex", std::to_string(std::max(state_.CurrentIndex(), 0)));
    AddChild(result, "eq", OnOff(eqIndex_ >= 0));
    AddChild(result, "mute", OnOff(mute_));
    AddChild(result, "AB_repeat", OnOff(abOn_));
    AddChild(result, "A", std::to_string(abPointA_));
    AddChild(result, "B", std::to_string(abPointB_));
}

void AudioCatalogue::AnswerTabFile(std::size_t tab, TiXmlElement& result) const
{
    const std::string path = TempFile("tab" + std::to_string(tab) + ".pls");
    // When the write fails, the result's text is empty.
    TiXmlText text(WriteFile(path, PlsText(tabs_[tab])) ? path : "");
    result.InsertEndChild(text);
}

void AudioCatalogue::AddEqSelection(TiXmlElement& element) const
{
    element.SetAttribute("state", OnOff(eqIndex_ >= 0));
    element.SetAttribute("sel_index", std::to_string(eqIndex_));
    // sel_name is empty while eqIndex_ is -1.
    element.SetAttribute("sel_name", eqIndex_ >= 0 ? kEqPresets[eqIndex_] : "");
}

void AudioCatalogue::AddSettings(TiXmlElement& result) const
{
    TiXmlElement rate("playrate");
    AddChild(rate, "value", RateText(rateTenths_));
    AddChild(rate, "min", "0.5");
    AddChild(rate, "max", "2.0");
    result.InsertEndChild(rate);
    TiXmlElement volume("volume");
    AddChild(volume, "value", std::to_string(volume_));
    result.InsertEndChild(volume);
    AddChild(result, "shuffle", OnOff(shuffle_));
    AddChild(result, "repeat", kRepeatTexts[repeat_]);
    AddChild(result, "mute", OnOff(mute_));
    AddChild(result, "eq", OnOff(eqIndex_ >= 0));
    AddChild(result, "seekvalue", std::to_string(kSeekSeconds));
}

PlaylistTab* AudioCatalogue::TabAt(const TiXmlElement& action, const char* attribute)
{
    const int index = IntAttribute(action, attribute);
    // A missing attribute reads as -1 and so gives nullptr, as does any index outside tabs_.
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? &tabs_[static_cast<std::size_t>(index)] : nullptr;
}

void AudioCatalogue::RestartPlayingTab(Clock::time_point now)
{
    playingTab_ = 0;
    // The first tab's items are loaded and playback is then stopped, so the removal does not start
    // a track.
    state_.Open(tabs_[0].items, now);
    state_.Stop();
}

}  // namespace DarIdadod::StandIn
