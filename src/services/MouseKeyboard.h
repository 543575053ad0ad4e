#pragma once

// The phone as a touchpad and a small keyboard: "mouse" and "keyboard"
// messages become synthesised input at the current pointer position and
// the input focus; text is pasted through the clipboard. Nothing is sent
// back to the phone. Runs on the receive thread of the session.

#include "session/RemoteMessage.h"

#include <string_view>

namespace DarIdadod::Services {

// "action" "move", "click", "down" or "up"; anything else does nothing.
void HandleMouse(const Controller::RemoteMessage& message);

// "action" "pastetext" or "specialkey"; anything else does nothing.
void HandleKeyboard(const Controller::RemoteMessage& message);

// The C library's atoi, saturating at the int range: leading blanks, a sign
// and digits; anything else gives 0.
int ParamNumber(std::string_view text);

}  // namespace DarIdadod::Services
