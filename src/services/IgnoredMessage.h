#pragma once

// Why the companion does nothing with a phone message of a running session:
// the reason a person reads in the "session" diagnostics, so that a message
// typed by hand that gets no answer says what it lacks. It follows the
// controller's dispatch; it decides nothing itself.

#include "session/RemoteMessage.h"

#include <functional>
#include <string>
#include <string_view>

namespace DarIdadod::Services {

// Whether the player named by "targetapp" ("kivplayer" or "kivaudio") acts
// on a command of this name at all.
using PlayerKnowsCommand = std::function<bool(std::string_view targetapp, std::string_view command)>;

// One line: the unknown command, the missing "targetapp" or the missing or
// unusable member; empty when the message is acted on (what happens next may
// still depend on the state: a player that is not running, a search id that
// is not the current one).
std::string IgnoredMessageReason(const Controller::RemoteMessage& message, const PlayerKnowsCommand& playerKnows);

}  // namespace DarIdadod::Services
