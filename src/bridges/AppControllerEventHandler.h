#pragma once

// How a player bridge talks back to its owner (the controller).

#include <string_view>

namespace DarIdadod::AppController {

class IAppController;

class IAppControllerEventHandler {
public:
    virtual ~IAppControllerEventHandler() = default;

    // The presence poll has started; `running` is the player's presence then.
    virtual void OnMonitorStarted(bool running, IAppController* bridge) = 0;
    // One serialised protocol message for the phone.
    virtual void SendToMobile(std::string_view message, IAppController* bridge) = 0;
    // A file for the phone, announced by the message.
    virtual void SendFileToMobile(std::string_view message, std::string_view path, std::string_view binid,
                                  int deleteAfterSend, std::string_view targetapp, IAppController* bridge) = 0;
    virtual void OnAppStarted(IAppController* bridge) = 0;
    virtual void OnAppClosed(IAppController* bridge) = 0;
    // The video player is about to cover the screen.
    virtual void OnPlayerFullscreen(IAppController* bridge) = 0;
};

}  // namespace DarIdadod::AppController
