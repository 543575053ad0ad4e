#include "LaunchArguments.h"

namespace DarIdadod::StandIn {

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
        else if (!argument.empty() && argument.front() != '/' && !parsed.playlistFile)
            parsed.playlistFile = argument;
        else if (!argument.empty() && argument.front() == '/' && !parsed.playlistFile && argument.find('/', 1) != std::string::npos)
            parsed.playlistFile = argument;  // an absolute path, not a switch
        else
            parsed.ignored.push_back(argument);
    }
    return parsed;
}

}  // namespace DarIdadod::StandIn
