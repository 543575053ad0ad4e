#pragma once

// What the companion (or a user) put on the player's command line:
// "/fullscreen", the launch marker, `/opentab "name"` and a playlist file.

#include <cstdint>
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

// A second launch hands its playlist and tab to the running player of its
// kind in a WM_COPYDATA with this tag: "playlist", the absolute path, "tab",
// the name, each part ended by a zero byte, either pair left out when absent.
inline constexpr std::uint64_t kHandOverTag = 0x44520001;

std::string EncodeHandOver(const LaunchArguments& launch);
// The playlist and tab of a hand-over; anything else in it is ignored.
LaunchArguments DecodeHandOver(const std::string& bytes);

}  // namespace DarIdadod::StandIn
