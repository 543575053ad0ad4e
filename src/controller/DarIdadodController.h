#pragma once

// The centre of the service: it starts and stops everything that faces the
// phone, runs the login of every phone, keeps the state of the one phone
// session, routes every received message to its handler, and is the single
// path by which the rest of the system sends messages and files to the phone.

#include "bridges/AppControllerEventHandler.h"
#include "bridges/KivA2Controller.h"
#include "bridges/KivP2Controller.h"
#include "controller/AuthAttemptLimiter.h"
#include "controller/PairingKeys.h"
#include "controller/PendingLogin.h"
#include "platform/ThreadGroup.h"
#include "services/FileNavigator.h"
#include "services/FileSearch.h"
#include "services/PlayerCommandRouter.h"
#include "services/PowerControl.h"
#include "services/PowerControlLink.h"
#include "session/DarIdadodHost.h"
#include "session/DarIdadodHostHandler.h"
#include "storage/SettingsDatabase.h"
#include "views/framework/ContentViews.h"
#include "views/framework/ControllerObserver.h"
#include "views/framework/PopupRegistry.h"
#include "views/framework/SessionStatusSource.h"
#include "views/framework/ViewHandlers.h"
#include "views/prompts/AuthCodeWndModel.h"
#include "views/settings/SettingWndHandler.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::View {
class IKivRemoeCtrlerEvent;
}

namespace DarIdadod::Controller {

class CLocalHost;
class CRelayClient;
enum class RelayWait;
class CNetworkFinder;
class RemoteMessage;

enum class SessionState { Stopped = -1, Idle = 0, LoggingIn = 1, Connected = 2 };

// Start stage codes: what failed when Start returned non-zero.
enum StartStage {
    kStartOk = 0,
    kStartDatabaseOpen = 10,
    kStartSettingsRead = 20,
    kStartDiscovery = 30,
    kStartLanHost = 40,
};

// Notifications to observers, delivered asynchronously on the main thread.
// The views define them, since views register to hear them.
using View::ControllerNotification;
using View::IControllerObserver;
using View::kNotifyLoginBegun;
using View::kNotifySessionEnded;
using View::kNotifySessionStarted;

inline constexpr const char* kProtocolVersion = "1.6";

// The smoothed round-trip time after a "pong" whose sample is `sample` ms:
// the mean with the stored value once there is one.
int UpdateRoundTripTime(int stored, int sample);

// Told whether the relay client is logged in at the relay server (what the
// pairing view shows).
class IRelayStatusListener {
public:
    virtual ~IRelayStatusListener() = default;
    virtual void OnRelayConnection(bool loggedIn) = 0;
    // An attempt to log in did not succeed (on the relay's connection thread).
    virtual void OnRelayWaiting(RelayWait reason, const std::string& where) = 0;
};

// Told of each code a phone sent during pairing that did not admit it
// (called on the session's thread): `phoneName` is the name from the phone's
// login, as received; `paused` when wrong codes had paused pairing, so the
// code was not compared at all.
class IPairingListener {
public:
    virtual ~IPairingListener() = default;
    virtual void OnCodeRefused(const std::string& phoneName, bool paused) = 0;
};

// What the diagnostic view shows.
using View::DiagnosticRecord;

class CDarIdadodController final : public CDarIdadodHostHandler,
                                   public View::IAuthCodeWndHandler,
                                   public View::IMessageWndHandler,
                                   public View::ITutorialWndHandler,
                                   public View::IMobilePromotionWndHandler,
                                   public View::ISWndHandler,
                                   public AppController::IAppControllerEventHandler,
                                   public IPowerControlLink,
                                   public IFileServiceHost,
                                   public View::ISessionStatusSource,
                                   public View::ISettingWndHandler {
public:
    // With a popup factory (a desktop shell) the popups are made at once,
    // hidden; without one (headless) there are none until CreatePopups.
    explicit CDarIdadodController(std::string pcUdid, View::IPopupFactory* popupFactory = nullptr);
    ~CDarIdadodController() override;

    CDarIdadodController(const CDarIdadodController&) = delete;
    CDarIdadodController& operator=(const CDarIdadodController&) = delete;

    // Opens the settings database at `databasePath` and starts discovery and
    // the LAN host: 0, or the stage that failed (see StartStage).
    int Start(const std::string& databasePath);
    void Stop();

    SessionState State() const { return state_.load(); }
    int StartStageCode() const { return startStage_.load(); }
    int StartSocketError() const { return startSocketError_.load(); }
    // What the last failed Start could not do, with the path or port and the
    // system's reason; empty after a good start.
    std::string StartFailure() const;
    std::uint16_t TcpPort() const { return tcpPort_.load(); }
    std::uint16_t DiscoveryPort() const;
    const std::string& PcUdid() const { return pcUdid_; }
    std::string ComputerName() const;
    int RoundTripTime() const { return roundTripTime_.load(); }
    // The phone of the current session; empty when there is none.
    SessionInfo CurrentSessionInfo() const;

    // Ends the current session politely: a final "disconnect", then the
    // connection is closed unless the phone closes within 300 ms.
    void Disconnect();
    void SendToMobile(std::string_view json) override;
    void SendFileToMobile(std::string_view header, std::string_view path, std::string_view binid, bool deleteAfter,
                          std::string_view targetapp);

    // The relay client while the controller runs (pairing keys, relay state).
    CRelayClient* RelayClient() const { return relayClient_.get(); }
    void SetRelayStatusListener(IRelayStatusListener* listener) { relayStatusListener_ = listener; }
    void SetPairingListener(IPairingListener* listener) { pairingListener_ = listener; }
    // Pairing keys of the relay web API, shared by the pairing view and the
    // headless command; it also tells the pairing view of the relay's state.
    CPairingKeys& PairingKeys() { return pairingKeys_; }
    DiagnosticRecord Diagnostics() const;

    // ISessionStatusSource
    void RegisterObserver(IControllerObserver* observer) override;
    void UnregisterObserver(IControllerObserver* observer) override;
    bool IsSessionConnected() const override { return State() == SessionState::Connected; }
    std::string SessionDeviceName() const override { return CurrentSessionInfo().name; }

    void SetMainWindow(View::IKivRemoeCtrlerEvent* mainWindow);

    // The views (ControllerViews.cpp), on the main thread. The popups it
    // owns; a popup the shell did not make is skipped by everything.
    View::IManagedView* Popup(View::PopupKind kind) const { return popups_.Find(kind); }
    // Makes the popups once, for a shell whose factory needs the controller
    // (the prompt windows draw its models); a second call makes nothing.
    void CreatePopups(View::IPopupFactory& factory);
    // The tutorial, the promotion window and the diagnostic window appear
    // only when they are hidden, where they are.
    void ShowTutorial();
    void ShowMobilePromotion();
    void ShowDiagnostic();
    void HidePopup(View::PopupKind kind);

    // The main window's content views, made inside its content area.
    void CreateContentViews(View::IContentViewFactory& factory);
    // Forgets them when the main window that holds them goes.
    void DestroyContentViews();
    View::IManagedView* ContentView(View::ContentViewKind kind) const { return contentViews_.Find(kind); }
    std::optional<View::ContentViewKind> CurrentContentView() const { return contentViews_.Current(); }
    // False when the shown view refuses to be left; nothing changes then.
    bool SwitchContentView(View::ContentViewKind kind);
    bool CanLeaveContentView() const { return contentViews_.CanLeaveCurrent(); }

    // After a language switch: every popup whose texts come from the pack,
    // and every content view.
    void ReloadViewTexts();

    // The authorisation code window, its behaviour without drawing.
    View::CAuthCodeWndModel& AuthCodeWindow() { return authCodeWindow_; }
    void ShowAuthWindow(bool viaRelay);
    void HideAuthWindow(int closeCode);
    bool IsAuthWindowVisible() const;
    std::optional<std::string> CurrentAuthCode() const;
    // Tests replace the clock of pairing (code lifetime, wrong-code limit,
    // login limit) instead of waiting minutes; set it before any login.
    void SetPairingClock(CAuthAttemptLimiter::Clock clock);

    // The power prompt of the phone's power requests, its behaviour without drawing.
    View::CPowerOptionWndModel& PowerWindow() { return power_.PowerWindow(); }

    // Settings operations (run on the main thread by the settings views).
    SettingsRecord Settings() const override;
    void ApplySettings(const SettingsRecord& record) override;
    void SetFixedAuthCode(bool useFixedCode, const std::string& code) override;
    void SetFolderOption(std::string_view targetapp, bool useLastFolder, const std::string& path) override;
    void SetDiscoveryPort(std::uint16_t port) override;
    // Whether the discovery responder could bind `port` now.
    bool IsPortFree(std::uint16_t port) const override;
    void SetAutoStartOption(bool enabled) override;
    void SetAuthOnlyNewDevice(bool enabled) override;

    // CDarIdadodHostHandler
    bool IsIdle() override;
    bool TryBeginLogin(CDarIdadodHost* host) override;
    void AbandonLogin(CDarIdadodHost* host) override;
    bool OnConnect(SOCKET socket, std::uint8_t type, const std::string& text, bool& disconnected, bool& guestLeft,
                   CDarIdadodHost* host) override;
    void OnBusy(SOCKET socket, bool& disconnected, bool& guestLeft, CDarIdadodHost* host) override;
    void OnSessionStarted(CDarIdadodHost* host) override;
    void OnSessionEnded(CDarIdadodHost* host) override;
    void OnMessage(std::uint8_t type, const std::string& payload, CDarIdadodHost* host) override;
    void OnHostUp(CDarIdadodHost* host) override;
    void OnHostDown(CDarIdadodHost* host) override;

    // IAuthCodeWndHandler
    void OnAuthCodeExpired(View::CAuthCodeWndModel* window) override;
    void OnAuthCodeCancel(View::CAuthCodeWndModel* window) override;

    // IMessageWndHandler: the controller's own message panel, which nothing
    // shows, is hidden by each of its buttons (ControllerViews.cpp).
    void OnMessageClose(View::CMessageWnd* window) override;
    void OnMessageAccept(View::CMessageWnd* window) override;
    void OnMessageDecline(View::CMessageWnd* window) override;

    // ITutorialWndHandler, IMobilePromotionWndHandler: each hides its popup,
    // then tells the main window (ControllerViews.cpp).
    void OnTutorialClose(View::CTutorialWnd* window) override;
    void OnTutorialFinish(View::CTutorialWnd* window) override;
    void OnPromotionClose(View::CMobilePromotionWnd* window) override;
    // ISWndHandler
    void GetStatusInfo(DiagnosticRecord& record) override { record = Diagnostics(); }

    // IAppControllerEventHandler: the player bridges' callbacks (ControllerPlayers.cpp).
    void OnMonitorStarted(bool running, AppController::IAppController* bridge) override;
    void SendToMobile(std::string_view message, AppController::IAppController* bridge) override;
    void SendFileToMobile(std::string_view message, std::string_view path, std::string_view binid, int deleteAfterSend,
                          std::string_view targetapp, AppController::IAppController* bridge) override;
    void OnAppStarted(AppController::IAppController* bridge) override;
    void OnAppClosed(AppController::IAppController* bridge) override;
    void OnPlayerFullscreen(AppController::IAppController* bridge) override;

    // IPowerControlLink
    bool DisconnectAfter(std::string_view lastMessage) override;
    void DropRelayConnection() override;

    // IFileServiceHost (with SendToMobile above), for navigation and search
    FolderOption FolderOptionFor(std::string_view targetapp) override;
    bool ReadLastPath(std::string_view udid, std::string_view appName, std::string& root, std::string& rpath,
                      bool& noRow) override;
    bool SaveLastPath(std::string_view root, std::string_view rpath, std::string_view udid,
                      std::string_view appName) override;

    // The login procedures, run inside OnConnect on the host's thread.
    bool HandleLogin(SOCKET socket, bool& disconnected, bool& guestLeft, const RemoteMessage& login,
                     CDarIdadodHost* host);
    bool HandleReconnect(SOCKET socket, const RemoteMessage& reconnect, CDarIdadodHost* host);
    // Makes a new restore code when all four texts are given; returns the
    // current one (empty before the first).
    std::string MakeRestoreCode(const std::string& udid, const std::string& name, const std::string& platform,
                                const std::string& protocolver);
    bool SendLoginReply(SOCKET socket, int code, CDarIdadodHost* host, const std::string& udid = {},
                        const std::string& name = {}, const std::string& platform = {},
                        const std::string& protocolver = {});

private:
    struct RestoreRecord {
        std::string code, udid, name, platform, protocolver;
    };

    int FailStart(int stage, int socketError, std::string failure);
    bool OpenSettings(const std::string& databasePath, bool& settingsTableEmpty);
    void ReplaceMissingDefaultFolders();
    bool SaveSettingsLocked();

    // "navi": the listing goes back to the session that asked.
    void HandleNavi(const RemoteMessage& message, CDarIdadodHost* host);
    void LogIfIgnored(const RemoteMessage& message);
    void HandlePing(const RemoteMessage& message);
    void HandlePong(const RemoteMessage& message);
    // The final "disconnect" after `lastMessages`, then the wait-and-close
    // thread; false without a session.
    bool EndSessionPolitely(std::vector<std::string> lastMessages);
    void SendStartPings();
    void PostToObservers(int message);
    void UnregisterAllObservers();
    CDarIdadodHost* CurrentHost() const { return currentHost_.load(); }
    bool IsRelayHost(const CDarIdadodHost* host) const;
    void ReportRelayConnection(CDarIdadodHost* host, bool loggedIn);
    void AddInstallationFields(RemoteMessage& reply) const;
    void AddNetworkFields(RemoteMessage& reply) const;

    // The player bridges' presence polls, and what a phone session that
    // begins (1) or ends (0) learns of the players (ControllerPlayers.cpp).
    void StartPlayerMonitors();
    void StopPlayerMonitors();
    void ReportPlayersToSession(int mobileConnected);

    // Waits, while watching for the controller stopping, the window closing
    // and the phone leaving, until `deadline`; false when the wait was cut short.
    bool WaitBeforeNextCodeCheck(std::chrono::steady_clock::time_point deadline);
    // Pairing.cpp: what became of one code a phone sent.
    enum class CodeCheck { Right, Wrong, Paused };
    CodeCheck CheckAuthCode(const RemoteMessage& auth);
    // A login reply that a cancel can end; the last one (after a cancel)
    // only when it cannot block.
    bool WriteLoginReply(SOCKET socket, int code, CDarIdadodHost* host, const SessionInfo& phone = {});
    bool WriteLastLoginReply(SOCKET socket, int code, CDarIdadodHost* host);
    std::chrono::steady_clock::time_point PairingNow() const { return pairingClock_(); }

    const std::string pcUdid_;

    std::mutex stateLock_;  // makes the Idle check and the switch to LoggingIn one step
    std::atomic<SessionState> state_{SessionState::Stopped};
    std::atomic<CDarIdadodHost*> currentHost_{nullptr};
    std::atomic<bool> stopping_{false};
    std::atomic<int> windowCloseCode_{-1};
    std::atomic<int> roundTripTime_{0};
    std::atomic<int> startStage_{kStartOk};
    std::atomic<int> startSocketError_{0};
    mutable std::mutex startFailureLock_;  // guards startFailure_
    std::string startFailure_;
    std::atomic<std::uint16_t> tcpPort_{0};

    mutable std::mutex settingsLock_;  // guards settings_, computerName_ and database_ replacement
    SettingsRecord settings_;
    std::string computerName_;
    std::unique_ptr<SettingsDatabase> database_;

    mutable std::mutex restoreLock_;  // guards restore_
    RestoreRecord restore_;

    // Shared with the notifications in flight, so that one delivered after
    // the controller went away finds an empty list instead of a dangling one.
    struct ObserverList {
        std::mutex lock;  // guards observers
        std::vector<IControllerObserver*> observers;
    };
    std::shared_ptr<ObserverList> observers_ = std::make_shared<ObserverList>();
    std::atomic<View::IKivRemoeCtrlerEvent*> mainWindow_{nullptr};

    View::CAuthCodeWndModel authCodeWindow_{this};
    CAuthAttemptLimiter::Clock pairingClock_ = &std::chrono::steady_clock::now;
    CAuthAttemptLimiter authAttempts_;  // wrong codes of every login, on either host
    CPendingLogin pendingLogin_;

    // The two player bridges (their windows and polls live on the main
    // thread) and the routing of phone commands to them. Declared before the
    // hosts, whose threads call into them, so they outlive those threads.
    AppController::CKivP2Controller videoBridge_{this};
    AppController::CKivA2Controller audioBridge_{this};
    Services::PlayerCommandRouter playerRouter_{videoBridge_, audioBridge_,
                                              [this](const std::string& message) { SendToMobile(message); }};

    std::unique_ptr<CNetworkFinder> finder_;
    std::unique_ptr<CLocalHost> localHost_;
    std::unique_ptr<CRelayClient> relayClient_;
    std::atomic<IRelayStatusListener*> relayStatusListener_{nullptr};
    std::atomic<IPairingListener*> pairingListener_{nullptr};
    CPairingKeys pairingKeys_{[this] { return relayClient_.get(); }};

    // Short-lived threads: the wait-and-close after "disconnect".
    Platform::ThreadGroup shortThreads_;

    // Folder navigation and file search; the search thread is cancelled in
    // Stop and joined before the hosts go away.
    CFileNavigator fileNavigator_{*this};
    CFileSearch fileSearch_{*this, fileNavigator_};

    // Last, so that its timer thread ends before anything it calls goes away.
    CPowerControl power_{*this};

    // The views call into the controller: they are made after everything
    // above and destroyed before it (the destructor destroys them first).
    View::CPopupRegistry popups_;
    View::CContentViews contentViews_;
};

}  // namespace DarIdadod::Controller
