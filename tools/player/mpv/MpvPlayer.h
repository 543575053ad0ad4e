#pragma once

// A real player of either kind on mpv: starts mpv with a private IPC
// connection and the shipped key bindings, keeps the main window of the
// kind's class on the window-message channel exactly while mpv runs, and
// answers the kind's catalogue from mpv. It ends when mpv ends (a person
// closed it), on WM_CLOSE, SIGINT or SIGTERM. Every event is one line on
// standard output.

#include "MpvCatalogue.h"
#include "MpvControl.h"
#include "MpvIpcClient.h"
#include "MpvProcess.h"

#include "LaunchArguments.h"
#include "PlayerKindInfo.h"

#include "platform/WindowMessage.h"

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class TiXmlElement;

namespace DarIdadod::Platform {
class MessageWindow;
}

namespace DarIdadod::Mpv {

struct MpvPlayerOptions {
    std::string program = "mpv";
    std::vector<std::string> extraOptions;  // passed to mpv after ours
};

class MpvPlayer {
public:
    MpvPlayer(const StandIn::PlayerKindInfo& kind, StandIn::LaunchArguments launch, MpvPlayerOptions options);
    ~MpvPlayer();

    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;

    // Starts mpv and opens the window; false with `error` saying why.
    bool Start(std::string& error);

private:
    std::vector<std::string> MpvOptions(const std::string& inputConf) const;
    // mpv has its IPC up once it answers; false when it never did.
    bool AwaitMpv();
    std::int64_t OnWindowMessage(const Platform::WindowMessage& message);
    void OnAction(const std::string& text, const Platform::WindowHandle& from);
    void OnHandOver(const std::string& bytes);
    void OnMpvReadable();
    void HandleEvents();
    void SendReply(const Platform::WindowHandle& to, const std::string& id, const TiXmlElement& result);

    const StandIn::PlayerKindInfo& kind_;
    const StandIn::LaunchArguments launch_;
    const MpvPlayerOptions options_;
    std::string inputConf_;
    Platform::WindowHandle lastFrom_;  // the window that sent the last action
    MpvProcess process_;
    std::unique_ptr<MpvIpcClient> ipc_;
    std::unique_ptr<MpvControl> control_;
    std::unique_ptr<MpvCatalogue> catalogue_;
    std::unique_ptr<Platform::MessageWindow> window_;
    std::unique_ptr<QSocketNotifier> ipcNotifier_;
    std::unique_ptr<QSocketNotifier> exitNotifier_;
};

}  // namespace DarIdadod::Mpv
