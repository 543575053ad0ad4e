#pragma once

// Typed access to mpv's properties and commands over the IPC connection.
// Whatever mpv sends is checked before use: a value of the wrong type, a
// number that is not finite or out of range, counts as no value.

#include "MpvIpcClient.h"

#include <json/value.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Mpv {

// Property values read together, by name.
class MpvValues {
public:
    void Set(const std::string& name, Json::Value value) { values_[name] = std::move(value); }

    std::optional<double> Number(const std::string& name) const;
    std::optional<bool> Flag(const std::string& name) const;
    std::optional<std::string> Text(const std::string& name) const;
    // Whole seconds (or another unit by `scale`), 0 when there is no value.
    long long Whole(const std::string& name, double scale = 1.0) const;

private:
    std::map<std::string, Json::Value> values_;
};

struct MpvPlaylistEntry {
    std::string filename;  // as mpv has it: the bytes it was loaded with
    std::int64_t id = -1;  // mpv's entry id, stable while the entry lives
    bool current = false;
};

class MpvControl {
public:
    explicit MpvControl(MpvIpcClient& ipc) : ipc_(ipc) {}

    // One round trip for all names; a property mpv refuses has no value.
    MpvValues Read(const std::vector<std::string>& names);
    std::optional<double> Number(const std::string& name) { return Read({name}).Number(name); }
    std::optional<bool> Flag(const std::string& name) { return Read({name}).Flag(name); }
    std::optional<std::string> Text(const std::string& name) { return Read({name}).Text(name); }

    bool Set(const std::string& name, const Json::Value& value);
    // A command: its name, then its arguments; true when mpv carried it out.
    bool Run(const std::vector<Json::Value>& arguments);
    MpvReply Call(const std::vector<Json::Value>& arguments);

    std::vector<MpvPlaylistEntry> Playlist();
    // Index of the entry whose file name is `filename`; -1 when none.
    static int IndexOf(const std::vector<MpvPlaylistEntry>& playlist, const std::string& filename);
    // Index of the entry with mpv's entry id; -1 when none.
    static int IndexOfEntry(const std::vector<MpvPlaylistEntry>& playlist, std::int64_t id);

    // "play", "pause" or "stop" (nothing loaded or playing).
    std::string PlayState();
    // Starts playing: resumes, or after a stop plays the entry that was
    // current. False when the playlist is empty.
    bool Play();
    // Loads the files (raw names): the first replaces the list when
    // `replace`, the rest are appended. mpv's entry id of each, -1 for one
    // it refused.
    std::vector<std::int64_t> Load(const std::vector<std::string>& files, bool replace);

private:
    MpvIpcClient& ipc_;
};

// A number that is finite and fits, as a long long (truncated toward zero).
std::optional<long long> WholeNumber(const Json::Value& value, double scale = 1.0);

}  // namespace DarIdadod::Mpv
