#pragma once

// Which members of a phone's "kivplayer" command reach the video bridge, in
// which order, and which of them the command cannot do without.

#include "session/RemoteMessage.h"

#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Services {

struct RoutedCommand {
    std::string command;
    std::optional<std::vector<std::string>> params;
};

// The bridge's command and params for the message; nothing when a member
// the command needs is missing (the command is dropped without an answer).
std::optional<RoutedCommand> RouteVideoCommand(const Controller::RemoteMessage& message);

}  // namespace DarIdadod::Services
