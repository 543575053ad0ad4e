/*
 * Builds the serialized phone messages that announce a player family starting or closing, each
 * naming the family's target app.
 */
#include "bridges/PresenceMessages.h"

#include "session/RemoteMessage.h"

namespace DarIdadod::AppController {

namespace {

std::string RunMessage(PlayerFamily family, const char* state)
{
    Controller::RemoteMessage message;
    message.SetCommand("run");
    message.SetField("targetapp", TargetAppOf(family));
    // Both versions go out with every run message, whatever the state.
    message.SetField("requiredver", GetRequiredVersion(family));
    message.SetField("launchedver", GetLaunchedVersion(family));
    message.SetParam("state", state);
    return message.Serialize();
}

}  // namespace

std::string PlayerStartedMessage(PlayerFamily family)
{
    return RunMessage(family, "on");
}

std::vector<std::string> PlayerClosedMessages(PlayerFamily family)
{
    Controller::RemoteMessage closed;
    closed.SetCommand("state");
    closed.SetField("targetapp", TargetAppOf(family));
    closed.SetParam("playstate", "close");
    // The close state comes first; the run message then reports off while the family is still
    // installed, else notinstalled.
    return {closed.Serialize(), RunMessage(family, IsPlayerFamilyInstalled(family) ? "off" : "notinstalled")};
}

}  // namespace DarIdadod::AppController
