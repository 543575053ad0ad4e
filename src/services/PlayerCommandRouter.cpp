/*
 * Routes a phone command to the video or audio player's bridge by its "targetapp". Audio commands
 * go to the audio routes together with the callback that answers the phone. Video commands are
 * first turned into a command and params by the video routes, then handed to the video bridge.
 */
#include "services/PlayerCommandRouter.h"

#include "bridges/AppController.h"
#include "services/AudioCommandRoutes.h"
#include "services/VideoCommandRoutes.h"

namespace DarIdadod::Services {

PlayerCommandRouter::PlayerCommandRouter(AppController::IAppController& video, AppController::IAppController& audio,
                                         std::function<void(const std::string&)> sendToMobile)
    : video_(video), audio_(audio), sendToMobile_(std::move(sendToMobile))
{
}

bool PlayerCommandRouter::Route(const Controller::RemoteMessage& message)
{
    const std::string targetapp = message.GetField("targetapp").value_or("");
    AppController::IAppController* bridge = targetapp == "kivplayer" ? &video_
                                          : targetapp == "kivaudio"  ? &audio_
                                                                     : nullptr;
    // An empty command counts as not for a player, so the caller may offer it to another handler.
    if (!bridge || message.Command().empty())
        return false;
    if (bridge == &audio_) {
        RouteAudioCommand(message, audio_, sendToMobile_);
        return true;
    }
    // A command missing a member it needs is dropped without an answer.
    if (const auto routed = RouteVideoCommand(message))
        video_.DoCommand(routed->command, routed->params);
    // True even when the video command was dropped, because the message was still addressed to a
    // player.
    return true;
}

}  // namespace DarIdadod::Services
