/*
 * Drives the audio player for the phone. DoCommand maps phone commands through fixed tables to
 * simple actions, key controls or XML action elements, and falls back to DoTabCommand for
 * playlist, tab, equaliser, rate and A-B commands. State replies pass through TranslateState,
 * which tracks the current song for lyric lookups and, when v2Protocol is set, reports eq, mute
 * and A-B changes. DispatchReply then hands off file answers, forwards lyric updates through the
 * lyricUpdateOpen gate, and holds back mute and abrepeat replies.
 */
#include "bridges/KivA2Controller.h"

#include "bridges/AppControllerEventHandler.h"
#include "bridges/AudioActions.h"
#include "bridges/PlayerKeys.h"
#include "bridges/PlayerKind.h"
#include "bridges/PlayerLaunch.h"
#include "bridges/PlayerReply.h"
#include "bridges/PlaylistFiles.h"

#include <algorithm>

namespace DarIdadod::AppController {

using Controller::RemoteMessage;
using Params = std::optional<std::vector<std::string>>;

namespace {

// The numbered controls sent as XML actions instead of keys.
constexpr NumberedAction kControlActions[] = {
    {9, u"mute"},        {18, u"prev"}, {19, u"next"},       {20, u"volumeup"},   {21, u"volumedown"},
    {22, u"ff"},         {23, u"rew"},  {24, u"setrepeat"},  {25, u"setshuffle"}, {26, u"play"},
};

// Phone commands without params that are one simple action.
constexpr SimpleCommand kSimpleCommands[] = {
    {"play", u"play"},
    {"stop", u"stop"},
    {"mute", u"mute"},
    {"prev", u"prev"},
    {"next", u"next"},
    {"volume_up", u"volumeup"},
    {"volume_down", u"volumedown"},
    {"fast_forward", u"ff"},
    {"ff", u"ff"},
    {"rewind", u"rew"},
    {"rew", u"rew"},
    {"set_repeat", u"setrepeat"},
    {"repeat", u"setrepeat"},
    {"set_shuffle", u"setshuffle"},
    {"shuffle", u"setshuffle"},
    // The phone learns shuffle and repeat from other answers; this one
    // only makes the player refresh them.
    {"shuffle_repeat", u"getrepeatstate"},
    {"playlist", u"playlist"},
    {"albumart", u"albumart"},
    {"lyric_sync", u"lyricsync"},
    {"lyricsync", u"lyricsync"},
    {"lyricsyncrefresh", u"lyricsync_new"},
    {"eqpresetlist", u"eq_preset"},
    {"settinginfo", u"setting_info"},
};

// Phone commands that are a numbered control (a key for the player).
constexpr struct {
    std::string_view command;
    int control;
} kControlCommands[] = {
    {"open", 0}, {"up", 1}, {"down", 2}, {"left", 3}, {"right", 4}, {"enter", 5},
};

// True only for exactly `count` params. A missing list or any other count fails.
bool Count(const Params& params, std::size_t count)
{
    return params && params->size() == count;
}


}  // namespace

CKivA2Controller::CKivA2Controller(IAppControllerEventHandler* handler) : CKivAController(handler)
{
    ResetStateCache();
}

int CKivA2Controller::DoCommand(const std::string& command, const Params& params, int tabIndex,
                                const std::optional<std::string>& tabList)
{
    if (command == "run")
        return ToggleRun();
    // Checked in order: simple actions, then key controls, then the named commands below. Anything
    // else goes to DoTabCommand, which returns -1 for names it does not handle.
    if (SendSimpleCommand(kSimpleCommands, command))
        return 0;
    for (const auto& entry : kControlCommands) {
        if (entry.command == command) {
            SendControl(entry.control);
            return 0;
        }
    }
    if (command == "volume") {
        if (!Count(params, 1))
            return -1;
        const std::string& direction = params->front();
        // A direction other than up or down is accepted but does nothing, and still returns 0.
        if (direction == "up" || direction == "down")
            SendSimpleAction(direction == "up" ? u"volumeup" : u"volumedown");
        return 0;
    }
    if (command == "lyricsyncupdate") {
        ResendLyricUpdate();
        return 0;
    }
    if (command == "setpos") {
        if (!Count(params, 1))
            return -1;
        // Numbered action 5 with the position as its first argument; for example, "1500" gives
        // RequestAction(5, 1500).
        return RequestAction(5, IntegerOf(params->front()));
    }
    if (command == "play_a_song_in_list" || command == "playplayitem") {
        if (!Count(params, 1))
            return -1;
        // The song index comes from the param, but the tab comes from tabIndex.
        return RequestAction(9, tabIndex, IntegerOf(params->front()));
    }
    return DoTabCommand(command, params, tabIndex, tabList);
}

bool CKivA2Controller::KnowsCommand(std::string_view command) const
{
    // Those of DoCommand's own tests and of DoTabCommand.
    constexpr std::string_view kOthers[] = {
        "volume",        "lyricsyncupdate", "setpos",    "play_a_song_in_list", "playplayitem", "playwithplaylist",
        "addtoplaylist", "removeplayitem",  "changeplayorder", "removetab",     "renametab",    "opentab",
        "seteqpreset",   "playrate",        "setplayrate",     "abrepeat",
    };
    // Must name the same commands that DoCommand and DoTabCommand accept. A name added there but
    // not here is reported as unknown even though it works.
    const auto named = [&](const auto& entry) { return entry.command == command; };
    return command == "run" || std::any_of(std::begin(kSimpleCommands), std::end(kSimpleCommands), named)
        || std::any_of(std::begin(kControlCommands), std::end(kControlCommands), named)
        || std::find(std::begin(kOthers), std::end(kOthers), command) != std::end(kOthers);
}

// The commands that change playlists, tabs, the equaliser, the rate or A-B
// repeat; each ends by bringing the player forward for the user to see.
int CKivA2Controller::DoTabCommand(const std::string& command, const Params& params, int tabIndex,
                                   const std::optional<std::string>& tabList)
{
    // result stays 0 for commands that only send an action, so those bring the player forward. A
    // failed param check returns -1 early and skips that step.
    int result = 0;
    if (command == "playwithplaylist") {
        result = PlayWithPlaylist(params);
    } else if (command == "addtoplaylist") {
        // Without a tab list or params this sends nothing, yet still returns 0 and brings the
        // player forward.
        if (tabList && !tabList->empty() && HasParams(params))
            SendPlayerAction(AddPlayItemElement(*tabList, *params));
    } else if (command == "removeplayitem") {
        if (!Count(params, 1))
            return -1;
        SendPlayerAction(RemovePlayItemElement(tabIndex, IntegerOf(params->front())));
        // Reopens the lyric gate so that the next lyric update is forwarded to the phone.
        lyricUpdateOpen = true;
    } else if (command == "changeplayorder") {
        if (!Count(params, 2))
            return -1;
        SendPlayerAction(MovePlayItemElement(tabIndex, IntegerOf((*params)[0]), IntegerOf((*params)[1])));
    } else if (command == "removetab") {
        SendPlayerAction(RemoveTabElement(tabIndex));
    } else if (command == "renametab") {
        if (!Count(params, 1))
            return -1;
        SendPlayerAction(RenameTabElement(tabIndex, params->front()));
    } else if (command == "opentab") {
        if (!Count(params, 1))
            return -1;
        result = OpenTab(params->front());
    } else if (command == "seteqpreset") {
        if (!Count(params, 2))
            return -1;
        SendPlayerAction(SetEqPresetElement(IntegerOf((*params)[0]), (*params)[1]));
    } else if (command == "playrate" || command == "setplayrate") {
        if (!Count(params, 1))
            return -1;
        // "setplayrate" with an empty rate sends nothing, whereas "playrate" sends even an empty
        // one.
        if (command == "playrate" || !params->front().empty())
            SendPlayerAction(SetPlayRateElement(params->front()));
    } else if (command == "abrepeat") {
        result = AbRepeat(params);
    } else {
        return -1;
    }
    if (result == 0)
        ForegroundAfterCommand();
    return result;
}

int CKivA2Controller::OpenTab(const std::string& name)
{
    // Quotes are stripped before the emptiness test, so a name made only of quotes is refused. The
    // player must also be installed.
    const std::string tab = QuotableTabName(name);
    if (tab.empty() || !IsPlayerInstalled(KIVAUDIO))
        return -1;
    LaunchPlayer(KIVAUDIO, false, std::nullopt, true, tab);
    return 0;
}

int CKivA2Controller::PlayWithPlaylist(const Params& params)
{
    if (!HasParams(params))
        return -1;
    Services::LaunchAudioPlayerWithPlaylist(Services::MakeMediaItems(*params));
    lyricUpdateOpen = true;
    return 0;
}

int CKivA2Controller::AbRepeat(const Params& params)
{
    // One or two params, the first non-empty. For example, ["seta","120"] sets point A at 120, and
    // ["cancel"] cancels the repeat.
    if (!params || params->empty() || params->size() > 2 || params->front().empty())
        return -1;
    const std::string& action = params->front();
    if (action == "cancel") {
        SendSimpleAction(u"cancel_AB_repeat");
        return 0;
    }
    if (action != "seta" && action != "setb")
        return -1;
    // A missing or empty second param gives -1, in which case nothing is sent but 0 is still
    // returned.
    const int position = params->size() == 2 && !(*params)[1].empty() ? IntegerOf((*params)[1]) : -1;
    // Unlike the video player, the audio player takes a point at 0.
    if (position >= 0)
        SendPlayerAction(AbRepeatElement(action == "seta" ? "A" : "B", position));
    return 0;
}

void CKivA2Controller::ForegroundAfterCommand()
{
    AppController::ForegroundAfterCommand(PlayerWindow(), mobileConnected);
}

int CKivA2Controller::SendControl(int control, int, int)
{
    // Without a player window, every control fails with -1 before either table is consulted.
    if (PlayerWindow().empty())
        return -1;
    if (SendControlAction(kControlActions, control))
        return 0;
    return CKivAController::SendControl(control);
}

void CKivA2Controller::ResetStateCache()
{
    cacheDirty = false;
    // -1 marks eq and mute as unknown, so ReportEqAndMute waits until both are known before
    // reporting.
    for (auto* state : {&eqState, &muteState})
        *state = -1;
    abRepeat.Reset();
}

std::string CKivA2Controller::LastLyricUpdate() const
{
    std::lock_guard lock(lyricLock_);
    return lastLyricUpdate_;
}

void CKivA2Controller::TranslateState(const PlayerReply& reply, RemoteMessage& message)
{
    CKivAController::TranslateState(reply, message);
    NoteCurrentSong(message);
    // Without v2Protocol, only the base state and song tracking apply; eq, mute and A-B repeat are
    // never reported.
    if (!v2Protocol)
        return;
    ReportEqAndMute(reply);
    if (auto changed = abRepeat.Update(reply, "kivaudio"))
        SendMessageToMobile(*changed);
}

// A new song gets its own lyric lookup: the gate opens and the old lyrics
// are forgotten.
void CKivA2Controller::NoteCurrentSong(const RemoteMessage& state)
{
    const std::string tab = state.GetParam("tabindex").value_or("");
    const std::string song = state.GetParam("playindex").value_or("");
    const std::string title = state.GetParam("title").value_or("");
    if (tab.empty() || song.empty())
        return;
    std::lock_guard lock(lyricLock_);
    // The same tab, song and title count as the same song, so the gate and the stored lyrics are
    // kept.
    if (tab == currentTab_ && song == currentSong_ && title == currentTitle_)
        return;
    lyricUpdateOpen = true;
    lastLyricUpdate_.clear();
    currentTab_ = tab;
    currentSong_ = song;
    currentTitle_ = title;
}

void CKivA2Controller::ReportEqAndMute(const PlayerReply& reply)
{
    // exchange stores the new value and returns the old one. For example, eq cached as -1 and "on"
    // arriving gives -1 != 1, which sets cacheDirty.
    for (auto [element, cached] : {std::pair{"eq", &eqState}, std::pair{"mute", &muteState}}) {
        const std::string text = reply.ChildText(element).value_or("");
        if (text.empty())
            continue;
        const int value = text == "on" ? 1 : 0;
        if (cached->exchange(value) != value)
            cacheDirty = true;
    }
    // The dirty flag is consumed even when one value is still unknown. Example: eq arrives first,
    // the flag is cleared, and nothing is sent because mute is -1. When mute arrives, its own
    // change sets the flag again, both are known, and one "remoconinfo" carrying both values goes
    // out.
    if (!cacheDirty.exchange(false))
        return;
    const int eq = eqState;
    const int mute = muteState;
    if (eq < 0 || mute < 0)
        return;
    RemoteMessage info;
    info.SetCommand("remoconinfo");
    info.SetField("targetapp", "kivaudio");
    info.SetParam("eq", eq == 1 ? "on" : "off");
    info.SetParam("mute", mute == 1 ? "on" : "off");
    SendMessageToMobile(info);
}

void CKivA2Controller::DispatchReply(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    // Playlist and album-art answers carry a path and are handed off as files. Mute and abrepeat
    // answers are not sent here, because their state reaches the phone from TranslateState.
    if (command == "playlist" || command == "albumart")
        HandOffFile(message, false, false);
    else if (command == "lyricsyncupdate")
        ForwardLyricUpdate(message);
    else if (command != "mute" && command != "abrepeat")
        SendMessageToMobile(message);
}

void CKivA2Controller::ForwardLyricUpdate(const RemoteMessage& message)
{
    if (!lyricUpdateOpen)
        return;
    // Stored under the lock before sending, so a later "lyricsyncupdate" command resends exactly
    // what was last forwarded.
    const std::string text = message.Serialize();
    {
        std::lock_guard lock(lyricLock_);
        lastLyricUpdate_ = text;
    }
    // The handler is loaded once and may be null, in which case only the stored copy is kept.
    if (auto* handler = eventHandler.load())
        handler->SendToMobile(text, this);
    // A final answer ends the lookup for this song; later answers are stale.
    const std::string flag = message.GetParam("serverflag").value_or("");
    if (flag == "old" || flag == "new")
        lyricUpdateOpen = false;
}

void CKivA2Controller::ResendLyricUpdate()
{
    // Empty when nothing has been forwarded since the last song change, so nothing is resent.
    const std::string text = LastLyricUpdate();
    if (text.empty())
        return;
    if (auto* handler = eventHandler.load())
        handler->SendToMobile(text, this);
}

}  // namespace DarIdadod::AppController
