// The controller's side of the player bridges: their polls, the presence
// messages a phone receives when a player starts or ends and when its
// session begins, and the bridges' requests to reach the phone.

#include "controller/DarIdadodController.h"

#include "bridges/PresenceMessages.h"
#include "views/framework/KivRemoeCtrlerEvent.h"

namespace DarIdadod::Controller {

using AppController::IAppController;
using AppController::PlayerFamily;

void CDarIdadodController::StartPlayerMonitors()
{
    for (IAppController* bridge : {static_cast<IAppController*>(&videoBridge_), static_cast<IAppController*>(&audioBridge_)}) {
        bridge->eventHandler = this;
        bridge->StartMonitor();
    }
}

void CDarIdadodController::StopPlayerMonitors()
{
    videoBridge_.StopMonitor();
    audioBridge_.StopMonitor();
}

// Tells the phone of a beginning session both players' presence and
// versions at once; at the end of a session the same steps run, but
// nothing reaches a phone any more.
void CDarIdadodController::ReportPlayersToSession(int mobileConnected)
{
    if (mobileConnected == 0)
        audioBridge_.networkDelay = 0;
    for (IAppController* bridge : {static_cast<IAppController*>(&videoBridge_), static_cast<IAppController*>(&audioBridge_)}) {
        bridge->mobileConnected = mobileConnected;
        if (bridge->IsRunning())
            OnAppStarted(bridge);
        else
            OnAppClosed(bridge);
    }
}

void CDarIdadodController::OnMonitorStarted(bool, IAppController*) {}

void CDarIdadodController::SendToMobile(std::string_view message, IAppController*)
{
    SendToMobile(message);
}

void CDarIdadodController::SendFileToMobile(std::string_view message, std::string_view path, std::string_view binid,
                                            int deleteAfterSend, std::string_view targetapp, IAppController*)
{
    SendFileToMobile(message, path, binid, deleteAfterSend != 0, targetapp);
}

void CDarIdadodController::OnAppStarted(IAppController* bridge)
{
    if (!CurrentHost())
        return;
    if (bridge == &videoBridge_) {
        SendToMobile(AppController::PlayerStartedMessage(PlayerFamily::Video));
        videoBridge_.PrepareForStartedPlayer();
    } else if (bridge == &audioBridge_) {
        SendToMobile(AppController::PlayerStartedMessage(PlayerFamily::Audio));
        for (const char* command : {"settinginfo", "playlist", "lyricsyncrefresh"})
            audioBridge_.DoCommand(command, std::nullopt);
        audioBridge_.ResetStateCache();
    }
}

void CDarIdadodController::OnAppClosed(IAppController* bridge)
{
    if (!CurrentHost() || (bridge != &videoBridge_ && bridge != &audioBridge_))
        return;
    const PlayerFamily family = bridge == &videoBridge_ ? PlayerFamily::Video : PlayerFamily::Audio;
    for (const std::string& message : AppController::PlayerClosedMessages(family))
        SendToMobile(message);
}

void CDarIdadodController::OnPlayerFullscreen(IAppController*)
{
    if (auto* mainWindow = mainWindow_.load())
        mainWindow->OnAppControllerNotice();
}

}  // namespace DarIdadod::Controller
