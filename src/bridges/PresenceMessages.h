#pragma once

// What the phone is told when a player starts or ends, or when its session
// begins: "run" with the player's versions, and before a closed player's
// "run" a "state" of "close".

#include "bridges/PlayerInstall.h"

#include <string>
#include <vector>

namespace DarIdadod::AppController {

// {"cmd":"run","launchedver":...,"param":{"state":"on"},"requiredver":...,"targetapp":...}
std::string PlayerStartedMessage(PlayerFamily family);

// "state"/"close", then "run" with "off" (installed) or "notinstalled".
std::vector<std::string> PlayerClosedMessages(PlayerFamily family);

}  // namespace DarIdadod::AppController
