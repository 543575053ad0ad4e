#pragma once

// The about view's way to the launcher: the program's version, the mark
// that this system takes no updates, the launcher's check and its update.
// A check's status comes back twice, from the launcher's own window message
// to the owner window and from the companion's wait for the launcher; both
// reach the about view through OnLauncherStatus on the main thread.

#include "views/info/AboutWndHandler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace DarIdadod::Language {
class CLanguageResources;
}

namespace DarIdadod::Shell {

class CAboutUpdater final : public View::IAboutWndHandler {
public:
    using StatusSink = std::function<void(std::int64_t status)>;

    // The launcher the check starts is "ZaZedadevi" beside the executable
    // unless `launcherPath` names another. `languages` must outlive this.
    explicit CAboutUpdater(Language::CLanguageResources& languages, std::string launcherPath = {});
    // Waits for a check that still runs (the launcher's wait is bounded).
    ~CAboutUpdater() override;

    CAboutUpdater(const CAboutUpdater&) = delete;
    CAboutUpdater& operator=(const CAboutUpdater&) = delete;

    // Where statuses go (the about view); main thread.
    void SetStatusSink(StatusSink sink) { sink_ = std::move(sink); }
    // A status for the about view; main thread.
    void OnLauncherStatus(std::int64_t status);

    std::string VersionText() const override;
    bool IsUpdateUnsupported() const override;
    void MarkUpdateUnsupported() override;
    // While an earlier check still runs, its status is the answer: no
    // second launcher is started.
    bool StartVersionCheck() override;
    bool StartUpdate() override;

private:
    Language::CLanguageResources& languages_;
    const std::string launcherPath_;
    StatusSink sink_;
    std::thread check_;
    // Cleared by the check's thread once its status is on the way.
    std::shared_ptr<std::atomic<bool>> checkRunning_;
    // Cleared on destruction: a status still queued for the main thread is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::Shell
