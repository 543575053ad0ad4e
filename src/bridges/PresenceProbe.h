#pragma once

// How a bridge learns of its player without holding up the main thread.
// Window lookups and state requests run on a worker thread of the probe's
// own, one at a time, and their outcome comes back to the main thread; a
// player that takes a request and never answers thus only delays the next
// look, never the event loop. The windows folder and the machine hive are
// watched, so that a bridge whose player does not run needs no timer: a
// window of the player's classes that comes or goes, or a change of the
// installation keys, is told once things have been quiet for a moment.
// Create, use and destroy it on the main thread.

#include "bridges/PlayerInstall.h"
#include "platform/WindowMessage.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Platform {
class FolderWatcher;
class MainThreadTimer;
class WorkerThread;
}  // namespace DarIdadod::Platform

namespace DarIdadod::AppController {

class PresenceProbe {
public:
    struct Callbacks {
        // A look has ended: the player's main window, empty when none runs.
        std::function<void(const Platform::WindowHandle& player)> onLooked;
        // A window of the player's classes came or went, or (hiveChanged)
        // the machine hive was written.
        std::function<void(bool hiveChanged)> onChange;
    };

    // A window has just appeared when its socket file does, before it
    // listens; it is looked for only once the folder has been quiet this long.
    static constexpr int kQuietMs = 200;

    PresenceProbe(PlayerFamily family, Callbacks callbacks);
    ~PresenceProbe();

    PresenceProbe(const PresenceProbe&) = delete;
    PresenceProbe& operator=(const PresenceProbe&) = delete;

    // Looks for the player's window. While a look or a state request is under
    // way, one more look follows it (however often this is asked meanwhile).
    void Look();

    // Sends the state request document to the player, naming `replyTo` for
    // its answers. The channel gives it up after its limit; until then, looks wait.
    void AskState(const Platform::WindowHandle& player, const Platform::WindowHandle& replyTo,
                  std::u16string root, std::u16string element);

    // False when the folders cannot be watched: the owner must then look
    // every second by itself.
    bool WatchesChanges() const;

private:
    // Runs the job on the worker (here when there is no worker thread); a
    // look's result goes to onLooked.
    void Submit(std::function<Platform::WindowHandle()> job, bool isLook);
    void OnJobDone(const Platform::WindowHandle& player, bool wasLook);
    void OnFolderChange(std::size_t folder, std::string_view name);
    bool IsPlayerWindowName(std::string_view name) const;

    const PlayerFamily family_;
    const std::vector<std::string_view> windowClasses_;
    const std::string hiveName_;  // file name of the machine hive in its folder
    Callbacks callbacks_;
    bool busy_ = false;       // a job is on the worker
    bool lookAgain_ = false;  // a look was asked for while busy
    bool hiveChanged_ = false;
    std::unique_ptr<Platform::MainThreadTimer> quiet_;
    std::unique_ptr<Platform::FolderWatcher> watcher_;
    // Results handed to the main thread check this before touching the probe.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Last: stopped and joined first when the probe goes.
    std::unique_ptr<Platform::WorkerThread> worker_;
};

}  // namespace DarIdadod::AppController
