/*
 * Base class of the player bridges. It owns the hidden window and the presence watch, sends XML
 * actions found in lookup tables, and passes copy-data replies to the virtual TranslateReply and
 * DispatchReply. StartMonitor reports the current state and then starts the watch on the main
 * thread. The probe's callbacks track whether the player runs: they notify start and close on each
 * change and ask a running player for its state. UpdatePresencePoll keeps a one-second timer only
 * while the probe alone cannot notice changes.
 */
#include "bridges/PlayerBridge.h"

#include "bridges/AppControllerEventHandler.h"
#include "bridges/PlayerChannel.h"
#include "bridges/PlayerFileHandOff.h"
#include "bridges/PlayerKeys.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"

#include <algorithm>

namespace DarIdadod::AppController {

using Controller::RemoteMessage;

CPlayerBridge::CPlayerBridge(IAppControllerEventHandler* handler, const BridgeIdentity& identity)
    : IAppController(handler), identity_(identity)
{
    // Inside the constructor this call reaches only CPlayerBridge::Create, never a subclass
    // override.
    Create();
}

CPlayerBridge::~CPlayerBridge()
{
    // The probe's worker ends first; then no window message may reach a
    // half-destroyed bridge.
    presence_.reset();
    Destroy();
}

void CPlayerBridge::Create()
{
    CreateHiddenWindow(identity_.windowClass);
    created = true;
}

void CPlayerBridge::Destroy()
{
    DestroyHiddenWindow();
}

bool CPlayerBridge::StartMonitor()
{
    running = IsRunning() == 1;
    if (running)
        NotifyAppStarted();
    if (auto* handler = eventHandler.load())
        handler->OnMonitorStarted(running, this);
    // Starting and stopping the watch both go through OnMainThread, so presence_ is created and
    // reset by the same route.
    OnMainThread([this] { StartPresenceWatch(); });
    return true;
}

void CPlayerBridge::StopMonitor()
{
    OnMainThread([this] { StopPresenceWatch(); });
}

bool CPlayerBridge::PresencePollRunning() const
{
    return IsTimerActive(identity_.presenceTimerId);
}

int CPlayerBridge::IsRunning()
{
    return PlayerWindow().empty() ? 0 : 1;
}

void CPlayerBridge::NotifyAppStarted()
{
    v2Protocol = false;
    // Whether the installed player speaks version 2 is decided afresh on each start, before the
    // handler is told.
    v2Protocol = InstalledPlayerSpeaksVersion2(identity_.family);
    if (auto* handler = eventHandler.load())
        handler->OnAppStarted(this);
}

void CPlayerBridge::NotifyAppClosed()
{
    // The cache is cleared before OnAppClosed, so the handler never sees the closed player's
    // state.
    ResetStateCache();
    if (auto* handler = eventHandler.load())
        handler->OnAppClosed(this);
}

int CPlayerBridge::ToggleRun()
{
    if (IsRunning())
        Close();
    else
        Launch();
    return 0;
}

bool CPlayerBridge::SendNumberedAction(std::span<const NumberedAction> table, int number)
{
    for (const NumberedAction& entry : table) {
        if (entry.number == number) {
            SendSimpleAction(entry.action);
            return true;
        }
    }
    return false;
}

bool CPlayerBridge::SendControlAction(std::span<const NumberedAction> table, int control)
{
    // An unknown control returns false without activating the player's window.
    const bool known = std::any_of(table.begin(), table.end(), [control](const NumberedAction& entry) {
        return entry.number == control;
    });
    if (!known)
        return false;
    ActivatePlayerWindow(PlayerWindow());
    return SendNumberedAction(table, control);
}

bool CPlayerBridge::SendSimpleCommand(std::span<const SimpleCommand> table, std::string_view command)
{
    for (const SimpleCommand& entry : table) {
        if (entry.command == command) {
            SendSimpleAction(entry.action);
            return true;
        }
    }
    return false;
}

bool CPlayerBridge::SendSeek(int position)
{
    // The position's decimal text serves as both the pos attribute and the action id: 95 gives
    // pos="95" and id "95".
    const std::u16string text = Platform::Utf8ToUtf16(std::to_string(position));
    return SendPlayerAction(u"<action command=\"setpos\" pos=\"" + text + u"\"/>", text);
}

bool CPlayerBridge::SendPlayerAction(std::u16string_view element, std::u16string_view id)
{
    return AppController::SendPlayerAction(PlayerWindow(), Handle(), identity_.root, element, id);
}

bool CPlayerBridge::SendSimpleAction(std::u16string_view command)
{
    return SendPlayerAction(SimpleActionElement(command));
}

bool CPlayerBridge::SendSimpleActionA(std::string_view command)
{
    return SendSimpleAction(Platform::Utf8ToUtf16(command));
}

bool CPlayerBridge::SendStateRequest()
{
    return SendPlayerAction(StateRequestElement());
}

std::u16string CPlayerBridge::StateRequestElement() const
{
    const std::u16string mobile = mobileConnected != 0 ? u"on" : u"off";
    return u"<action command=\"getstate\" mobile=\"" + mobile + u"\"/>";
}

void CPlayerBridge::SendMessageToMobile(const RemoteMessage& message)
{
    if (auto* handler = eventHandler.load())
        handler->SendToMobile(message.Serialize(), this);
}

void CPlayerBridge::HandOffFile(const RemoteMessage& message, bool deleteAfterSend, bool retryWhileUnreadable)
{
    HandOffPlayerFile(message, identity_.targetapp, deleteAfterSend, retryWhileUnreadable, eventHandler.load(), this);
}

void CPlayerBridge::OnTimer(int id)
{
    // A timer tick after presence_ is reset is ignored. Other timer ids go to OnOtherTimer.
    if (id != identity_.presenceTimerId)
        OnOtherTimer(id);
    else if (presence_)
        presence_->Look();
}

void CPlayerBridge::StartPresenceWatch()
{
    presence_ = std::make_unique<PresenceProbe>(
        identity_.family,
        PresenceProbe::Callbacks{[this](const Platform::WindowHandle& player) { OnPlayerLooked(player); },
                                 [this](bool hiveChanged) { OnPresenceChange(hiveChanged); }});
    // The installed flag is read once here and then refreshed only when the probe reports a
    // change.
    installed = IsPlayerFamilyInstalled(identity_.family);
    UpdatePresencePoll();
}

void CPlayerBridge::StopPresenceWatch()
{
    KillTimer(identity_.presenceTimerId);
    presence_.reset();
}

void CPlayerBridge::OnPlayerLooked(const Platform::WindowHandle& player)
{
    // Start is notified only on a change from not running to running, and close only on the
    // reverse.
    if (!player.empty()) {
        if (!running)
            NotifyAppStarted();
        running = true;
        // Asked for from the probe's worker: a player that never answers
        // holds up only the probe's next look.
        presence_->AskState(player, Handle(), std::u16string(identity_.root), StateRequestElement());
    } else if (running) {
        NotifyAppClosed();
        running = false;
    }
    UpdatePresencePoll();
}

void CPlayerBridge::OnPresenceChange(bool hiveChanged)
{
    if (hiveChanged)
        RefreshInstalled();
    // While the player runs, the poll looks every second anyway; an extra
    // look would send the phone an extra state.
    if (!running && presence_)
        presence_->Look();
}

void CPlayerBridge::RefreshInstalled()
{
    const bool now = IsPlayerFamilyInstalled(identity_.family);
    // exchange makes the diagnostic line appear only when the installed state actually flips.
    if (installed.exchange(now) != now)
        Platform::DiagnosticLine("bridges", std::string(identity_.targetapp) + (now ? " installed" : " removed"));
}

void CPlayerBridge::UpdatePresencePoll()
{
    // The poll is wanted while the player runs, before a probe exists, or when the probe cannot
    // watch for changes. Otherwise change notifications alone trigger looks.
    const bool wanted = running || !presence_ || !presence_->WatchesChanges();
    if (wanted && !PresencePollRunning())
        SetTimer(identity_.presenceTimerId, 1000);
    else if (!wanted && PresencePollRunning())
        KillTimer(identity_.presenceTimerId);
}

void CPlayerBridge::OnCopyData(const Platform::WindowMessage& record)
{
    RemoteMessage message;
    // The reply is dispatched only when translation succeeds and a handler is attached.
    if (TranslateReply(CopyDataText(record.dwData, record.data), message) && eventHandler.load())
        DispatchReply(message);
}

bool HasParams(const std::optional<std::vector<std::string>>& params)
{
    // False both for no params and for an empty list.
    return params && !params->empty();
}

}  // namespace DarIdadod::AppController
