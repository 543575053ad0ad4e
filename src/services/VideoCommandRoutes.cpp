#include "services/VideoCommandRoutes.h"

#include "platform/WireNames.h"

#include <algorithm>
#include <string_view>

namespace DarIdadod::Services {

using Controller::RemoteMessage;
using Params = std::optional<std::vector<std::string>>;

namespace {

// A member counts only when it is a non-empty text.
std::optional<std::string> Member(const RemoteMessage& message, std::string_view name)
{
    auto value = message.GetParam(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

// A media path the phone took from a listing or a playlist, as the name of
// the file: names that are not UTF-8 travel in the mapping of WireNames.h.
std::optional<std::string> PathMember(const RemoteMessage& message)
{
    auto path = Member(message, "ppath");
    if (path)
        *path = Platform::NameFromWire(*path);
    return path;
}

// Commands whose one required param member is passed alone.
constexpr std::pair<std::string_view, std::string_view> kOneMemberCommands[] = {
    {"removeplayitem", "ppath"}, {"captionsize", "action"}, {"playrate", "action"},
    {"volume", "action"},        {"setplayrate", "playrate"}, {"setpos", "pos"},
    {"playplayitem", "ppath"},   {"caption", "action"},      {"setcaptionlang", "lcid"},
};

// The phone names the caption shift by the skip buttons' names.
std::optional<std::string> CaptionSyncDirection(std::string_view action)
{
    if (action == "ff")
        return "forward";
    if (action == "rew")
        return "backward";
    if (action == "default")
        return "default";
    return std::nullopt;
}

std::optional<Params> VideoParams(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    if (command == "playwithplaylist" || command == "addtoplaylist") {
        std::optional<std::vector<std::string>> paths = message.GetParamList("ppathlist");
        if (!paths || paths->empty())
            return Params{};  // engaged: the command goes on, without paths
        return Params{Platform::NamesFromWire(*paths)};
    }
    for (const auto& [name, member] : kOneMemberCommands) {
        if (name != command)
            continue;
        auto value = member == "ppath" ? PathMember(message) : Member(message, member);
        if (!value)
            return std::nullopt;
        return Params{std::vector<std::string>{*value}};
    }
    if (command == "changeplayorder") {
        auto path = PathMember(message);
        auto order = Member(message, "order");
        if (!path || !order)
            return std::nullopt;
        return Params{std::vector<std::string>{*path, *order}};
    }
    if (command == "captionsync") {
        const auto direction = CaptionSyncDirection(Member(message, "action").value_or(""));
        if (!direction)
            return std::nullopt;
        return Params{std::vector<std::string>{*direction}};
    }
    if (command == "setcaption") {
        // The path may be missing: the bridge then sends nothing but still
        // brings the player forward, as the phone expects of this command.
        return Params{std::vector<std::string>{PathMember(message).value_or("")}};
    }
    if (command == "abrepeat") {
        auto action = Member(message, "action");
        if (!action)
            return std::nullopt;
        std::vector<std::string> params{*action};
        if (auto position = Member(message, "pos"))
            params.push_back(*position);
        return Params{params};
    }
    return Params{};
}

}  // namespace

std::optional<RoutedCommand> RouteVideoCommand(const RemoteMessage& message)
{
    if (message.Command().empty())
        return std::nullopt;
    auto params = VideoParams(message);
    if (!params)
        return std::nullopt;
    return RoutedCommand{message.Command(), std::move(*params)};
}

}  // namespace DarIdadod::Services
