#pragma once

// The video player bridge of the basic protocol: keystrokes for the numbered
// controls and the basic XML actions and replies. CKivP2Controller builds
// the full bridge on it.

#include "bridges/PlayerBridge.h"

#include <mutex>
#include <string>

namespace DarIdadod::AppController {

class PlayerReply;

class CKivPController : public CPlayerBridge {
public:
    static constexpr int kPresenceTimerId = 39321;

    // Creates the hidden window; construct on the main thread.
    explicit CKivPController(IAppControllerEventHandler* handler);

    void Create() override;
    int Launch() override;
    void Close() override;
    int DoCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                  int tabIndex = 0, const std::optional<std::string>& tabList = std::nullopt) override;
    bool KnowsCommand(std::string_view command) const override;
    int RequestAction(int action, int value = 0, int flag = 0) override;
    int SendControl(int control, int = 0, int = 0) override;

    // What the controller does when the player has started: the next state
    // answer asks for the setting information of the open file and, once,
    // for the playlist.
    void PrepareForStartedPlayer();

    // The last state answer said "play".
    std::atomic<int> isPlaying{0};
    // The next state answer asks for the playlist once.
    std::atomic<int> playlistPending{0};
    // Position in the five-step aspect-ratio cycle.
    std::atomic<int> aspectRatioIndex{0};

protected:
    Platform::WindowHandle PlayerWindow() const override;
    bool TranslateReply(const std::string& text, Controller::RemoteMessage& message) final;
    // Fills `message` from a parsed reply; false when the reply is not one
    // this bridge understands.
    virtual bool TranslateVideoReply(const PlayerReply& reply, Controller::RemoteMessage& message);
    void DispatchReply(const Controller::RemoteMessage& message) override;
    void TranslateState(const PlayerReply& reply, Controller::RemoteMessage& message);

private:
    void DispatchState(const Controller::RemoteMessage& message);

    std::mutex lastFilePathLock_;  // guards lastFilePath_
    std::string lastFilePath_;     // media path of the last state answer
};

}  // namespace DarIdadod::AppController
