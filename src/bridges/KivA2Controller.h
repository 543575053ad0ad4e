#pragma once

// The audio player bridge that the controller uses: it sends XML actions
// where the basic protocol pressed keys, and keeps the player's equaliser,
// mute and A-B repeat state to report their changes.

#include "bridges/KivAController.h"

namespace DarIdadod::AppController {

class CKivA2Controller : public CKivAController {
public:
    explicit CKivA2Controller(IAppControllerEventHandler* handler);

    int SendControl(int control, int = 0, int = 0) override;
    void ResetStateCache() override;

    // Last known player state: -1 unknown, 0 off, 1 on.
    std::atomic<bool> cacheDirty{false};
    std::atomic<int> eqState{-1};
    std::atomic<int> muteState{-1};
    std::atomic<int> abRepeatState{-1};
    std::atomic<int> abPointA{-1};
    std::atomic<int> abPointB{-1};
};

}  // namespace DarIdadod::AppController
