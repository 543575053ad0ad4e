#pragma once

// The video player bridge that the controller uses, whichever generation of
// the player is installed: it sends XML actions where the basic protocol
// pressed keys, answers the phone's whole video catalogue, and keeps the
// player's window state to report its changes.

#include "bridges/AbRepeatCache.h"
#include "bridges/KivPController.h"
#include "bridges/MonitorPlacement.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace DarIdadod::AppController {

class CKivP2Controller : public CKivPController {
public:
    using MonitorSource = std::function<std::vector<Platform::Rect>()>;

    explicit CKivP2Controller(IAppControllerEventHandler* handler);

    int DoCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                  int tabIndex = 0, const std::optional<std::string>& tabList = std::nullopt) override;
    bool KnowsCommand(std::string_view command) const override;
    int SendControl(int control, int = 0, int = 0) override;
    void ResetStateCache() override;

    // Action 16: places the player's window (left, top, width, height).
    bool RequestWindowPlacement(const WindowPlacement& placement);

    // Where the monitor list comes from (the desktop's by default); set
    // before the bridge is used.
    void SetMonitorSource(MonitorSource source);

    // Ends a diagnostic typing in progress at once, and skips any later one
    // until allowed again: the typing holds the session's receive thread,
    // one pause per character of a text the phone chose.
    void StopTyping();
    void AllowTyping();

    // Last known player state: -1 unknown, 0 off, 1 on. Guarded by cacheLock_
    // while a state reply compares and stores them; atomic for readers.
    std::atomic<bool> cacheDirty{false};
    std::atomic<int> fullscreenState{-1};
    std::atomic<int> minimizedState{-1};
    std::atomic<int> muteState{-1};
    AbRepeatCache abRepeat;
    // The A-B repeat members under the names the state cache always had.
    std::atomic<int>& abRepeatState = abRepeat.state;
    std::atomic<int>& abPointA = abRepeat.pointA;
    std::atomic<int>& abPointB = abRepeat.pointB;

protected:
    bool TranslateVideoReply(const PlayerReply& reply, Controller::RemoteMessage& message) override;
    void DispatchReply(const Controller::RemoteMessage& message) override;

private:
    void ToggleFullscreen(const Platform::WindowHandle& player);
    void CycleAspectRatio();
    int SetVolume(const std::optional<std::vector<std::string>>& params);
    int PlayWithPlaylist(const std::optional<std::vector<std::string>>& params);
    void TypeHello(const std::optional<std::vector<std::string>>& params);
    bool SendElement(const std::string& element);
    // Waits the typing's pause; false when the typing was stopped.
    bool TypingPause(std::chrono::milliseconds pause);

    void UpdateWindowStateCache(const PlayerReply& reply);
    void MoveToNextMonitor(const PlayerReply& reply);

    std::mutex cacheLock_;  // guards the compare-and-store of the state cache members
    std::mutex monitorSourceLock_;  // guards monitorSource_
    MonitorSource monitorSource_;

    std::mutex typingLock_;  // guards typingStopped_
    std::condition_variable typingStopChanged_;
    bool typingStopped_ = false;
};

}  // namespace DarIdadod::AppController
