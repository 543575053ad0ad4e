#pragma once

// Starting a player: its command line and the launch marker that tells it
// who started it.

#include <optional>
#include <string>

namespace DarIdadod::AppController {

// Where the players the companion starts write their output: this file in
// the runtime folder, appended to.
inline constexpr const char* kPlayerLogName = "players.log";

// "/daridadod2_android" or "/daridadod2_ios" while a phone of that platform
// is connected, else "/daridadod2".
std::string GetLaunchMarker();

// The arguments after the program: "/fullscreen " (video kinds only), the
// launch marker and a space, `/opentab "<tab>" ` when asked for with a
// name, then the extra arguments.
std::string BuildLaunchArguments(int kind, bool fullscreen, const std::optional<std::string>& extraArguments,
                                 bool openTab, const std::optional<std::string>& tabName);

// Starts "<ProgramPath> <arguments>" with its output going to the players'
// log, waits up to 3 s for the start to
// settle and brings the player forward. True whenever the kind's
// installation key exists, even when the program could not be started (the
// phone then keeps seeing the player closed); false when it does not.
// Blocks the calling thread for up to 3 s.
bool LaunchPlayer(int kind, bool fullscreen, const std::optional<std::string>& extraArguments = std::nullopt,
                  bool openTab = false, const std::optional<std::string>& tabName = std::nullopt);

}  // namespace DarIdadod::AppController
