#pragma once

// The audio player bridge of the basic protocol: keystrokes for the numbered
// controls and the basic XML actions and replies. CKivA2Controller builds
// the full bridge on it.

#include "bridges/PlayerBridge.h"

namespace DarIdadod::AppController {

class PlayerReply;

class CKivAController : public CPlayerBridge {
public:
    static constexpr int kPresenceTimerId = 39305;
    // The repeat state is asked for this long after a repeat or shuffle key.
    static constexpr int kRepeatStateTimerId = 39304;

    // Creates the hidden window; construct on the main thread.
    explicit CKivAController(IAppControllerEventHandler* handler);

    int Launch() override;
    void Close() override;
    int DoCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                  int tabIndex = 0, const std::optional<std::string>& tabList = std::nullopt) override;
    bool KnowsCommand(std::string_view command) const override;
    int RequestAction(int action, int value = 0, int flag = 0) override;
    int SendControl(int control, int = 0, int = 0) override;

    // The phone session's smoothed round-trip time in milliseconds, reported
    // with every state; written by the controller.
    std::atomic<int> networkDelay{0};

protected:
    Platform::WindowHandle PlayerWindow() const override;
    bool TranslateReply(const std::string& text, Controller::RemoteMessage& message) override;
    void DispatchReply(const Controller::RemoteMessage& message) override;
    void OnOtherTimer(int id) override;
    // The "state" message of a "getstate" answer.
    virtual void TranslateState(const PlayerReply& reply, Controller::RemoteMessage& message);
};

}  // namespace DarIdadod::AppController
