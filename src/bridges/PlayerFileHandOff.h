#pragma once

// Replies that name a file the player has written (a capture, a playlist,
// album art) are answered by sending that file to the phone.

#include "session/RemoteMessage.h"

#include <string>
#include <string_view>

namespace DarIdadod::AppController {

class IAppController;
class IAppControllerEventHandler;

// 64 lower-case hex digits: SHA-256 of "file" followed by the path's bytes.
std::string FileBinaryId(std::string_view path);

// Sends the file named by the translated reply's top-level "ppath" to the
// phone, announced by a message with the reply's cmd, "targetapp" and the
// binary id. Nothing happens when the path is missing or the file cannot be
// read; with `retryWhileUnreadable` (the video capture, which the player may
// still be writing) it is tried 3 more times, 100 ms apart. True when handed off.
bool HandOffPlayerFile(const Controller::RemoteMessage& reply, std::string_view targetapp, bool deleteAfterSend,
                       bool retryWhileUnreadable, IAppControllerEventHandler* handler, IAppController* bridge);

}  // namespace DarIdadod::AppController
