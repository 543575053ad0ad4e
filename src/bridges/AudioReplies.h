#pragma once

// The audio player's answers, other than its state, as phone messages. The
// state answer needs the bridge's memory and is translated by the bridge.

#include "session/RemoteMessage.h"

namespace DarIdadod::AppController {

class PlayerReply;

// Fills `message` (cmd and members; "targetapp" is the caller's) from one
// parsed reply; false when the reply is not one of the catalogue or lacks
// what its message needs.
bool TranslateAudioReply(const PlayerReply& reply, Controller::RemoteMessage& message);

}  // namespace DarIdadod::AppController
