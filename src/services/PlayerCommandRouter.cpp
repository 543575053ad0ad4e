#include "services/PlayerCommandRouter.h"

#include "bridges/AppController.h"
#include "services/VideoCommandRoutes.h"

namespace DarIdadod::Services {

PlayerCommandRouter::PlayerCommandRouter(AppController::IAppController& video, AppController::IAppController& audio)
    : video_(video), audio_(audio)
{
}

bool PlayerCommandRouter::Route(const Controller::RemoteMessage& message)
{
    const std::string targetapp = message.GetField("targetapp").value_or("");
    AppController::IAppController* bridge = targetapp == "kivplayer" ? &video_
                                          : targetapp == "kivaudio"  ? &audio_
                                                                     : nullptr;
    if (!bridge || message.Command().empty())
        return false;
    if (bridge == &video_) {
        // A command missing a member it needs is dropped without an answer.
        if (const auto routed = RouteVideoCommand(message))
            video_.DoCommand(routed->command, routed->params);
        return true;
    }
    // The command by its name; the commands that carry arguments read them
    // from the message as the bridges learn them.
    bridge->DoCommand(message.Command(), std::nullopt);
    return true;
}

}  // namespace DarIdadod::Services
