#pragma once

// The stand-in player: the main window of its kind's class, reachable
// through the window-message channel, answering the basic actions from a
// simulated player state; on a display also a desktop window that reports
// the keys it receives. Every event is one line on standard output.

#include "LaunchArguments.h"
#include "PlayerKindInfo.h"
#include "PlayerState.h"
#include "VideoActions.h"

#include "platform/WindowMessage.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace DarIdadod::Platform {
class DesktopWindow;
class MessageWindow;
}  // namespace DarIdadod::Platform

namespace DarIdadod::StandIn {

class StandInPlayer {
public:
    StandInPlayer(const PlayerKindInfo& kind, LaunchArguments launch);
    ~StandInPlayer();

    StandInPlayer(const StandInPlayer&) = delete;
    StandInPlayer& operator=(const StandInPlayer&) = delete;

    // Opens the windows and the playlist; false when the main window could
    // not be registered.
    bool Start();

private:
    std::int64_t OnWindowMessage(const Platform::WindowMessage& message);
    void OnAction(const std::string& text, const Platform::WindowHandle& from);
    // The answer to one action, or false when the action is not known.
    bool Answer(const std::string& command, const class TiXmlElement& action, std::string& id,
                TiXmlElement& result);
    void AnswerState(TiXmlElement& result);
    void SendReply(const Platform::WindowHandle& to, const std::string& id, const TiXmlElement& result);

    const PlayerKindInfo& kind_;
    const LaunchArguments launch_;
    PlayerState state_;
    VideoActions video_;
    std::vector<std::string> tabs_{"Default"};
    int currentTab_ = 0;
    std::unique_ptr<Platform::MessageWindow> window_;
    std::unique_ptr<Platform::DesktopWindow> desktopWindow_;
};

// One line on standard output, flushed at once.
void Say(const std::string& line);

}  // namespace DarIdadod::StandIn
