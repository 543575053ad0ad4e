/*
 * Runs a simulated player. Start reads the launch playlist into the play state or the audio
 * catalogue, creates the message window of the kind's class and a desktop window, and prints a
 * ready line. After that, window messages drive it: WM_COPYDATA carries either a second launch's
 * hand-over or an action. Answer handles the shared playback commands itself and passes the rest
 * to VideoActions or the audio catalogue. A reply goes back to the sender through SendCopyData,
 * which needs the window Start made, and Say prints each event as one line.
 */
#include "StandInPlayer.h"

#include "PlayerReplyWriter.h"

#include "bridges/PlayerKind.h"
#include "platform/DesktopWindow.h"
#include "platform/Text.h"
#include "platform/MessageWindow.h"
#include "platform/WindowChannel.h"
#include "platform/WireNames.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>
#include <unistd.h>

namespace DarIdadod::StandIn {

using namespace Platform;
using Clock = PlayerState::Clock;

// Flushing after every line lets a process reading the pipe see each event as it happens rather
// than when a buffer fills.
void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The VideoActions flag that adds window state to state answers is on for video kinds whose kind
// number is not 1.
StandInPlayer::StandInPlayer(const PlayerKindInfo& kind, LaunchArguments launch)
    : kind_(kind), launch_(std::move(launch)), video_(kind.video && kind.kind != 1)
{
}

StandInPlayer::~StandInPlayer() = default;

bool StandInPlayer::Start()
{
    std::vector<PlaylistEntry> items;
    if (launch_.playlistFile)
        items = ReadPlaylistFile(*launch_.playlistFile);
    // Video kinds load the list into the play state; the audio kind hands it, with the tab to
    // open, to its catalogue.
    if (kind_.video)
        state_.Open(std::move(items), Clock::now());
    else
        audio_.OpenLaunchList(std::move(items), launch_.openTab, Clock::now());
    const std::string windowClass(AppController::PlayerWindowClass(kind_.kind));
    window_ = std::make_unique<MessageWindow>(windowClass,
                                              [this](const WindowMessage& message) { return OnWindowMessage(message); });
    // If the message window could not be made, Start returns before any desktop window exists, and
    // main reports the failure.
    if (!window_->IsCreated())
        return false;
    desktopWindow_ = std::make_unique<DesktopWindow>(
        "Stand-in player (" + std::string(kind_.name) + ")", windowClass,
        [](std::uint8_t vk, bool down) {
            // The companion's recorder writes the same lines for the keys it presses.
            char line[32];
            std::snprintf(line, sizeof line, "key 0x%02X %s", vk, down ? "down" : "up");
            Say(line);
        },
        [] { QCoreApplication::quit(); });
    // The ready line carries the window handle and the item count read from the play state.
    Say("daridadod2-player ready: kind " + std::string(kind_.name) + ", window " + window_->Handle() + ", marker "
        + (launch_.launchMarker.empty() ? "none" : launch_.launchMarker) + ", fullscreen "
        + (launch_.fullscreen ? "on" : "off") + ", items " + std::to_string(state_.Items().size())
        + (launch_.openTab ? ", tab " + *launch_.openTab : ""));
    // Names the first current item, so a launch with a playlist reports it as a later change
    // would.
    AnnounceCurrentItem();
    return true;
}

// The simulation plays no media, but it opens the file as a player would:
// by the name the document gave, with the mapping of names that are not
// UTF-8 undone.
void StandInPlayer::AnnounceCurrentItem()
{
    const PlaylistEntry* item = state_.CurrentItem();
    const std::string path = item ? item->path : "";
    // Repeated calls for the same item stay silent. When no item is current the remembered path is
    // cleared, so A, then none, then A announces A twice.
    if (path == announcedItem_)
        return;
    announcedItem_ = path;
    if (path.empty())
        return;
    // The readability test runs on the name mapped back from its wire form, the name the file
    // system holds.
    const bool readable = ::access(NameFromWire(path).c_str(), R_OK) == 0;
    Say("item " + path + (readable ? "" : " (not found)"));
}

std::int64_t StandInPlayer::OnWindowMessage(const WindowMessage& message)
{
    switch (message.message) {
    case WM_CLOSE:
        Say("closing");
        QCoreApplication::quit();
        return 0;
    case WM_COPYDATA:
        // Returning 1 tells the sender the data was taken; main's second launch checks for exactly
        // this value before it ends.
        if (message.dwData == kHandOverTag)
            OnHandOver(message.data);
        else
            OnAction(ActionText(message), message.from);
        return 1;
    case WM_COMMAND:
        Say("command " + std::to_string(message.wParam));
        // The command line is printed for every kind, but only video kinds pass the id on.
        if (kind_.video)
            video_.OnCommand(message.wParam);
        return 0;
    default:
        return 0;
    }
}

void StandInPlayer::OnHandOver(const std::string& bytes)
{
    const LaunchArguments launch = DecodeHandOver(bytes);
    std::vector<PlaylistEntry> items;
    if (launch.playlistFile)
        items = ReadPlaylistFile(*launch.playlistFile);
    // The count is taken before the list is moved away.
    const std::size_t count = items.size();
    // A video player changes its list only when a playlist came along. The audio player reopens
    // when a playlist or a tab came, and a hand-over with neither leaves its state as it was.
    if (kind_.video) {
        if (launch.playlistFile)
            state_.Open(std::move(items), Clock::now());
    } else if (launch.playlistFile || launch.openTab) {
        audio_.OpenLaunchList(std::move(items), launch.openTab, Clock::now());
    }
    Say("handed over: items " + std::to_string(count) + (launch.openTab ? ", tab " + *launch.openTab : ""));
    AnnounceCurrentItem();
}

void StandInPlayer::OnAction(const std::string& text, const WindowHandle& from)
{
    ActionRequest request;
    if (!ReadAction(text, kind_.video, request)) {
        Say("ignored a malformed action");
        return;
    }
    const std::string& command = request.command;
    // The result starts as the command's plain result element; Answer may add to it or replace it.
    TiXmlElement result = ResultElement(command);
    const Outcome outcome = Answer(command, *request.action, request.id, result);
    if (outcome == Outcome::Unknown) {
        Say("ignored action " + command);
        return;
    }
    Say("action " + command);
    AnnounceCurrentItem();
    // Actions carried out with nothing to reply, or from a sender with no window, are logged only.
    if (outcome != Outcome::Answered || from.empty())
        return;
    SendReply(from, request.id, result);
    if (command == "lyricsync_new" && !kind_.video)
        SendLaterLyricAnswers(from);
}

void StandInPlayer::SendLaterLyricAnswers(const WindowHandle& to)
{
    // Later answers go out from the event loop 200 ms apart: 200, 400, 600 and so on after the
    // reply. Each timer holds its own copy of the target and answer, and they carry no id.
    constexpr int kLookupStepMs = 200;
    int delay = 0;
    for (TiXmlElement& answer : audio_.LaterLyricAnswers()) {
        delay += kLookupStepMs;
        QTimer::singleShot(delay, QCoreApplication::instance(),
                           [this, to, answer] { SendReply(to, "", answer); });
    }
}

StandInPlayer::Outcome StandInPlayer::Answer(const std::string& command, const TiXmlElement& action,
                                             std::string& id, TiXmlElement& result)
{
    const auto now = Clock::now();
    // Commands shared by both kinds are answered here; every other command goes to VideoActions or
    // the audio catalogue.
    if (command == "getstate") {
        AnswerState(result);
    } else if (command == "play" && kind_.video) {
        result = ResultElement(command, state_.Play(now) ? "ok" : "err");
    } else if (command == "play") {
        // The audio player's play toggles between playing and pausing.
        const bool playing = state_.State(now) == PlayState::Playing;
        // Example: while playing, play pauses and reports the new state; while paused or stopped,
        // it plays. A refused change reports "err".
        const bool done = playing ? state_.Pause(now) : state_.Play(now);
        AddChild(result, "state", done ? PlayStateText(state_.State(now)) : "err");
    } else if (command == "pause" && kind_.video) {
        result = ResultElement(command, state_.Pause(now) ? "ok" : "err");
    } else if (command == "stop") {
        state_.Stop();
        if (kind_.video)
            result = ResultElement(command, "ok");
        else
            AddChild(result, "state", "stop");
    } else if (command == "setpos") {
        const char* position = action.Attribute("pos");
        // A missing pos or a negative number gives "err"; on success the reply carries the
        // position actually reached.
        const int seconds = position ? std::atoi(position) : -1;
        if (seconds >= 0 && state_.Seek(seconds, now)) {
            result = ResultElement(command, "ok");
            AddChild(result, "pos", std::to_string(state_.Position(now)));
        } else {
            result = ResultElement(command, "err");
        }
        // When the request had no id, the reply uses the pos text as its id.
        if (id.empty() && position)
            id = position;
    } else {
        if (kind_.video)
            return video_.Answer(command, action, state_, result) ? Outcome::Answered : Outcome::Unknown;
        // The catalogue's outcome is passed back as it is, so a value other than Answered means no
        // reply is sent.
        return audio_.Answer(command, action, result, now);
    }
    return Outcome::Answered;
}

void StandInPlayer::AnswerState(TiXmlElement& result)
{
    // One timestamp serves both state and time, so they describe the same moment.
    const auto now = Clock::now();
    const PlayState state = state_.State(now);
    const PlaylistEntry* item = state_.CurrentItem();
    const int position = state_.Position(now);
    AddChild(result, "title", item ? item->title : "");
    AddChild(result, "state", PlayStateText(state));
    AddChild(result, "duration", std::to_string(state_.Duration()));
    AddChild(result, "time", std::to_string(position));
    // Video answers add the file path and, for version 2 players, the window state; audio answers
    // take their extra children from the catalogue.
    if (kind_.video) {
        AddChild(result, "filepath", item ? item->path : "");
        video_.AddStateMembers(result);
        return;
    }
    audio_.AddStateChildren(result, now);
}

// Wraps the result with the id under the kind's document root and sends it tagged as UTF-16; a
// send that yields no answer at all is logged.
void StandInPlayer::SendReply(const WindowHandle& to, const std::string& id, const TiXmlElement& result)
{
    // Sent from inside our handler while the companion may be waiting for
    // us: the channel serves its window meanwhile.
    if (!SendCopyData(to, window_->Handle(), kUtf16Tag, ReplyBytes(DocumentRoot(kind_.video), id, result)))
        Say("reply to " + to + " was not taken");
}

}  // namespace DarIdadod::StandIn
