/*
 * Turns one audio command from the phone into the parameter list, tab index and tab list that the
 * bridge's DoCommand takes, then hands it over. AudioCommandArgumentsOf picks a builder by command
 * name. The builders read members through Member, ListMember and DigitLed, which treat empty
 * strings and empty lists as absent. When a builder lacks a member it needs, it returns nothing
 * and RouteAudioCommand drops the command without a reply. Command names not listed here still
 * reach the bridge, with no params, tab 0 and no tab list.
 */
#include "services/AudioCommandRoutes.h"

#include "bridges/AppController.h"
#include "platform/WireNames.h"

#include <climits>

namespace DarIdadod::Services {

using Controller::RemoteMessage;

namespace {

// A member counts only as a non-empty string.
std::optional<std::string> Member(const RemoteMessage& message, std::string_view name)
{
    auto value = message.GetParam(name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::vector<std::string>> ListMember(const RemoteMessage& message, std::string_view name)
{
    auto list = message.GetParamList(name);
    // An empty list counts as missing, in the same way as an empty string in Member.
    if (!list || list->empty())
        return std::nullopt;
    return list;
}

// The value of the member's leading digits; nothing when the member is
// missing or does not start with a digit.
std::optional<int> DigitLed(const RemoteMessage& message, std::string_view name)
{
    const auto text = Member(message, name);
    // Member gives back only non-empty text, so reading the first character is in range.
    if (!text || (*text)[0] < '0' || (*text)[0] > '9')
        return std::nullopt;
    long long value = 0;
    // The value is clamped at INT_MAX at each step, so it never overflows: "99999999999" gives
    // 2147483647 and "12ab" gives 12.
    for (std::size_t i = 0; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + ((*text)[i] - '0'), INT_MAX);
    return static_cast<int>(value);
}

// ["0","2"] gives "0,2"; commas the join leaves at the end go.
std::string JoinTabIndices(const std::vector<std::string>& indices)
{
    std::string joined;
    for (std::size_t i = 0; i < indices.size(); ++i)
        joined += (i ? "," : "") + indices[i];
    // Only trailing commas are trimmed: ["1","",""] joins to "1,," and ends as "1", while ["","2"]
    // stays ",2".
    while (!joined.empty() && joined.back() == ',')
        joined.pop_back();
    return joined;
}

using Arguments = std::optional<AudioCommandArguments>;

// The tab list is always left empty here, and the tab index defaults to 0.
Arguments WithParams(std::vector<std::string> params, int tabIndex = 0)
{
    return AudioCommandArguments{std::move(params), tabIndex, std::nullopt};
}

// [member] when it is present.
Arguments OneMember(const RemoteMessage& message, std::string_view name)
{
    const auto value = Member(message, name);
    return value ? WithParams({*value}) : std::nullopt;
}

// The media paths the phone took from listings or playlists, as the names of
// the files: names that are not UTF-8 travel in the mapping of WireNames.h.
std::optional<std::vector<std::string>> PathList(const RemoteMessage& message)
{
    // The wire mapping is applied only when a non-empty list is present.
    auto paths = ListMember(message, "ppathlist");
    if (paths)
        *paths = Platform::NamesFromWire(*paths);
    return paths;
}

Arguments AddToPlaylist(const RemoteMessage& message)
{
    const auto tabs = ListMember(message, "tabindices");
    const auto paths = PathList(message);
    if (!tabs || !paths)
        return std::nullopt;
    // Both lists are required. The paths become the params, the tab indices go joined as the tab
    // list, and the tab index stays 0.
    return AudioCommandArguments{paths, 0, JoinTabIndices(*tabs)};
}

Arguments PlayIndexInTab(const RemoteMessage& message)
{
    const auto tab = DigitLed(message, "tabindex");
    const auto song = Member(message, "playindex");
    // The play index is only checked for a leading digit and then passed on exactly as sent:
    // tabindex "3a" with playindex "12b" gives params {"12b"} and tab index 3.
    if (!tab || !DigitLed(message, "playindex"))
        return std::nullopt;
    return WithParams({*song}, *tab);
}

Arguments ChangePlayOrder(const RemoteMessage& message)
{
    auto arguments = PlayIndexInTab(message);
    const auto order = Member(message, "order");
    if (!arguments || !order)
        return std::nullopt;
    // params is always set here, because PlayIndexInTab builds it through WithParams, so the order
    // follows the song index.
    arguments->params->push_back(*order);
    return arguments;
}

Arguments RemoveTab(const RemoteMessage& message)
{
    const auto tab = DigitLed(message, "tabindex");
    // A tab removal carries no params, only the tab index.
    return tab ? Arguments(AudioCommandArguments{std::nullopt, *tab, std::nullopt}) : std::nullopt;
}

Arguments RenameTab(const RemoteMessage& message)
{
    const auto tab = DigitLed(message, "tabindex");
    const auto name = Member(message, "name");
    return tab && name ? WithParams({*name}, *tab) : std::nullopt;
}

// "-1" switches the equaliser off and needs no name.
Arguments SetEqPreset(const RemoteMessage& message)
{
    const auto index = Member(message, "presetindex");
    if (!index)
        return std::nullopt;
    // The match is exact, so "-01" or " -1" still needs a name.
    if (*index == "-1")
        return WithParams({"-1", "off"});
    const auto name = Member(message, "name");
    return name ? WithParams({*index, *name}) : std::nullopt;
}

Arguments AbRepeat(const RemoteMessage& message)
{
    auto arguments = OneMember(message, "action");
    // The action is required and the position is optional.
    if (const auto pos = Member(message, "pos"); arguments && pos)
        arguments->params->push_back(*pos);
    return arguments;
}

}  // namespace

std::optional<AudioCommandArguments> AudioCommandArgumentsOf(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    if (command == "playwithplaylist")
        return AudioCommandArguments{PathList(message), 0, std::nullopt};
    if (command == "addtoplaylist")
        return AddToPlaylist(message);
    if (command == "removeplayitem" || command == "playplayitem")
        return PlayIndexInTab(message);
    if (command == "changeplayorder")
        return ChangePlayOrder(message);
    if (command == "playrate" || command == "volume")
        return OneMember(message, "action");
    if (command == "setplayrate")
        return OneMember(message, "playrate");
    if (command == "setpos")
        return OneMember(message, "pos");
    if (command == "removetab")
        return RemoveTab(message);
    if (command == "renametab")
        return RenameTab(message);
    if (command == "opentab")
        return OneMember(message, "name");
    if (command == "seteqpreset")
        return SetEqPreset(message);
    if (command == "abrepeat")
        return AbRepeat(message);
    return AudioCommandArguments{};
}

void RouteAudioCommand(const RemoteMessage& message, AppController::IAppController& audio,
                       const std::function<void(const std::string&)>& sendToMobile)
{
    const auto arguments = AudioCommandArgumentsOf(message);
    if (!arguments)
        return;
    // A result of 0 is the only one taken as success for the opentab echo.
    const int result = audio.DoCommand(message.Command(), arguments->params, arguments->tabIndex, arguments->tabList);
    // The phone takes the echo as the sign that the tab is being opened.
    if (message.Command() == "opentab" && result == 0 && sendToMobile)
        sendToMobile(message.Serialize());
}

}  // namespace DarIdadod::Services
