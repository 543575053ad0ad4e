#pragma once

#include "platform/Socket.h"

#include <cstdint>
#include <string>

namespace DarIdadod::Controller {

using Platform::SOCKET;

class CDarIdadodHost;

// What a host reports to its owner (the controller): connection attempts,
// logins, messages and session ends, and its own coming and going.
class CDarIdadodHostHandler {
public:
    virtual ~CDarIdadodHostHandler() = default;

    // True when no phone is logged in or logging in.
    virtual bool IsIdle() = 0;

    // Checks that no phone is logged in or logging in and, in the same locked
    // step, claims the login for a new connection of `host`, so that two
    // connections arriving together can never both be admitted. A host
    // claims it only once the connection's first message has arrived whole,
    // so a silent connection never holds it. A successful claim is followed
    // by exactly one OnConnect, or by AbandonLogin when the host could not
    // run the login after all.
    virtual bool TryBeginLogin(CDarIdadodHost* host) = 0;
    virtual void AbandonLogin(CDarIdadodHost* host) = 0;

    // Runs the login on the connection, starting with its first message
    // (`type` and `text`, read by the host); true when the phone was admitted
    // (the handler has set the host's session info). `guestLeft` is the
    // relay's "the phone already left" flag.
    virtual bool OnConnect(SOCKET socket, std::uint8_t type, const std::string& text, bool& disconnected,
                           bool& guestLeft, CDarIdadodHost* host) = 0;

    // Answers "No More Connect" to a connection that arrived while busy and
    // lets the host await its close.
    virtual void OnBusy(SOCKET socket, bool& disconnected, bool& guestLeft, CDarIdadodHost* host) = 0;

    virtual void OnSessionStarted(CDarIdadodHost* host) = 0;
    virtual void OnSessionEnded(CDarIdadodHost* host) = 0;

    // One received frame; `payload` is its text up to the first NUL.
    virtual void OnMessage(std::uint8_t type, const std::string& payload, CDarIdadodHost* host) = 0;

    virtual void OnHostUp(CDarIdadodHost* host) = 0;
    virtual void OnHostDown(CDarIdadodHost* host) = 0;
};

}  // namespace DarIdadod::Controller
