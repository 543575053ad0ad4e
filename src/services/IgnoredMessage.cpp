#include "services/IgnoredMessage.h"

#include "services/AudioCommandRoutes.h"
#include "services/VideoCommandRoutes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>

namespace DarIdadod::Services {

using Controller::RemoteMessage;

namespace {

std::string Quoted(std::string_view text)
{
    // The command is the phone's text: bounded, so that one line stays one line.
    constexpr std::size_t kShown = 64;
    std::string shown;
    for (const char c : text.substr(0, kShown))
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

bool Given(const RemoteMessage& message, std::string_view name)
{
    const auto value = message.GetParam(name);
    return value && !value->empty();
}

std::string NeedsMember(std::string_view command, std::string_view member)
{
    return Quoted(command) + " needs the param member " + Quoted(member);
}

std::string UnknownValue(std::string_view command, std::string_view member, std::string_view value,
                         std::string_view known)
{
    return Quoted(command) + " has an unknown " + Quoted(member) + " " + Quoted(value) + " (known: " + std::string(known)
         + ")";
}

bool OneOf(std::string_view value, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), value) != names.end();
}

// The members a player command cannot do without, for the reason's text;
// which of them count is decided by the routes.
struct RequiredMembers {
    std::string_view command;
    std::string_view video;
    std::string_view audio;
};

constexpr RequiredMembers kRequiredMembers[] = {
    {"setpos", "pos", "pos"},
    {"volume", "action", "action"},
    {"playrate", "action", "action"},
    {"setplayrate", "playrate", "playrate"},
    {"abrepeat", "action", "action"},
    {"removeplayitem", "ppath", "tabindex and playindex (numbers)"},
    {"playplayitem", "ppath", "tabindex and playindex (numbers)"},
    {"changeplayorder", "ppath and order", "tabindex and playindex (numbers) and order"},
    {"addtoplaylist", "", "tabindices and ppathlist (lists)"},
    {"caption", "action", ""},
    {"captionsize", "action", ""},
    {"captionsync", "action (ff, rew or default)", ""},
    {"setcaptionlang", "lcid", ""},
    {"removetab", "", "tabindex (a number)"},
    {"renametab", "", "tabindex (a number) and name"},
    {"opentab", "", "name"},
    {"seteqpreset", "", "presetindex, and name unless presetindex is -1"},
};

std::string MissingPlayerMembers(std::string_view targetapp, std::string_view command)
{
    std::string_view members = "a member it needs";
    for (const RequiredMembers& entry : kRequiredMembers) {
        const std::string_view named = targetapp == "kivaudio" ? entry.audio : entry.video;
        if (entry.command == command && !named.empty())
            members = named;
    }
    return Quoted(command) + " for " + std::string(targetapp) + " lacks " + std::string(members) + " in param";
}

std::string PlayerReason(const RemoteMessage& message, std::string_view targetapp, const PlayerKnowsCommand& knows)
{
    const std::string& command = message.Command();
    if (knows && !knows(targetapp, command))
        return "unknown command " + Quoted(command) + " for " + std::string(targetapp);
    const bool routed = targetapp == "kivaudio" ? AudioCommandArgumentsOf(message).has_value()
                                                : RouteVideoCommand(message).has_value();
    return routed ? std::string() : MissingPlayerMembers(targetapp, command);
}

std::string PowerReason(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    if (OneOf(command, {"poweroff", "reboot", "sleep"}))
        return {};
    if (command != "exetimer")
        return "unknown command " + Quoted(command) + " for daridadod";
    if (!Given(message, "action"))
        return NeedsMember(command, "action");
    const std::string action = *message.GetParam("action");
    if (OneOf(action, {"cancel", "state"}))
        return {};
    if (!OneOf(action, {"poweroff", "reboot", "sleep"}))
        return UnknownValue(command, "action", action, "poweroff, reboot, sleep, cancel, state");
    // Read as the timer reads it: leading digits, at least 1.
    const std::string seconds = message.GetParam("seconds").value_or("");
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(seconds.c_str(), &end, 10);
    const bool positive = end != seconds.c_str() && errno != ERANGE && value >= 1 && value <= INT_MAX;
    return positive ? std::string() : Quoted(command) + " needs the param member \"seconds\" (a number from 1)";
}

std::string MouseReason(const RemoteMessage& message)
{
    if (!Given(message, "action"))
        return NeedsMember("mouse", "action");
    const std::string action = *message.GetParam("action");
    if (!OneOf(action, {"move", "click", "down", "up"}))
        return UnknownValue("mouse", "action", action, "move, click, down, up");
    if (action != "move" && message.GetParam("lclick") != "y" && message.GetParam("rclick") != "y")
        return Quoted("mouse") + " " + Quoted(action) + " needs \"lclick\" or \"rclick\" \"y\" in param";
    return {};
}

std::string KeyboardReason(const RemoteMessage& message)
{
    if (!Given(message, "action"))
        return NeedsMember("keyboard", "action");
    const std::string action = *message.GetParam("action");
    if (action == "pastetext")
        return Given(message, "text") ? std::string() : NeedsMember("keyboard", "text");
    if (action != "specialkey")
        return UnknownValue("keyboard", "action", action, "pastetext, specialkey");
    if (!Given(message, "key"))
        return NeedsMember("keyboard", "key");
    const std::string key = *message.GetParam("key");
    if (!OneOf(key, {"enter", "space", "backspace", "copy", "paste"}))
        return UnknownValue("keyboard", "key", key, "enter, space, backspace, copy, paste");
    return {};
}

std::string FileReason(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    const auto targetapp = message.GetField("targetapp");
    if (command != "searchcancel" && !targetapp)
        return Quoted(command) + " needs \"targetapp\" (kivplayer or kivaudio)";
    if (command == "navi") {
        const auto root = message.GetParam("root");
        if ((!root || *root == "$(default)") && *targetapp != "kivplayer" && *targetapp != "kivaudio")
            return "\"navi\" without a \"root\" needs \"targetapp\" kivplayer or kivaudio";
        return {};
    }
    // A search with an empty member is answered at once with its end.
    if (!message.GetParam("searchid"))
        return NeedsMember(command, "searchid");
    return {};
}

}  // namespace

std::string IgnoredMessageReason(const RemoteMessage& message, const PlayerKnowsCommand& playerKnows)
{
    const std::string& command = message.Command();
    if (command.empty())
        return "no \"cmd\"";
    if (command == "ping" || command == "pong")
        return {};
    if (command == "navi" || command == "search" || command == "searchcancel")
        return FileReason(message);
    if (command == "mouse")
        return MouseReason(message);
    if (command == "keyboard")
        return KeyboardReason(message);
    const auto targetapp = message.GetField("targetapp");
    if (!targetapp)
        return Quoted(command) + " needs \"targetapp\": kivplayer, kivaudio or daridadod";
    if (*targetapp == "kivplayer" || *targetapp == "kivaudio")
        return PlayerReason(message, *targetapp, playerKnows);
    if (*targetapp == "daridadod")
        return PowerReason(message);
    return "unknown \"targetapp\" " + Quoted(*targetapp) + " (known: kivplayer, kivaudio, daridadod)";
}

}  // namespace DarIdadod::Services
