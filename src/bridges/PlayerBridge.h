#pragma once

// What every player bridge shares: the hidden window the player answers to,
// the presence watch (a once-a-second state poll while the player runs,
// nothing but watched folders while it does not), the player's start and end
// notices, the "run" toggle, and sending XML actions and phone messages.

#include "bridges/AppController.h"
#include "bridges/BridgeWindow.h"
#include "bridges/PlayerInstall.h"
#include "bridges/PresenceProbe.h"
#include "session/RemoteMessage.h"

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace DarIdadod::AppController {

// A numbered action or control that is one simple XML action.
struct NumberedAction {
    int number;
    std::u16string_view action;
};

// A phone command without params that is one simple XML action.
struct SimpleCommand {
    std::string_view command;
    std::u16string_view action;
};

// The fixed names of one bridge.
struct BridgeIdentity {
    std::string_view windowClass;  // of the hidden window
    std::u16string_view root;      // of action and reply documents
    std::string_view targetapp;    // in phone messages
    int presenceTimerId;
    PlayerFamily family;
};

class CPlayerBridge : public BridgeWindow, public IAppController {
public:
    CPlayerBridge(IAppControllerEventHandler* handler, const BridgeIdentity& identity);
    ~CPlayerBridge() override;

    void Create() override;
    void Destroy() override;
    bool StartMonitor() override;
    void StopMonitor() override;
    int IsRunning() override;
    void NotifyAppStarted() override;
    void NotifyAppClosed() override;

    // Forgets the player state kept for change reports.
    virtual void ResetStateCache() {}

    // The once-a-second poll runs: while the player runs, and always when
    // the folders cannot be watched (main thread).
    bool PresencePollRunning() const;

    // Last seen presence of the player window (the presence poll's).
    std::atomic<bool> running{false};
    // The player's installation key, as read when the poll started and
    // whenever the machine hive changed since.
    std::atomic<bool> installed{false};
    // The installed player speaks the version-2 messages; decided at every start.
    std::atomic<bool> v2Protocol{false};

protected:
    // The running player's main window; empty when none runs.
    virtual Platform::WindowHandle PlayerWindow() const = 0;

    // Fills `message` from the player's reply text; true when understood.
    virtual bool TranslateReply(const std::string& text, Controller::RemoteMessage& message) = 0;
    // Acts on a translated reply: send it, hand off its file, or drop it.
    virtual void DispatchReply(const Controller::RemoteMessage& message) = 0;
    // Timers other than the presence poll.
    virtual void OnOtherTimer(int) {}

    // The "run" command: closes a running player, else starts it.
    int ToggleRun();

    // Sends the simple action of the number from the table; false when the
    // table has no such number.
    bool SendNumberedAction(std::span<const NumberedAction> table, int number);
    // The same for a control, after the foreground rule.
    bool SendControlAction(std::span<const NumberedAction> table, int control);
    // Sends the simple action of the command from the table; false when the
    // table has no such command.
    bool SendSimpleCommand(std::span<const SimpleCommand> table, std::string_view command);
    // "setpos": the position is the document's id and the element's pos.
    bool SendSeek(int position);

    bool SendPlayerAction(std::u16string_view element, std::u16string_view id = {});
    bool SendSimpleAction(std::u16string_view command);
    bool SendSimpleActionA(std::string_view command);
    // The state request, telling the player whether a phone is connected.
    bool SendStateRequest();
    std::u16string StateRequestElement() const;
    void SendMessageToMobile(const Controller::RemoteMessage& message);
    // Sends the file a translated reply names to the phone.
    void HandOffFile(const Controller::RemoteMessage& message, bool deleteAfterSend, bool retryWhileUnreadable);

    const BridgeIdentity identity_;

private:
    void OnTimer(int id) final;
    void OnCopyData(const Platform::WindowMessage& message) final;

    // Main thread, from StartMonitor and StopMonitor.
    void StartPresenceWatch();
    void StopPresenceWatch();
    // A look of the probe has ended: notices on a change, then the state request.
    void OnPlayerLooked(const Platform::WindowHandle& player);
    void OnPresenceChange(bool hiveChanged);
    void RefreshInstalled();
    // The poll runs exactly when it is wanted.
    void UpdatePresencePoll();

    std::unique_ptr<PresenceProbe> presence_;  // main thread only
};

// Phone params given and not empty.
bool HasParams(const std::optional<std::vector<std::string>>& params);

}  // namespace DarIdadod::AppController
