/*
 * Gives typed access to mpv's properties and commands over the IPC client. Read sends one
 * get_property per name through MpvIpcClient::Commands, so a whole state costs one round trip. It
 * keeps only the replies mpv accepted, and the MpvValues getters then reject any value of the
 * wrong JSON type or any non-finite number. Set and Run both go through Call, which sends one
 * command array on its own. Playlist, PlayState, Play and Load are built on these calls, and on
 * WholeNumber for ids and counts.
 */
#include "MpvControl.h"

#include <cmath>

namespace DarIdadod::Mpv {

// The value is scaled before it is checked. With scale 1000, a reply of 2.5 becomes 2500, while
// NaN, infinity or a scaled magnitude past the bound gives no value instead of an out-of-range
// cast.
std::optional<long long> WholeNumber(const Json::Value& value, double scale)
{
    if (!value.isNumeric())
        return std::nullopt;
    const double number = value.asDouble() * scale;
    // Beyond ±2^62 a double no longer names a whole number we could use.
    if (!std::isfinite(number) || std::fabs(number) > 4.6e18)
        return std::nullopt;
    // The cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<long long>(number);
}

std::optional<double> MpvValues::Number(const std::string& name) const
{
    const auto found = values_.find(name);
    if (found == values_.end() || !found->second.isNumeric() || !std::isfinite(found->second.asDouble()))
        return std::nullopt;
    return found->second.asDouble();
}

std::optional<bool> MpvValues::Flag(const std::string& name) const
{
    const auto found = values_.find(name);
    if (found == values_.end() || !found->second.isBool())
        return std::nullopt;
    return found->second.asBool();
}

std::optional<std::string> MpvValues::Text(const std::string& name) const
{
    const auto found = values_.find(name);
    if (found == values_.end() || !found->second.isString())
        return std::nullopt;
    return found->second.asString();
}

long long MpvValues::Whole(const std::string& name, double scale) const
{
    const auto found = values_.find(name);
    // An absent name and a present but unusable value both give 0, so a caller cannot tell a
    // missing property from a zero one.
    return found == values_.end() ? 0 : WholeNumber(found->second, scale).value_or(0);
}

MpvValues MpvControl::Read(const std::vector<std::string>& names)
{
    std::vector<Json::Value> commands;
    for (const std::string& name : names) {
        Json::Value command(Json::arrayValue);
        command.append("get_property");
        command.append(name);
        commands.push_back(std::move(command));
    }
    const std::vector<MpvReply> replies = ipc_.Commands(commands);
    MpvValues values;
    // Commands returns one reply per command, in order, so replies[i] belongs to names[i]. A
    // property that is refused or not answered in time is simply left out of values.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (replies[i].Ok())
            values.Set(names[i], replies[i].data);
    }
    return values;
}

bool MpvControl::Set(const std::string& name, const Json::Value& value)
{
    return Run({"set_property", name, value});
}

bool MpvControl::Run(const std::vector<Json::Value>& arguments)
{
    return Call(arguments).Ok();
}

MpvReply MpvControl::Call(const std::vector<Json::Value>& arguments)
{
    Json::Value command(Json::arrayValue);
    for (const Json::Value& argument : arguments)
        command.append(argument);
    return ipc_.Command(command);
}

std::vector<MpvPlaylistEntry> MpvControl::Playlist()
{
    const MpvReply reply = Call({"get_property", "playlist"});
    std::vector<MpvPlaylistEntry> entries;
    if (!reply.Ok() || !reply.data.isArray())
        return entries;
    // Items that are not objects, or that have no string filename, are skipped, so an index into
    // the result can differ from mpv's own playlist position. An entry without a usable id keeps
    // -1.
    for (const Json::Value& item : reply.data) {
        if (!item.isObject() || !item["filename"].isString())
            continue;
        MpvPlaylistEntry entry;
        entry.filename = item["filename"].asString();
        entry.id = WholeNumber(item["id"]).value_or(-1);
        entry.current = item["current"].isBool() && item["current"].asBool();
        entries.push_back(std::move(entry));
    }
    return entries;
}

int MpvControl::IndexOf(const std::vector<MpvPlaylistEntry>& playlist, const std::string& filename)
{
    // The first match wins: if the same file is in the list twice, the index of the earlier entry
    // is returned.
    for (std::size_t i = 0; i < playlist.size(); ++i) {
        if (playlist[i].filename == filename)
            return static_cast<int>(i);
    }
    return -1;
}

int MpvControl::IndexOfEntry(const std::vector<MpvPlaylistEntry>& playlist, std::int64_t id)
{
    for (std::size_t i = 0; i < playlist.size(); ++i) {
        if (playlist[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

std::string MpvControl::PlayState()
{
    const MpvValues values = Read({"idle-active", "pause"});
    // A missing idle-active answer counts as stopped, and a missing pause answer counts as
    // playing.
    if (values.Flag("idle-active").value_or(true))
        return "stop";
    return values.Flag("pause").value_or(false) ? "pause" : "play";
}

bool MpvControl::Play()
{
    const MpvValues values = Read({"idle-active", "playlist-count", "playlist-pos"});
    if (values.Whole("playlist-count") <= 0)
        return false;
    // When idle, the entry at playlist-pos is started by index before pause is cleared. A negative
    // position, meaning no entry is current, falls back to index 0.
    if (values.Flag("idle-active").value_or(true)) {
        // A stop keeps the list and the entry that was current.
        const long long position = values.Whole("playlist-pos");
        if (!Run({"playlist-play-index", Json::Value::Int64(position >= 0 ? position : 0)}))
            return false;
    }
    return Set("pause", false);
}

std::vector<std::int64_t> MpvControl::Load(const std::vector<std::string>& files, bool replace)
{
    std::vector<std::int64_t> ids;
    // When replace is false, replaced starts true and every file appends. When replace is true,
    // each file asks for replace until one is accepted: for files a, b, c with a refused, b
    // replaces the list and c appends.
    bool replaced = !replace;
    for (const std::string& file : files) {
        const MpvReply reply = Call({"loadfile", file, replaced ? "append" : "replace"});
        const bool loaded = reply.Ok();
        replaced = replaced || loaded;
        // Exactly one id is pushed per input file, in order, so ids[i] matches files[i] even for a
        // refused file.
        ids.push_back(loaded && reply.data.isObject() ? WholeNumber(reply.data["playlist_entry_id"]).value_or(-1) : -1);
    }
    return ids;
}

}  // namespace DarIdadod::Mpv
