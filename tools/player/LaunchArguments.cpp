#include "LaunchArguments.h"

#include <filesystem>

namespace DarIdadod::StandIn {

namespace {

// A switch starts with "/" like an absolute path does; an existing file is
// the playlist, and so is anything that is not a switch.
bool IsPlaylistArgument(const std::string& argument)
{
    std::error_code error;
    return !argument.empty() && (argument.front() != '/' || std::filesystem::is_regular_file(argument, error));
}

}  // namespace

LaunchArguments ParseLaunchArguments(const std::vector<std::string>& arguments)
{
    LaunchArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "/fullscreen")
            parsed.fullscreen = true;
        else if (argument == "/daridadod2" || argument == "/daridadod2_android" || argument == "/daridadod2_ios")
            parsed.launchMarker = argument;
        else if (argument == "/opentab" && i + 1 < arguments.size())
            parsed.openTab = arguments[++i];
        else if (!parsed.playlistFile && IsPlaylistArgument(argument))
            parsed.playlistFile = argument;
        else
            parsed.ignored.push_back(argument);
    }
    return parsed;
}

}  // namespace DarIdadod::StandIn
