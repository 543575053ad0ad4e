/*
 * Turns phone commands and numbered requests into the video player's XML actions or shortcut keys,
 * and turns the player's XML replies back into messages for the phone. Outgoing work goes through
 * DoCommand, RequestAction and SendControl to the base bridge's send helpers. Replies come in
 * through TranslateReply, which parses them and fills a RemoteMessage, and DispatchReply then
 * sends that message to the phone or hands off a file. A state reply sets isPlaying, which decides
 * whether "play" sends play or pause. It also compares the media path with lastFilePath_, so a
 * newly opened file triggers a settinginfo request, and playlistPending adds a single playlist
 * request.
 */
#include "bridges/KivPController.h"

#include "bridges/AppControllerEventHandler.h"
#include "bridges/LeadingNumber.h"
#include "bridges/PlayerChannel.h"
#include "bridges/PlayerInstall.h"
#include "bridges/PlayerKeys.h"
#include "bridges/PlayerKind.h"
#include "bridges/PlayerLaunch.h"
#include "bridges/PlayerReply.h"
#include "bridges/PlayerWindows.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "platform/WindowChannel.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

namespace DarIdadod::AppController {

using Controller::RemoteMessage;
using namespace Platform;

namespace {

// kRoot and kTargetApp go into the bridge identity. TranslateVideoReply also writes kTargetApp
// into the targetapp field of every message it fills.
constexpr char16_t kRoot[] = u"kivplayer";
constexpr char kTargetApp[] = "kivplayer";

// The shortcuts of the basic protocol's numbered controls.
constexpr ControlKey kControlKeys[] = {
    {0, VK_CONTROL, 0, 0, 'I'}, {1, 0, 0, 0, VK_UP},           {2, 0, 0, 0, VK_DOWN},
    {3, 0, 0, 0, VK_LEFT},      {4, 0, 0, 0, VK_RIGHT},        {5, 0, 0, 0, VK_RETURN},
    {9, 0, 0, 0, 'M'},          {10, VK_SHIFT, 0, 0, 'X'},     {11, 0, 0, 0, VK_RETURN},
    {12, VK_MENU, 0, 0, 'H'},   {13, VK_MENU, 0, 0, VK_PRIOR}, {14, VK_MENU, 0, 0, VK_NEXT},
    {15, 0, 0, 0, 'Z'},         {16, 0, 0, 0, 'C'},            {17, 0, 0, 0, 'X'},
    {18, 0, 0, 0, VK_PRIOR},    {19, 0, 0, 0, VK_NEXT},        {20, 0, 0, 0, VK_UP},
    {21, 0, 0, 0, VK_DOWN},     {22, 0, 0, 0, VK_RIGHT},       {23, 0, 0, 0, VK_LEFT},
};

// The numbered actions that are one simple action.
constexpr NumberedAction kSimpleActions[] = {
    {0, u"play"}, {1, u"stop"}, {2, u"pause"}, {11, u"getvolume"}, {13, u"widi"},
};

// Phone commands that are one simple action.
constexpr SimpleCommand kSimpleCommands[] = {
    {"stop", u"stop"},
    {"settinginfo", u"setting_info"},
    {"playlist", u"playlist"},
};

}  // namespace

// While the base constructor runs, its Create call resolves to CPlayerBridge::Create, so
// aspectRatioIndex starts from its member initializer of 0.
CKivPController::CKivPController(IAppControllerEventHandler* handler)
    : CPlayerBridge(handler, BridgeIdentity{"DarIdadod2_KivPlayerController", kRoot, kTargetApp, kPresenceTimerId,
                                            PlayerFamily::Video})
{
}

void CKivPController::Create()
{
    CPlayerBridge::Create();
    // A re-created bridge starts the aspect-ratio cycle again from its first step.
    aspectRatioIndex = 0;
}

int CKivPController::Launch()
{
    // The handler hears OnPlayerFullscreen whenever a video player is installed, before the check
    // for a running one, so it is also called when no launch follows.
    if (IsPlayerFamilyInstalled(PlayerFamily::Video)) {
        if (auto* handler = eventHandler.load())
            handler->OnPlayerFullscreen(this);
    }
    if (IsRunning())
        return 1;
    // Kinds are tried in the order kVideoKindsInOrder gives, and the first successful launch
    // returns 1. The result is 0 only when every kind fails.
    for (int kind : kVideoKindsInOrder) {
        if (LaunchPlayer(kind, true))
            return 1;
    }
    return 0;
}

void CKivPController::Close()
{
    int kind = 0;
    // FindVideoPlayerWindow reports the found window's kind through `kind`. When no window is
    // found, nothing is closed.
    if (!FindVideoPlayerWindow(&kind).empty())
        ClosePlayer(kind);
}

// The tab arguments are ignored. The result is 0 for a handled command and -1 for an unknown
// command or for setpos without params.
int CKivPController::DoCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                               int, const std::optional<std::string>&)
{
    if (command == "run")
        return ToggleRun();
    if (command == "play") {
        // Sends pause when the last state reply said "play", and play otherwise.
        SendSimpleAction(isPlaying == 1 ? u"pause" : u"play");
        // Ctrl pressed and released once the player is in front.
        if (ForegroundAfterCommand(PlayerWindow(), mobileConnected)) {
            Input::KeybdEvent(VK_CONTROL, 0);
            Input::KeybdEvent(VK_CONTROL, KEYEVENTF_KEYUP);
        }
        return 0;
    }
    if (command == "setpos") {
        if (!HasParams(params))
            return -1;
        // LeadingInt reads only the leading number: "120s" gives 120 and "abc" gives 0. Action 5
        // goes on to SendSeek.
        RequestAction(5, LeadingInt(params->front()));
        return 0;
    }
    if (SendSimpleCommand(kSimpleCommands, command))
        return 0;
    return -1;
}

// Has to list the same commands DoCommand handles, including every kSimpleCommands entry.
bool CKivPController::KnowsCommand(std::string_view command) const
{
    return command == "run" || command == "play" || command == "setpos"
        || std::any_of(std::begin(kSimpleCommands), std::end(kSimpleCommands),
                       [&](const SimpleCommand& entry) { return entry.command == command; });
}

// Only action 5 uses `value`, and the flag is ignored. Numbers outside 3, 4, 5 and 14 are looked
// up in kSimpleActions, and a number missing from that table gives -1.
int CKivPController::RequestAction(int action, int value, int)
{
    switch (action) {
    case 3:
        SendStateRequest();
        return 0;
    case 4:
        // The capture action carries the id "cap1". Its reply comes back as "capture" with the
        // file path as result text.
        SendPlayerAction(SimpleActionElement(u"capture"), u"cap1");
        return 0;
    case 5:
        SendSeek(value);
        return 0;
    case 14:
        SendPlayerAction(u"<action command=\"getwindowpos\" related=\"changemonitor\"/>");
        return 0;
    default:
        return SendNumberedAction(kSimpleActions, action) ? 0 : -1;
    }
}

int CKivPController::SendControl(int control, int, int)
{
    const WindowHandle player = PlayerWindow();
    if (player.empty())
        return -1;
    // The player is activated before the key goes out, so the shortcut lands in its window.
    ActivatePlayerWindow(player);
    return PressControlKey(player, kControlKeys, control) ? 0 : -1;
}

void CKivPController::PrepareForStartedPlayer()
{
    {
        std::lock_guard lock(lastFilePathLock_);
        // With the path cleared, the next state reply counts as a new file. A reply without a
        // filepath also reads as "", so it does not.
        lastFilePath_.clear();
    }
    // Set after the path is cleared, so the same state reply that sees the new file also asks for
    // the playlist.
    playlistPending = 1;
    ResetStateCache();
}

WindowHandle CKivPController::PlayerWindow() const
{
    return FindVideoPlayerWindow();
}

bool CKivPController::TranslateReply(const std::string& text, RemoteMessage& message)
{
    PlayerReply reply;
    // The reply must parse with the "kivplayer" root before the virtual TranslateVideoReply runs,
    // which subclasses extend.
    return reply.Parse(text, "kivplayer") && TranslateVideoReply(reply, message);
}

bool CKivPController::TranslateVideoReply(const PlayerReply& reply, RemoteMessage& message)
{
    const std::string& command = reply.Command();
    // targetapp is set even when the command is unknown and false is returned.
    message.SetField("targetapp", kTargetApp);
    if (command == "getstate") {
        TranslateState(reply, message);
    } else if (command == "play" || command == "pause") {
        message.SetCommand("play");
        // The state param echoes "play" or "pause" on an "ok" result, and is "err" otherwise.
        message.SetParam("state", reply.ResultText() == "ok" ? command : "err");
    } else if (command == "stop") {
        message.SetCommand("stop");
        message.SetParam("state", reply.ResultText() == "ok" ? "stop" : "err");
    } else if (command == "setpos") {
        message.SetCommand("setpos");
        if (reply.ChildText("pos")) {
            const std::string id = reply.RootId();
            // The position is the reply's root id. SendSeek sends the position text as the
            // action's id. An empty id becomes "-1".
            message.SetParam("pos", id.empty() ? "-1" : id);
        }
    } else if (command == "capture") {
        const std::string path = reply.ResultText();
        // A capture reply without a path yields no message at all.
        if (path.empty())
            return false;
        message.SetCommand("capture");
        message.SetField("ppath", path);
    } else if (command == "playlist") {
        auto path = reply.ChildText("filepath");
        if (!path)
            return false;
        // Every leading and trailing quote is stripped, so "\"\"C:\\a.mp4\"" becomes C:\a.mp4.
        while (!path->empty() && path->front() == '"')
            path->erase(0, 1);
        while (!path->empty() && path->back() == '"')
            path->pop_back();
        message.SetCommand("playlist");
        message.SetField("ppath", *path);
    } else {
        return false;
    }
    return true;
}

// Only children present in the reply are copied, and some are renamed: state becomes playstate,
// time becomes pos and filepath becomes ppath.
void CKivPController::TranslateState(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("state");
    const struct {
        const char* member;
        const char* element;
    } members[] = {{"title", "title"}, {"playstate", "state"}, {"duration", "duration"}, {"pos", "time"},
                   {"ppath", "filepath"}};
    for (const auto& entry : members) {
        if (const auto text = reply.ChildText(entry.element))
            message.SetParam(entry.member, *text);
    }
    // isPlaying is 1 only for exactly "play". A reply without a state element leaves it unchanged.
    if (const auto state = reply.ChildText("state"))
        isPlaying = *state == "play" ? 1 : 0;
}

// Captures are handed off with deletion and a retry while unreadable. Playlists are handed off
// with deletion but no retry. Other replies go straight to the phone.
void CKivPController::DispatchReply(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    if (command == "state")
        DispatchState(message);
    else if (command == "capture")
        HandOffFile(message, true, true);
    else if (command == "playlist")
        HandOffFile(message, true, false);
    else
        SendMessageToMobile(message);
}

void CKivPController::DispatchState(const RemoteMessage& message)
{
    const std::string path = message.GetParam("ppath").value_or("");
    bool newFile = false;
    {
        std::lock_guard lock(lastFilePathLock_);
        // The compare-and-store happens under the lock, but DoCommand is called after it is
        // released.
        if (path != lastFilePath_) {
            lastFilePath_ = path;
            newFile = true;
        }
    }
    // The phone gets the setting information of every newly opened file.
    if (newFile)
        DoCommand("settinginfo", std::nullopt);
    SendMessageToMobile(message);
    // exchange(0) clears the flag as it is read, so only one state reply asks for the playlist,
    // even with concurrent replies.
    if (playlistPending.exchange(0) != 0)
        DoCommand("playlist", std::nullopt);
}

}  // namespace DarIdadod::AppController
