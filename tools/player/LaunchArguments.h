#pragma once

// What the companion (or a user) put on the player's command line:
// "/fullscreen", the launch marker, `/opentab "name"` and a playlist file.

#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::StandIn {

struct LaunchArguments {
    bool fullscreen = false;
    std::string launchMarker;  // "/daridadod2", "/daridadod2_android", "/daridadod2_ios" or empty
    std::optional<std::string> openTab;
    std::optional<std::string> playlistFile;
    std::vector<std::string> ignored;  // anything else
};

LaunchArguments ParseLaunchArguments(const std::vector<std::string>& arguments);

}  // namespace DarIdadod::StandIn
