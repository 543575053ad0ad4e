#include "bridges/KivAController.h"

#include "bridges/AudioActions.h"
#include "bridges/AudioReplies.h"
#include "bridges/PlayerKeys.h"
#include "bridges/PlayerKind.h"
#include "bridges/PlayerLaunch.h"
#include "bridges/PlayerReply.h"
#include "bridges/PlayerWindows.h"
#include "platform/Text.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>

namespace DarIdadod::AppController {

using Controller::RemoteMessage;
using namespace Platform;

namespace {

constexpr char16_t kRoot[] = u"kivaudio";
constexpr char kTargetApp[] = "kivaudio";
constexpr int kRepeatStateDelayMs = 300;

// The shortcuts of the basic protocol's numbered controls.
constexpr ControlKey kControlKeys[] = {
    {0, VK_CONTROL, 0, 0, 'I'},
    {1, 0, 0, 0, VK_UP},
    {2, 0, 0, 0, VK_DOWN},
    {3, 0, 0, 0, VK_LEFT},
    {4, 0, 0, 0, VK_RIGHT},
    {5, 0, 0, 0, VK_RETURN},
    {9, 0, 0, 0, 'M'},
    {18, 0, 0, 0, VK_PRIOR},
    {19, 0, 0, 0, VK_NEXT},
    {20, 0, 0, 0, VK_UP},
    {21, 0, 0, 0, VK_DOWN},
    {22, 0, 0, 0, VK_RIGHT},
    {23, 0, 0, 0, VK_LEFT},
    {24, VK_CONTROL, VK_MENU, VK_SHIFT, 'B'},
    {25, VK_CONTROL, VK_MENU, VK_SHIFT, 'F'},
    {26, 0, 0, 0, VK_SPACE},
};

// The numbered actions that are one simple action.
constexpr NumberedAction kSimpleActions[] = {
    {6, u"albumart"},  {18, u"albumart"},  {7, u"playlist"},   {8, u"lyricsync"},
    {19, u"lyricsync"}, {10, u"getfocus"}, {11, u"getvolume"}, {12, u"getrepeatstate"},
};

// Phone commands that are one simple action.
constexpr SimpleCommand kSimpleCommands[] = {
    {"play", u"play"},
    {"stop", u"stop"},
    {"settinginfo", u"setting_info"},
    {"playlist", u"playlist"},
    {"lyricsyncrefresh", u"lyricsync_new"},
};

}  // namespace

CKivAController::CKivAController(IAppControllerEventHandler* handler)
    : CPlayerBridge(handler, BridgeIdentity{"DarIdadod2_KivAudioController", kRoot, kTargetApp, kPresenceTimerId,
                                            PlayerFamily::Audio})
{
}

int CKivAController::Launch()
{
    return LaunchPlayer(KIVAUDIO, true) ? 1 : 0;
}

void CKivAController::Close()
{
    ClosePlayer(KIVAUDIO);
}

int CKivAController::DoCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                               int, const std::optional<std::string>&)
{
    if (command == "run")
        return ToggleRun();
    if (SendSimpleCommand(kSimpleCommands, command))
        return 0;
    if (command == "setpos") {
        if (!params || params->size() != 1)
            return -1;
        RequestAction(5, std::atoi(params->front().c_str()));
        return 0;
    }
    return -1;
}

bool CKivAController::KnowsCommand(std::string_view command) const
{
    return command == "run" || command == "setpos"
        || std::any_of(std::begin(kSimpleCommands), std::end(kSimpleCommands),
                       [&](const SimpleCommand& entry) { return entry.command == command; });
}

int CKivAController::RequestAction(int action, int value, int flag)
{
    switch (action) {
    case 3:
        SendStateRequest();
        return 0;
    case 5:
        SendSeek(value);
        return 0;
    case 9:
        SendPlayerAction(PlayASongInListElement(value, flag));
        return 0;
    default:
        return SendNumberedAction(kSimpleActions, action) ? 0 : -1;
    }
}

int CKivAController::SendControl(int control, int, int)
{
    const WindowHandle player = PlayerWindow();
    if (player.empty())
        return -1;
    ActivatePlayerWindow(player);
    if (!PressControlKey(player, kControlKeys, control))
        return -1;
    // The repeat and shuffle keys change a state the phone shows; ask for it
    // once the player has taken the key.
    if (control == 24 || control == 25)
        SetTimer(kRepeatStateTimerId, kRepeatStateDelayMs, true);
    return 0;
}

void CKivAController::OnOtherTimer(int id)
{
    if (id == kRepeatStateTimerId)
        RequestAction(12);
}

WindowHandle CKivAController::PlayerWindow() const
{
    return FindPlayerWindow(KIVAUDIO);
}

bool CKivAController::TranslateReply(const std::string& text, RemoteMessage& message)
{
    PlayerReply reply;
    if (!reply.Parse(text, "kivaudio"))
        return false;
    message.SetField("targetapp", kTargetApp);
    if (reply.Command() == "getstate") {
        TranslateState(reply, message);
        return true;
    }
    return TranslateAudioReply(reply, message);
}

void CKivAController::TranslateState(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("state");
    const struct {
        const char* member;
        const char* element;
    } members[] = {{"title", "title"}, {"playstate", "state"}, {"duration", "duration"}, {"pos", "time"}};
    for (const auto& entry : members) {
        if (const auto text = reply.ChildText(entry.element))
            message.SetParam(entry.member, *text);
    }
    if (const auto time = reply.ChildText("time"); time && !time->empty())
        message.SetParam("syncpos", reply.ChildText("time_m").value_or(*time + "000"));
    message.SetParam("networkdelay", std::to_string(networkDelay.load()));
    if (const auto tab = reply.ChildText("playlist"))
        message.SetParam("tabindex", *tab);
    if (const auto song = reply.ChildText("songindex"))
        message.SetParam("playindex", *song);
}

void CKivAController::DispatchReply(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    if (command == "playlist" || command == "albumart")
        HandOffFile(message, false, false);
    else
        SendMessageToMobile(message);
}

}  // namespace DarIdadod::AppController
