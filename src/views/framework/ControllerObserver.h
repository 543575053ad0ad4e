#pragma once

// How views hear of logins and sessions: the controller posts one of these
// numbers to every registered observer, asynchronously, on the main thread.

namespace DarIdadod::View {

enum ControllerNotification {
    kNotifyLoginBegun = 1176,      // WM_USER + 152
    kNotifySessionStarted = 1177,  // WM_USER + 153
    kNotifySessionEnded = 1184,    // WM_USER + 160
};

class IControllerObserver {
public:
    virtual ~IControllerObserver() = default;
    virtual void OnControllerNotification(int message) = 0;
};

}  // namespace DarIdadod::View
