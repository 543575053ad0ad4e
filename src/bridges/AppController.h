#pragma once

// The interface of a player bridge: the one object per player through which
// the controller starts, watches and commands it. Results are 0 for handled
// and -1 for an unknown command, missing or malformed arguments, or (for
// SendControl) a player that is not running.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::AppController {

class IAppControllerEventHandler;

class IAppController {
public:
    explicit IAppController(IAppControllerEventHandler* handler) : eventHandler(handler) {}
    virtual ~IAppController() = default;

    IAppController(const IAppController&) = delete;
    IAppController& operator=(const IAppController&) = delete;

    // Makes the hidden message window the player answers to.
    virtual void Create() { created = true; }
    virtual void Destroy() {}
    // Starts the once-a-second presence poll; always true.
    virtual bool StartMonitor() = 0;
    virtual void StopMonitor() = 0;
    // Starts the player; 1 when a start was issued (or it runs already).
    virtual int Launch() = 0;
    // 1 while the player's main window exists, else 0.
    virtual int IsRunning() = 0;
    // Asks the running player to close.
    virtual void Close() = 0;
    virtual void NotifyAppStarted() = 0;
    virtual void NotifyAppClosed() = 0;
    // One phone command for this player. `tabIndex` and `tabList` are used by
    // some audio commands only.
    virtual int DoCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                          int tabIndex = 0, const std::optional<std::string>& tabList = std::nullopt) = 0;
    // Whether DoCommand acts on a phone command of this name at all (given
    // the members it needs); used to say why a message was ignored.
    virtual bool KnowsCommand(std::string_view /*command*/) const { return true; }
    // One numbered XML action.
    virtual int RequestAction(int, int = 0, int = 0) { return -1; }
    // One numbered control: a keystroke or an XML action.
    virtual int SendControl(int, int = 0, int = 0) { return -1; }

    // Read and written by the controller directly, from its threads.
    std::atomic<bool> created{false};
    std::atomic<IAppControllerEventHandler*> eventHandler;
    std::atomic<int> mobileConnected{0};  // 1 while a phone session is open
};

}  // namespace DarIdadod::AppController
