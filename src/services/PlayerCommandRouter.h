#pragma once

// Hands a phone command addressed to a player ("targetapp" "kivplayer" or
// "kivaudio") to that player's bridge. The routing keeps no state; it runs
// on the receive thread of the session that received the command.

#include "session/RemoteMessage.h"

namespace DarIdadod::AppController {
class IAppController;
}

namespace DarIdadod::Services {

class PlayerCommandRouter {
public:
    PlayerCommandRouter(AppController::IAppController& video, AppController::IAppController& audio);

    // True when the message was addressed to a player and handed to its
    // bridge; false when it is for someone else.
    bool Route(const Controller::RemoteMessage& message);

private:
    AppController::IAppController& video_;
    AppController::IAppController& audio_;
};

}  // namespace DarIdadod::Services
