#pragma once

// The window side of a bridge: the hidden message window that players
// answer to, and its timers. Handlers run on the main thread.

#include "platform/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace DarIdadod::Platform {
class MainThreadTimer;
class MessageWindow;
}  // namespace DarIdadod::Platform

namespace DarIdadod::AppController {

class BridgeWindow {
public:
    BridgeWindow();
    virtual ~BridgeWindow();

    BridgeWindow(const BridgeWindow&) = delete;
    BridgeWindow& operator=(const BridgeWindow&) = delete;

    // The handle players send their answers to; empty before CreateHiddenWindow.
    const Platform::WindowHandle& Handle() const;

protected:
    // Registers the never-shown window of the class (main thread).
    bool CreateHiddenWindow(std::string_view className);
    void DestroyHiddenWindow();

    // A repeating (or single-shot) timer by id; restarting an id restarts its
    // period. From another thread the change is handed to the main thread.
    void SetTimer(int id, int periodMs, bool singleShot = false);
    void KillTimer(int id);

    // Main thread only.
    bool IsTimerActive(int id) const;

    // Runs the work now on the main thread, else hands it to the main thread,
    // where it is dropped when the bridge is gone by then.
    void OnMainThread(std::function<void()> work);

    virtual void OnTimer(int id) = 0;
    // A WM_COPYDATA record for the window.
    virtual void OnCopyData(const Platform::WindowMessage& message) = 0;

private:
    void StartTimerHere(int id, int periodMs, bool singleShot);
    void StopTimerHere(int id);

    std::unique_ptr<Platform::MessageWindow> window_;
    std::map<int, std::unique_ptr<Platform::MainThreadTimer>> timers_;  // main thread only
    // Work handed to the main thread checks this before touching the bridge.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::AppController
