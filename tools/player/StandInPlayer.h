#pragma once

// The stand-in player: the main window of its kind's class, reachable
// through the window-message channel, answering the basic actions from a
// simulated player state; on a display also a desktop window that reports
// the keys it receives. Every event is one line on standard output.

#include "AudioCatalogue.h"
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
    // A second launch's playlist and tab, opened here as if launched with them.
    void OnHandOver(const std::string& bytes);
    using Outcome = AudioCatalogue::Outcome;
    // Carries out one action; Answered when `result` holds the reply.
    Outcome Answer(const std::string& command, const class TiXmlElement& action, std::string& id,
                   TiXmlElement& result);
    // The lookup goes on after its first answer; the rest follow from the event loop.
    void SendLaterLyricAnswers(const Platform::WindowHandle& to);
    void AnswerState(TiXmlElement& result);
    // Names the item that has become current, and whether its file is there.
    void AnnounceCurrentItem();
    void SendReply(const Platform::WindowHandle& to, const std::string& id, const TiXmlElement& result);

    const PlayerKindInfo& kind_;
    const LaunchArguments launch_;
    PlayerState state_;
    AudioCatalogue audio_{state_};  // the audio kind's tabs, presets and settings
    VideoActions video_;
    std::unique_ptr<Platform::MessageWindow> window_;
    std::unique_ptr<Platform::DesktopWindow> desktopWindow_;
    std::string announcedItem_;  // the path of the item named last
};

// One line on standard output, flushed at once.
void Say(const std::string& line);

}  // namespace DarIdadod::StandIn
