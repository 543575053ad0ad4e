#pragma once

// The audio player's commands as the phone sends them ("targetapp"
// "kivaudio"): which members each one needs and how they become the
// arguments of the bridge's DoCommand.

#include "session/RemoteMessage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::AppController {
class IAppController;
}

namespace DarIdadod::Services {

struct AudioCommandArguments {
    std::optional<std::vector<std::string>> params;
    int tabIndex = 0;                    // DoCommand's third argument
    std::optional<std::string> tabList;  // DoCommand's fourth argument
};

// The arguments of one audio command; nothing when a member it needs is
// missing or not led by a digit where a number is asked for (the command is
// then dropped). Commands without members get no arguments.
std::optional<AudioCommandArguments> AudioCommandArgumentsOf(const Controller::RemoteMessage& message);

// Hands the command to the audio bridge. An "opentab" the bridge carried
// out is echoed to the phone unchanged through `sendToMobile`.
void RouteAudioCommand(const Controller::RemoteMessage& message, AppController::IAppController& audio,
                       const std::function<void(const std::string&)>& sendToMobile);

}  // namespace DarIdadod::Services
