/*
 * Translates one parsed audio-player reply into a phone message by finding the reply's command in
 * a fixed catalogue of translator functions. Each translator sets the message's command and params
 * from the reply's child elements, result text or attributes. A translator returns false when the
 * reply lacks what its message needs, and the caller then drops it. Several player commands share
 * one translator; for example, every playlist change becomes a "playlist" message carrying the
 * path in "ppath".
 */
#include "bridges/AudioReplies.h"

#include "bridges/PlayerReply.h"

#include <string_view>

namespace DarIdadod::AppController {

using Controller::RemoteMessage;

namespace {

using Translator = bool (*)(const PlayerReply&, RemoteMessage&);

// A missing element and a missing attribute both give an empty string, which SetIfNotEmpty then
// treats as absent.
std::string AttributeOf(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

void SetIfNotEmpty(RemoteMessage& message, const char* member, const std::string& value)
{
    if (!value.empty())
        message.SetParam(member, value);
}

// The equaliser's state, selected index and selected name, from the
// attributes of the element that carries them.
void SetEqSelection(const TiXmlElement* element, RemoteMessage& message)
{
    SetIfNotEmpty(message, "eq", AttributeOf(element, "state"));
    SetIfNotEmpty(message, "selected", AttributeOf(element, "sel_index"));
    SetIfNotEmpty(message, "name", AttributeOf(element, "sel_name"));
}

// A reply whose message carries one required element under the same name.
bool RequiredElement(const PlayerReply& reply, RemoteMessage& message, const char* cmd, const char* element)
{
    // Only an absent element, i.e. an empty optional, fails. A present value is copied as given.
    const auto text = reply.ChildText(element);
    if (!text)
        return false;
    message.SetCommand(cmd);
    message.SetParam(element, *text);
    return true;
}

bool PlayerFile(const PlayerReply& reply, RemoteMessage& message, const char* cmd)
{
    // An empty result text means there is no path to hand over, so no message is built.
    const std::string path = reply.ResultText();
    if (path.empty())
        return false;
    message.SetCommand(cmd);
    message.SetField("ppath", path);
    return true;
}

bool Playlist(const PlayerReply& reply, RemoteMessage& message)
{
    return PlayerFile(reply, message, "playlist");
}

bool AlbumArt(const PlayerReply& reply, RemoteMessage& message)
{
    return PlayerFile(reply, message, "albumart");
}

bool LyricSync(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("lyricsync");
    // These six members are copied only when non-empty, whereas subkey is copied whenever the
    // element is present.
    for (const char* member : {"hkey", "filekey", "filename", "title", "artist", "album"})
        SetIfNotEmpty(message, member, reply.ChildText(member).value_or(""));
    if (const auto subkey = reply.ChildText("subkey"))
        message.SetParam("subkey", *subkey);
    return true;
}

bool LyricSyncNew(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("lyricsyncupdate");
    for (const char* member : {"url", "serverflag"}) {
        if (const auto text = reply.ChildText(member))
            message.SetParam(member, *text);
    }
    return true;
}

bool SetPos(const PlayerReply& reply, RemoteMessage& message)
{
    const std::string id = reply.RootId();
    message.SetCommand("setpos");
    // Success means a result of exactly "ok" together with a non-empty root id, which becomes the
    // position. For example, "ok" with id "42" gives pos "42"; anything else gives "-1".
    message.SetParam("pos", reply.ResultText() == "ok" && !id.empty() ? id : "-1");
    return true;
}

bool EqPresetList(const PlayerReply& reply, RemoteMessage& message)
{
    const TiXmlElement* list = reply.Result()->FirstChildElement("eq_list");
    if (!list)
        return false;
    Controller::TextList names;
    // Presets without a name are skipped. If none has a name, no message goes out. The selection
    // is read from the attributes of the eq_list element itself.
    for (const TiXmlElement* eq = list->FirstChildElement("eq"); eq; eq = eq->NextSiblingElement("eq")) {
        if (std::string name = AttributeOf(eq, "name"); !name.empty())
            names.push_back(std::move(name));
    }
    if (names.empty())
        return false;
    message.SetCommand("eqpresetlist");
    message.SetParamList("presetlist", names);
    SetEqSelection(list, message);
    return true;
}

bool SetEqPreset(const PlayerReply& reply, RemoteMessage& message)
{
    // Unlike EqPresetList, the selection here comes from the attributes of the result's first eq
    // element.
    const TiXmlElement* eq = reply.Result()->FirstChildElement("eq");
    if (!eq)
        return false;
    message.SetCommand("seteqpreset");
    SetEqSelection(eq, message);
    return true;
}

// Named values of a setting group: its child elements, name to text.
Controller::TextMap ChildTexts(const TiXmlElement& group)
{
    Controller::TextMap values;
    // If two children share a name, the later one overwrites the earlier in the map.
    for (const TiXmlElement* child = group.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!child->ValueStr().empty())
            values[child->ValueStr()] = ElementText(child);
    }
    return values;
}

bool SettingInfo(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("settinginfo");
    // Only the listed settings are passed on. playrate and volume become objects built from their
    // children, and are dropped when they have none. The five others become plain params. Any
    // other child is ignored.
    for (const TiXmlElement* child = reply.Result()->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "playrate" || name == "volume") {
            if (const Controller::TextMap values = ChildTexts(*child); !values.empty())
                message.SetParamObject(name, values);
        } else if (name == "shuffle" || name == "repeat" || name == "mute" || name == "eq" || name == "seekvalue") {
            message.SetParam(name, ElementText(child), true);
        }
    }
    return true;
}

bool SetPlayRate(const PlayerReply& reply, RemoteMessage& message)
{
    return RequiredElement(reply, message, "playrate", "playrate");
}

bool Volume(const PlayerReply& reply, RemoteMessage& message)
{
    return RequiredElement(reply, message, "volume", "volume");
}

bool Repeat(const PlayerReply& reply, RemoteMessage& message)
{
    return RequiredElement(reply, message, "repeat", "repeat");
}

bool Shuffle(const PlayerReply& reply, RemoteMessage& message)
{
    return RequiredElement(reply, message, "shuffle", "shuffle");
}

bool Mute(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("mute");
    if (const auto mute = reply.ChildText("mute"))
        message.SetParam("mute", *mute);
    return true;
}

// The player reports skip values; the phone computes nothing from them.
bool FastForward(const PlayerReply& reply, RemoteMessage& message)
{
    // The seek value is required. The duration and position extras are optional, and the player's
    // "time_m" is passed to the phone as "pos_m".
    if (!RequiredElement(reply, message, "ff", "seekvalue"))
        return false;
    message.SetCommand("ff");
    SetIfNotEmpty(message, "duration_m", reply.ChildText("duration_m").value_or(""));
    SetIfNotEmpty(message, "pos_m", reply.ChildText("time_m").value_or(""));
    return true;
}

bool Rewind(const PlayerReply& reply, RemoteMessage& message)
{
    return RequiredElement(reply, message, "rew", "seekvalue");
}

// Only the command is set. The A-B points themselves reach the phone through AbRepeatCache when a
// state reply changes them.
bool AbRepeat(const PlayerReply&, RemoteMessage& message)
{
    message.SetCommand("abrepeat");
    return true;
}

bool Play(const PlayerReply& reply, RemoteMessage& message)
{
    const std::string state = reply.ChildText("state").value_or("");
    message.SetCommand("play");
    // Any other state, including a missing one, is reported as "err".
    message.SetParam("state", state == "play" || state == "pause" ? state : "err");
    return true;
}

bool Stop(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("stop");
    message.SetParam("state", reply.ChildText("state").value_or("") == "stop" ? "stop" : "err");
    return true;
}

// Searched linearly in order. Each player command appears only once, so the order of entries does
// not change the result.
constexpr struct {
    std::string_view command;
    Translator translate;
} kCatalogue[] = {
    {"playlist", Playlist},         {"move_playitem", Playlist},    {"remove_playitem", Playlist},
    {"add_playitem", Playlist},     {"list_changed", Playlist},     {"albumart", AlbumArt},
    {"lyricsync", LyricSync},       {"lyricsync_new", LyricSyncNew}, {"setpos", SetPos},
    {"eq_preset", EqPresetList},    {"set_eq_preset", SetEqPreset}, {"setting_info", SettingInfo},
    {"set_play_rate", SetPlayRate}, {"volumeup", Volume},           {"volumedown", Volume},
    {"setrepeat", Repeat},          {"setshuffle", Shuffle},        {"ff", FastForward},
    {"rew", Rewind},                {"mute", Mute},                 {"AB_repeat", AbRepeat},
    {"cancel_AB_repeat", AbRepeat}, {"play", Play},                 {"stop", Stop},
};

}  // namespace

bool TranslateAudioReply(const PlayerReply& reply, RemoteMessage& message)
{
    // The first entry whose command equals the reply's is used, and its translator's result is
    // returned as is.
    for (const auto& entry : kCatalogue) {
        if (entry.command == reply.Command())
            return entry.translate(reply, message);
    }
    // "getrepeatstate" and "playasonginlist" are answered with nothing the
    // phone is shown; anything else is not the audio player's.
    return false;
}

}  // namespace DarIdadod::AppController
