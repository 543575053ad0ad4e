/*
 * Encodes the player and audio folder options into one JSON document and decodes them back. Each
 * option is written as its own object. On reading, each is taken on its own, so a broken player
 * member still lets the audio option be read.
 */
#include "storage/FolderOptions.h"

#include "platform/JsonText.h"

#include <json/json.h>

#include <optional>

namespace DarIdadod::Controller {

namespace {

constexpr const char* kPlayerMember = "kivplayer";
constexpr const char* kAudioMember = "kivaudio";
constexpr const char* kUseLastFolder = "useLastFolder";
constexpr const char* kReservedFolderPath = "reservedFolderPath";

Json::Value OptionObject(const FolderOption& option)
{
    Json::Value object(Json::objectValue);
    // Written as the text "y" or "n", never as a JSON boolean, because text is the only form the
    // reader accepts.
    object[kUseLastFolder] = option.useLastFolder ? "y" : "n";
    if (!option.reservedFolderPath.empty())
        object[kReservedFolderPath] = option.reservedFolderPath;
    return object;
}

// A non-empty text member, or nothing.
std::optional<std::string> TextMember(const Json::Value& object, const char* name)
{
    const Json::Value& member = object[name];
    if (!member.isString() || member.asString().empty())
        return std::nullopt;
    return member.asString();
}

void TakeOption(const Json::Value& root, const char* name, FolderOption& option)
{
    if (!root.isMember(name) || !root[name].isObject())
        return;
    const Json::Value& object = root[name];
    // Any other non-empty text, "Y" or "yes" included, turns the option off; an empty text keeps
    // the current value.
    if (const std::optional<std::string> use = TextMember(object, kUseLastFolder))
        option.useLastFolder = *use == "y";
    if (std::optional<std::string> path = TextMember(object, kReservedFolderPath))
        option.reservedFolderPath = std::move(*path);
}

}  // namespace

std::string EncodeFolderOptions(const FolderOption& player, const FolderOption& audio)
{
    Json::Value root(Json::objectValue);
    root[kAudioMember] = OptionObject(audio);
    root[kPlayerMember] = OptionObject(player);
    return Platform::CompactJsonLine(root);
}

void DecodeFolderOptions(std::string_view text, FolderOption& player, FolderOption& audio)
{
    Json::Value root;
    // A document that does not parse, or that is an array or a plain value rather than an object,
    // leaves both options untouched.
    if (!Platform::ParseJson(text, root) || !root.isObject())
        return;
    TakeOption(root, kPlayerMember, player);
    TakeOption(root, kAudioMember, audio);
}

}  // namespace DarIdadod::Controller
