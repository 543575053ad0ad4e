#include "bridges/KivP2Controller.h"

#include "bridges/AppControllerEventHandler.h"
#include "bridges/PlayerKeys.h"
#include "platform/Desktop.h"
#include "platform/WindowChannel.h"

#include <algorithm>

namespace DarIdadod::AppController {

namespace {

// The numbered controls sent as XML actions instead of keys, whatever the
// player's version.
constexpr NumberedAction kControlActions[] = {
    {9, u"mute"}, {10, u"hide"},       {18, u"prev"}, {19, u"next"},
    {20, u"volumeup"}, {21, u"volumedown"}, {22, u"ff"}, {23, u"rew"},
};

// The window exactly covers one monitor: it is in full screen already.
bool CoversAMonitor(const Platform::WindowHandle& player)
{
    const auto rect = Platform::Desktop::ProcessWindowRect(Platform::WindowProcessId(player));
    if (!rect)
        return false;
    const auto monitors = Platform::Desktop::Monitors();
    return std::find(monitors.begin(), monitors.end(), *rect) != monitors.end();
}

}  // namespace

CKivP2Controller::CKivP2Controller(IAppControllerEventHandler* handler) : CKivPController(handler)
{
    ResetStateCache();
}

int CKivP2Controller::SendControl(int control, int, int)
{
    const Platform::WindowHandle player = PlayerWindow();
    if (player.empty())
        return -1;
    if (control == 11) {
        ActivatePlayerWindow(player);
        ToggleFullscreen(player);
        return 0;
    }
    if (SendControlAction(kControlActions, control))
        return 0;
    return CKivPController::SendControl(control);
}

void CKivP2Controller::ToggleFullscreen(const Platform::WindowHandle& player)
{
    if (auto* handler = eventHandler.load(); handler && !CoversAMonitor(player))
        handler->OnPlayerFullscreen(this);
    SendSimpleAction(u"fullscreen");
    ForegroundAfterCommand(player, mobileConnected);
}

void CKivP2Controller::ResetStateCache()
{
    cacheDirty = false;
    for (auto* state : {&fullscreenState, &minimizedState, &muteState, &abRepeatState, &abPointA, &abPointB})
        *state = -1;
}

}  // namespace DarIdadod::AppController
