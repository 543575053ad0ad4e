#pragma once

// The video player bridge that the controller uses, whichever generation of
// the player is installed: it sends XML actions where the basic protocol
// pressed keys, and keeps the player's window state to report its changes.

#include "bridges/KivPController.h"

namespace DarIdadod::AppController {

class CKivP2Controller : public CKivPController {
public:
    explicit CKivP2Controller(IAppControllerEventHandler* handler);

    int SendControl(int control, int = 0, int = 0) override;
    void ResetStateCache() override;

    // Last known player state: -1 unknown, 0 off, 1 on.
    std::atomic<bool> cacheDirty{false};
    std::atomic<int> fullscreenState{-1};
    std::atomic<int> minimizedState{-1};
    std::atomic<int> muteState{-1};
    std::atomic<int> abRepeatState{-1};
    std::atomic<int> abPointA{-1};
    std::atomic<int> abPointB{-1};

private:
    void ToggleFullscreen(const Platform::WindowHandle& player);
};

}  // namespace DarIdadod::AppController
