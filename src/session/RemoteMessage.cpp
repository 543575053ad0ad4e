/*
 * Converts a message to and from JSON text through jsoncpp. Parse walks the root object: "cmd"
 * becomes the command, string members of "param" become params, arrays in "param" split into text
 * lists and record lists, and the other top-level string members become fields; values of any
 * other type are dropped. Serialize builds the reverse, leaving out empty strings in lists, empty
 * records, lists and objects, and writing "param" only when something is left in it. Most setters
 * keep the first value of a name; only SetParam with overwrite and SetResultCode replace one.
 * Getters return a copy, or nullopt for an absent name.
 */
#include "session/RemoteMessage.h"

#include "platform/JsonText.h"

#include <json/json.h>

#include <array>

namespace DarIdadod::Controller {

namespace {

// Indexed by result code, so the order must follow LoginResult: code 4 gives "Auth Fail", code 7
// "User Cancel".
constexpr std::array<std::string_view, 8> kLoginResultMessages = {
    "OK", "Invalid Request", "Auth Timeout", "Need Auth",
    "Auth Fail", "No More Connect", "Not Support Protocol Ver", "User Cancel",
};

// Looks up first so a second value for a name leaves the stored one as it is; the std::less<> maps
// find a string_view without building a string for the lookup.
template <typename Map, typename Value>
void AddFirst(Map& map, std::string_view name, Value&& value)
{
    if (map.find(name) == map.end())
        map.emplace(std::string(name), std::forward<Value>(value));
}

// Returns a copy of the stored value, so a caller's changes never reach the message.
template <typename Map>
auto Find(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type>
{
    const auto it = map.find(name);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

// String members of an object; members of other types are dropped.
TextMap StringMembers(const Json::Value& object)
{
    TextMap members;
    // Example: {"a":"x","b":1,"c":{}} gives only a = "x".
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->isString())
            members.emplace(it.name(), it->asString());
    }
    return members;
}

// One array can yield both kinds under the same name. Example: ["a",{"k":"v"},3,{}] gives the list
// ["a"] and the records [{k:v}]; 3 is dropped, and {} is dropped because it has no string member.
// When nothing is left, the name is not stored at all.
void TakeParamArray(const std::string& name, const Json::Value& array, std::map<std::string, TextList, std::less<>>& lists,
                    std::map<std::string, RecordList, std::less<>>& recordLists)
{
    TextList texts;
    RecordList records;
    for (const Json::Value& element : array) {
        if (element.isString()) {
            texts.push_back(element.asString());
        } else if (element.isObject()) {
            TextMap record = StringMembers(element);
            if (!record.empty())
                records.push_back(std::move(record));
        }
    }
    if (!texts.empty())
        lists.emplace(name, std::move(texts));
    if (!records.empty())
        recordLists.emplace(name, std::move(records));
}

// Empty strings are left out, so the array may come back empty; callers then omit the name.
Json::Value StringArray(const TextList& texts)
{
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts) {
        if (!text.empty())
            array.append(text);
    }
    return array;
}

Json::Value StringObject(const TextMap& members)
{
    Json::Value object(Json::objectValue);
    for (const auto& [name, value] : members)
        object[name] = value;
    return object;
}

}  // namespace

std::string_view LoginResultMessage(int code)
{
    // The cast avoids a signed and unsigned comparison; negative codes and codes of 8 or more give
    // an empty view.
    if (code < 0 || code >= static_cast<int>(kLoginResultMessages.size()))
        return {};
    return kLoginResultMessages[static_cast<std::size_t>(code)];
}

void RemoteMessage::Clear()
{
    *this = RemoteMessage();
}

bool RemoteMessage::Parse(std::string_view text)
{
    Json::Value root;
    // Text that does not parse returns before Clear and leaves the message's previous content in
    // place. A null root has no members to walk, so it reaches the empty-command check below.
    if (!Platform::ParseJson(text, root) || !(root.isObject() || root.isNull()))
        return false;

    Clear();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string name = it.name();
        const Json::Value& value = *it;
        if (name == "cmd") {
            // A "cmd" that is not a string leaves the command empty, and the message is then
            // rejected.
            command_ = value.isString() ? value.asString() : std::string();
        } else if (name == "param") {
            // A "param" that is not an object is ignored rather than failing the parse.
            if (!value.isObject())
                continue;
            for (auto param = value.begin(); param != value.end(); ++param) {
                if (param->isString())
                    params_.emplace(param.name(), param->asString());
                else if (param->isArray())
                    TakeParamArray(param.name(), *param, paramLists_, paramRecordLists_);
            }
        } else if (value.isString()) {
            // Only top-level strings become fields; "cmd" and "param" never do.
            fields_.emplace(name, value.asString());
        }
    }
    // A missing command clears everything taken so far, unlike a JSON error.
    if (command_.empty()) {
        Clear();
        return false;
    }
    return true;
}

std::string RemoteMessage::Serialize() const
{
    // An empty text here is the only sign of a message without a command.
    if (command_.empty())
        return {};

    Json::Value root(Json::objectValue);
    for (const auto& [name, value] : fields_)
        root[name] = value;
    // A field list replaces a string field of the same name, because it is assigned after the
    // fields.
    for (const auto& [name, texts] : fieldLists_) {
        Json::Value array = StringArray(texts);
        if (!array.empty())
            root[name] = std::move(array);
    }

    // The order below sets precedence for a shared name: a text list wins over an object, an
    // object over a record list, and a record list over a string param.
    Json::Value param(Json::objectValue);
    for (const auto& [name, value] : params_)
        param[name] = value;
    for (const auto& [name, records] : paramRecordLists_) {
        Json::Value array(Json::arrayValue);
        for (const TextMap& record : records) {
            if (!record.empty())
                array.append(StringObject(record));
        }
        if (!array.empty())
            param[name] = std::move(array);
    }
    for (const auto& [name, members] : paramObjects_) {
        if (!members.empty())
            param[name] = StringObject(members);
    }
    for (const auto& [name, texts] : paramLists_) {
        Json::Value array = StringArray(texts);
        if (!array.empty())
            param[name] = std::move(array);
    }
    // Assigned after the fields, so a field named "param" survives only when "param" has nothing
    // to write.
    if (!param.empty())
        root["param"] = std::move(param);
    // Assigned last, so a field named "cmd" can never hide the command.
    root["cmd"] = command_;

    return Platform::CompactJsonLine(root);
}

void RemoteMessage::SetCommand(std::string_view name)
{
    // An empty name is ignored, so a command can only be removed by Clear.
    if (!name.empty())
        command_ = name;
}

void RemoteMessage::SetResultCode(int code)
{
    // Replaces any earlier code, unlike SetField; the code is stored as text, for example 5
    // becomes "5".
    fields_["resultcode"] = std::to_string(code);
}

void RemoteMessage::SetField(std::string_view name, std::string_view value)
{
    // Only the case where both are empty is skipped; an empty name with a value is stored under
    // the empty key.
    if (name.empty() && value.empty())
        return;
    AddFirst(fields_, name, std::string(value));
}

void RemoteMessage::SetParam(std::string_view name, std::string_view value, bool overwrite)
{
    if (name.empty() && value.empty())
        return;
    if (overwrite)
        params_.insert_or_assign(std::string(name), std::string(value));
    else
        AddFirst(params_, name, std::string(value));
}

// An empty list is stored and still takes the name, but Serialize writes nothing for it.
void RemoteMessage::SetFieldList(std::string_view name, const TextList& texts)
{
    AddFirst(fieldLists_, name, texts);
}

void RemoteMessage::SetParamList(std::string_view name, const TextList& texts)
{
    AddFirst(paramLists_, name, texts);
}

void RemoteMessage::SetParamRecordList(std::string_view name, const RecordList& records)
{
    AddFirst(paramRecordLists_, name, records);
}

void RemoteMessage::SetParamObject(std::string_view name, const TextMap& object)
{
    AddFirst(paramObjects_, name, object);
}

std::optional<std::string> RemoteMessage::GetField(std::string_view name) const
{
    return Find(fields_, name);
}

std::optional<std::string> RemoteMessage::GetParam(std::string_view name) const
{
    return Find(params_, name);
}

std::optional<TextList> RemoteMessage::GetParamList(std::string_view name) const
{
    return Find(paramLists_, name);
}

std::optional<RecordList> RemoteMessage::GetParamRecordList(std::string_view name) const
{
    return Find(paramRecordLists_, name);
}

std::optional<TextMap> RemoteMessage::GetParamObject(std::string_view name) const
{
    return Find(paramObjects_, name);
}

}  // namespace DarIdadod::Controller
