#pragma once

// What the power feature needs from the controller: the phone of the
// current session, a polite end of that session, and the relay connection.

#include <string_view>

namespace DarIdadod::Controller {

class IPowerControlLink {
public:
    virtual ~IPowerControlLink() = default;

    // Queues a message for the phone of the current session; dropped when
    // there is none.
    virtual void SendToMobile(std::string_view json) = 0;

    // Ends the current session because an action is about to run: the phone
    // receives `lastMessage` and then the final "disconnect", and the session
    // is closed unless the phone closes first. Nothing queued before or after
    // is sent. False when no session was open; otherwise the session's end
    // will be reported through CPowerControl::OnSessionEnded.
    virtual bool DisconnectAfter(std::string_view lastMessage) = 0;

    // Closes the relay client's connection and forgets the relay address, so
    // that the relay server does not wait on a PC that goes down. Nothing
    // when there is no relay client.
    virtual void DropRelayConnection() = 0;
};

}  // namespace DarIdadod::Controller
