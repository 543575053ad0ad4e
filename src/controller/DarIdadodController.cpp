/*
 * Runs the PC side of a phone session. Start opens the settings and picks the TCP and UDP ports,
 * then starts discovery, the LAN host, the relay client, the player monitors and power handling.
 * Stop undoes all of this, and FailStart runs it after any failed step. Hosts call back through
 * OnConnect, OnSessionStarted, OnMessage and OnSessionEnded. The atomic currentHost_ holds the one
 * host that has the session, while state_ moves between Idle, LoggingIn, Connected and Stopped,
 * with login claims made under stateLock_. Incoming messages are dispatched by command, and
 * observers hear of events on the main thread.
 */
#include "controller/DarIdadodController.h"

#include "bridges/PhonePlatform.h"
#include "bridges/VersionText.h"
#include "discovery/NetworkFinder.h"
#include "discovery/RelayClient.h"
#include "platform/Diagnostics.h"
#include "platform/MainThread.h"
#include "platform/Socket.h"
#include "platform/SystemInfo.h"
#include "platform/TickCount.h"
#include "services/IgnoredMessage.h"
#include "services/MouseKeyboard.h"
#include "session/LocalHost.h"
#include "session/RemoteMessage.h"
#include "storage/AutoStartSetting.h"
#include "views/framework/KivRemoeCtrlerEvent.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace DarIdadod::Controller {

using namespace std::chrono_literals;

namespace {

// Start asks FindFreePort for a port beginning here. After the LAN host starts, the port it
// actually uses is read back.
constexpr std::uint16_t kFirstTcpPort = 16000;

constexpr auto kDisconnectCloseWait = 300ms;
// The longest wait for each of the file search, power and short threads while stopping.
constexpr auto kShortThreadsStopWait = 500ms;

// Each message the controller sends itself carries targetapp daridadod. OnMessage routes that same
// value to power handling.
RemoteMessage DaridadodMessage(std::string_view command)
{
    RemoteMessage message;
    message.SetCommand(command);
    message.SetField("targetapp", "daridadod");
    return message;
}

}  // namespace

// Averages the stored round-trip time with a new sample. A stored value of zero or less means
// there is none yet, so the sample is taken as it is. For example, stored 80 and sample 40 give
// 60. The sum is widened to long long so that adding two ints cannot overflow, and a sum of zero
// or less is returned without halving.
int UpdateRoundTripTime(int stored, int sample)
{
    if (stored <= 0)
        return sample;
    const long long sum = static_cast<long long>(stored) + sample;
    return static_cast<int>(sum > 0 ? sum / 2 : sum);
}

CDarIdadodController::CDarIdadodController(std::string pcUdid, View::IPopupFactory* popupFactory)
    : pcUdid_(std::move(pcUdid))
{
    if (popupFactory != nullptr)
        popups_.Create(*popupFactory);
}

// The views go first, then Stop ends the threads and sockets. The observers and the auth window's
// listener are cleared before the file search, the hosts and the short threads are joined.
CDarIdadodController::~CDarIdadodController()
{
    contentViews_.DestroyAll();
    popups_.DestroyAll();
    Stop();
    UnregisterAllObservers();
    authCodeWindow_.SetListener({});
    fileSearch_.Join();
    // The hosts join their threads before the members they use go away.
    relayClient_.reset();
    localHost_.reset();
    finder_.reset();
    shortThreads_.JoinAll();
}

// Stop runs before the failure is recorded, and the stage is returned so that Start can pass it
// straight on.
int CDarIdadodController::FailStart(int stage, int socketError, std::string failure)
{
    Stop();
    startSocketError_ = socketError;
    startStage_ = stage;
    std::lock_guard lock(startFailureLock_);
    startFailure_ = std::move(failure);
    return stage;
}

std::string CDarIdadodController::StartFailure() const
{
    std::lock_guard lock(startFailureLock_);
    return startFailure_;
}

// Returns kStartOk or the stage that failed; StartFailure and startSocketError_ then explain the
// failure. The old failure is cleared first, so a restart cannot report a stale one.
int CDarIdadodController::Start(const std::string& databasePath)
{
    stopping_ = false;
    videoBridge_.AllowTyping();
    startSocketError_ = 0;
    {
        std::lock_guard lock(startFailureLock_);
        startFailure_.clear();
    }

    bool settingsTableEmpty = false;
    // OpenSettings has already called FailStart, so only the recorded stage is returned here.
    if (!OpenSettings(databasePath, settingsTableEmpty))
        return startStage_.load();

    {
        std::lock_guard lock(settingsLock_);
        computerName_ = Platform::SystemInfo::ComputerName();
    }
    if (auto* mainWindow = mainWindow_.load())
        mainWindow->SetTrayDetail(ComputerName());

    std::uint16_t udpPort;
    bool portChanged = false;
    {
        std::lock_guard lock(settingsLock_);
        // The autostart flag is read from the shell on every start, not taken from the database.
        settings_.autoStart = Shell::IsAutoStartEnabled();
    }
    ReplaceMissingDefaultFolders();
    {
        std::lock_guard lock(settingsLock_);
        tcpPort_ = Platform::FindFreePort(kFirstTcpPort);
        // If the saved UDP port is busy, FindFreePort yields another one. That port replaces the
        // saved one, and the main window is told of the change.
        udpPort = Platform::FindFreePort(settings_.udpPort);
        portChanged = udpPort != settings_.udpPort;
        settings_.udpPort = udpPort;
    }
    if (auto* mainWindow = mainWindow_.load(); portChanged && mainWindow)
        mainWindow->OnDiscoveryPortChanged();

    finder_ = std::make_unique<CNetworkFinder>(pcUdid_, udpPort, ComputerName(), tcpPort_.load());
    if (const int error = finder_->Start(); error != 0)
        return FailStart(kStartDiscovery, error,
                         "cannot use the discovery port UDP " + std::to_string(udpPort) + ": " + std::strerror(error));

    // Both hosts exist before either runs: the LAN host's threads report to
    // the controller, which tells the hosts apart by these pointers.
    localHost_ = std::make_unique<CLocalHost>(this);
    RelayClientOptions relayOptions;
    relayOptions.onWait = [this](RelayWait reason, const std::string& where) {
        if (auto* listener = relayStatusListener_.load())
            listener->OnRelayWaiting(reason, where);
    };
    relayClient_ = std::make_unique<CRelayClient>(this, pcUdid_, std::move(relayOptions));
    // tcpPort_ is then updated from the port the host reports.
    if (const int error = localHost_->Start(tcpPort_.load()); error != 0)
        return FailStart(kStartLanHost, error,
                         "cannot listen on TCP port " + std::to_string(tcpPort_.load()) + ": " + std::strerror(error));
    tcpPort_ = localHost_->Port();

    // A relay that cannot be reached is no start error: the client retries
    // on its own.
    relayClient_->StartConnectionThread();

    StartPlayerMonitors();
    state_ = SessionState::Idle;
    // A settings table that was empty gets the current settings written once everything else has
    // started.
    if (settingsTableEmpty) {
        std::lock_guard lock(settingsLock_);
        SaveSettingsLocked();
    }
    power_.Start();
    // startStage_ becomes kStartOk only here, after every part is running.
    startStage_ = kStartOk;
    Platform::DiagnosticLine("session", "controller started");
    return kStartOk;
}

void CDarIdadodController::Stop()
{
    // stopping_ is set first, which lets the thread waiting in EndSessionPolitely leave early.
    // After bounded waits for the short-lived threads, the network parts stop, the auth window is
    // hidden as a user cancel, and the database is dropped, so later saves return false.
    stopping_ = true;
    // A session thread may be typing the phone's text, a pause per character.
    videoBridge_.StopTyping();
    pendingLogin_.Cancel();
    StopPlayerMonitors();
    state_ = SessionState::Stopped;
    fileSearch_.Stop(kShortThreadsStopWait);
    power_.Stop(kShortThreadsStopWait);
    shortThreads_.WaitUntilIdle(kShortThreadsStopWait);
    if (finder_)
        finder_->Stop();
    if (localHost_)
        localHost_->Stop();
    if (relayClient_)
        relayClient_->Stop();
    HideAuthWindow(kLoginUserCancel);
    std::lock_guard lock(settingsLock_);
    database_.reset();
}

std::string CDarIdadodController::ComputerName() const
{
    std::lock_guard lock(settingsLock_);
    return computerName_;
}

SessionInfo CDarIdadodController::CurrentSessionInfo() const
{
    const CDarIdadodHost* host = CurrentHost();
    return host ? host->GetSessionInfo() : SessionInfo{};
}

std::uint16_t CDarIdadodController::DiscoveryPort() const
{
    std::lock_guard lock(settingsLock_);
    return settings_.udpPort;
}

bool CDarIdadodController::IsIdle()
{
    return state_.load() == SessionState::Idle;
}

// Allows one login at a time: the claim succeeds only from Idle and moves state_ to LoggingIn,
// both under stateLock_.
bool CDarIdadodController::TryBeginLogin(CDarIdadodHost*)
{
    std::lock_guard lock(stateLock_);
    if (state_.load() != SessionState::Idle)
        return false;
    state_ = SessionState::LoggingIn;
    return true;
}

// Undoes a claim only while state_ is still LoggingIn, so a Connected session or a Stop is never
// reverted.
void CDarIdadodController::AbandonLogin(CDarIdadodHost*)
{
    std::lock_guard lock(stateLock_);
    if (state_.load() == SessionState::LoggingIn)
        state_ = SessionState::Idle;
}

// Only a text message (type 1) that parses and has the command login or recon can be admitted.
// Anything else releases the login claim and returns false.
bool CDarIdadodController::OnConnect(SOCKET socket, std::uint8_t type, const std::string& text, bool& disconnected,
                                     bool& guestLeft, CDarIdadodHost* host)
{
    // The host has read the first message whole (within its limit) before
    // it claimed the login, so a silent connection never gets this far.
    PostToObservers(kNotifyLoginBegun);
    RemoteMessage first;
    bool admitted = false;
    if (type == 1 && first.Parse(text)) {
        if (first.Command() == "login")
            admitted = HandleLogin(socket, disconnected, guestLeft, first, host);
        else if (first.Command() == "recon")
            admitted = HandleReconnect(socket, first, host);
    }
    if (!admitted)
        AbandonLogin(host);
    return admitted;
}

// A phone that arrives while another has the session gets kLoginNoMoreConnect. The host then waits
// for it to close, passing 1000 for a relay host and 3000 for the LAN host.
void CDarIdadodController::OnBusy(SOCKET socket, bool& disconnected, bool& guestLeft, CDarIdadodHost* host)
{
    // A reply the phone does not take has ended the connection already.
    if (SendLoginReply(socket, kLoginNoMoreConnect, host))
        host->AwaitClose(socket, disconnected, guestLeft, IsRelayHost(host) ? 1000 : 3000);
}

// The compare-exchange from null makes the first host to start a session the current one; any
// later host is ignored. Phones with protocolver 1.1 or higher get three pings that measure the
// round trip.
void CDarIdadodController::OnSessionStarted(CDarIdadodHost* host)
{
    CDarIdadodHost* none = nullptr;
    if (!currentHost_.compare_exchange_strong(none, host))
        return;
    state_ = SessionState::Connected;
    ReportPlayersToSession(1);
    const SessionInfo session = host->GetSessionInfo();
    AppController::SetPhonePlatform(AppController::PhonePlatformFromText(session.platform));
    if (!session.protocolver.empty() && AppController::CompareVersions(session.protocolver, "1.1") >= 0)
        SendStartPings();
    Platform::DiagnosticLine("session", "session started with " + session.name);
    PostToObservers(kNotifySessionStarted);
}

// Only the end of the current host's session clears currentHost_ and moves Connected back to Idle.
// Resetting the platform and the round-trip time, posting to observers and the power step happen
// for any host's end.
void CDarIdadodController::OnSessionEnded(CDarIdadodHost* host)
{
    CDarIdadodHost* expected = host;
    const bool wasCurrent = currentHost_.compare_exchange_strong(expected, nullptr);
    if (wasCurrent) {
        std::lock_guard lock(stateLock_);
        if (state_.load() == SessionState::Connected)
            state_ = SessionState::Idle;
    }
    // Only the phone that had the session was told of the players.
    if (wasCurrent)
        ReportPlayersToSession(0);
    AppController::SetPhonePlatform(AppController::kPhoneNone);
    PostToObservers(kNotifySessionEnded);
    roundTripTime_ = 0;
    Platform::DiagnosticLine("session", "session ended");
    // An action that waited for this session to end runs now.
    power_.OnSessionEnded();
}

// Frames that are not text, or payloads that fail to parse, are dropped with a diagnostic line.
// The fixed commands are checked first. Then the player router may claim the message, and power
// handling gets only what the router leaves that targets daridadod.
void CDarIdadodController::OnMessage(std::uint8_t type, const std::string& payload, CDarIdadodHost* host)
{
    RemoteMessage message;
    if (type != 1 || !message.Parse(payload)) {
        Platform::DiagnosticLine("session", "ignored a message: not a JSON object with a \"cmd\" text");
        return;
    }
    LogIfIgnored(message);
    const std::string& command = message.Command();
    if (command == "ping")
        HandlePing(message);
    else if (command == "pong")
        HandlePong(message);
    else if (command == "navi")
        HandleNavi(message, host);
    else if (command == "search")
        fileSearch_.HandleSearch(message);
    else if (command == "searchcancel")
        fileSearch_.HandleSearchCancel(message);
    else if (command == "mouse")
        Services::HandleMouse(message);
    else if (command == "keyboard")
        Services::HandleKeyboard(message);
    else if (playerRouter_.Route(message))
        return;
    else if (message.GetField("targetapp") == "daridadod")
        power_.HandleRequest(message);
}

// Says why a message gets no effect, for a person trying messages by hand.
void CDarIdadodController::LogIfIgnored(const RemoteMessage& message)
{
    // Does nothing unless session diagnostics are on. The lambda lets the reason check ask the
    // audio bridge for kivaudio and the video bridge for any other target.
    if (!Platform::DiagnosticsEnabled("session"))
        return;
    const auto playerKnows = [this](std::string_view targetapp, std::string_view command) {
        const AppController::IAppController& bridge =
            targetapp == "kivaudio" ? static_cast<const AppController::IAppController&>(audioBridge_) : videoBridge_;
        return bridge.KnowsCommand(command);
    };
    if (const std::string reason = Services::IgnoredMessageReason(message, playerKnows); !reason.empty())
        Platform::DiagnosticLine("session", "ignored a message: " + reason);
}

void CDarIdadodController::HandlePing(const RemoteMessage& message)
{
    RemoteMessage pong = DaridadodMessage("pong");
    // The pingid is echoed unchanged, and is empty when the ping had none.
    pong.SetParam("pingid", message.GetParam("pingid").value_or(""));
    SendToMobile(pong.Serialize());
}

void CDarIdadodController::HandlePong(const RemoteMessage& message)
{
    // The pingid is the tick count at sending. For example, sent 4294967290 with the count now 10
    // gives 16, after the unsigned subtraction wraps. The result is averaged in and copied to the
    // audio bridge's networkDelay.
    const std::string pingid = message.GetParam("pingid").value_or("");
    if (pingid.empty())
        return;
    // The tick count wraps at 32 bits; the difference does too.
    const auto sent = static_cast<std::uint32_t>(std::strtoul(pingid.c_str(), nullptr, 10));
    const auto sample = static_cast<std::int32_t>(Platform::TickCount() - sent);
    roundTripTime_ = UpdateRoundTripTime(roundTripTime_.load(), sample);
    audioBridge_.networkDelay = roundTripTime_.load();
}

void CDarIdadodController::SendStartPings()
{
    // Three pings back to back, each stamped with the current tick count, give three samples to
    // average.
    for (int i = 0; i < 3; ++i) {
        RemoteMessage ping = DaridadodMessage("ping");
        ping.SetParam("pingid", std::to_string(Platform::TickCount()));
        SendToMobile(ping.Serialize());
    }
}

void CDarIdadodController::Disconnect()
{
    EndSessionPolitely({});
}

bool CDarIdadodController::DisconnectAfter(std::string_view lastMessage)
{
    return EndSessionPolitely({std::string(lastMessage)});
}

// Returns false when there is no session. Otherwise it queues the given messages plus a disconnect
// with closewait 300 as one final sequence. A short thread then waits up to kDisconnectCloseWait
// for the phone to leave, and closes that session itself if the phone has not.
bool CDarIdadodController::EndSessionPolitely(std::vector<std::string> lastMessages)
{
    CDarIdadodHost* host = CurrentHost();
    if (!host)
        return false;
    RemoteMessage goodbye = DaridadodMessage("disconnect");
    goodbye.SetParam("closewait", "300");
    // One sequence, so that nothing can come between the last words and the
    // final message, nor drop them.
    lastMessages.push_back(goodbye.Serialize());
    const unsigned session = host->SessionSerial();
    host->SendFinalMessages(1, lastMessages);
    shortThreads_.Spawn([this, host, session] {
        // Meanwhile the phone may have left and the next one come in on the
        // same host: only this session is ended.
        const auto sameSession = [&] { return CurrentHost() == host && host->SessionSerial() == session; };
        const auto deadline = std::chrono::steady_clock::now() + kDisconnectCloseWait;
        // Polls every 10 ms and stops early once the session changes or the controller stops.
        while (sameSession() && !stopping_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        if (CurrentHost() == host)
            host->CloseSessionOf(session);
    });
    return true;
}

void CDarIdadodController::DropRelayConnection()
{
    // The connection thread logs in again if the PC keeps running.
    if (relayClient_)
        relayClient_->DropConnection();
}

// Nothing is queued without a current host or for an empty text, and messages always go as type 1.
void CDarIdadodController::SendToMobile(std::string_view json)
{
    if (CDarIdadodHost* host = CurrentHost(); host && !json.empty())
        host->QueueMessage(1, json);
}

void CDarIdadodController::SendFileToMobile(std::string_view header, std::string_view path, std::string_view binid,
                                            bool deleteAfter, std::string_view targetapp)
{
    if (CDarIdadodHost* host = CurrentHost())
        host->QueueFile(1, header, path, binid, deleteAfter, targetapp);
}

void CDarIdadodController::OnHostUp(CDarIdadodHost* host)
{
    ReportRelayConnection(host, true);
}

void CDarIdadodController::OnHostDown(CDarIdadodHost* host)
{
    ReportRelayConnection(host, false);
}

// Relay status is reported only for the relay client, and never while the LAN host holds the
// session.
void CDarIdadodController::ReportRelayConnection(CDarIdadodHost* host, bool loggedIn)
{
    const CDarIdadodHost* current = CurrentHost();
    if (current && current == localHost_.get())
        return;
    if (!host || host != relayClient_.get())
        return;
    if (auto* listener = relayStatusListener_.load())
        listener->OnRelayConnection(loggedIn);
    pairingKeys_.ReportRelayConnection(loggedIn);
}

// A snapshot for diagnostics; the session fields keep their defaults while no host has a session.
DiagnosticRecord CDarIdadodController::Diagnostics() const
{
    DiagnosticRecord record;
    record.pcUdid = pcUdid_;
    record.protocolVersion = kProtocolVersion;
    if (relayClient_) {
        record.relayAddress = relayClient_->RelayAddress();
        record.relayPort = relayClient_->RelayPort();
    }
    if (const CDarIdadodHost* host = CurrentHost()) {
        const SessionInfo session = host->GetSessionInfo();
        record.hasSession = true;
        record.overRelay = IsRelayHost(host);
        record.phoneProtocolVersion = session.protocolver;
        record.phonePlatform = session.platform;
    }
    record.roundTripTime = roundTripTime_.load();
    return record;
}

// Any non-null host other than the LAN host counts as the relay.
bool CDarIdadodController::IsRelayHost(const CDarIdadodHost* host) const
{
    return host != nullptr && host != localHost_.get();
}

// Registering an observer that is already listed keeps a single entry.
void CDarIdadodController::RegisterObserver(IControllerObserver* observer)
{
    std::lock_guard lock(observers_->lock);
    auto& observers = observers_->observers;
    if (std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void CDarIdadodController::UnregisterObserver(IControllerObserver* observer)
{
    std::lock_guard lock(observers_->lock);
    std::erase(observers_->observers, observer);
}

void CDarIdadodController::SetMainWindow(View::IKivRemoeCtrlerEvent* mainWindow)
{
    mainWindow_ = mainWindow;
}

void CDarIdadodController::UnregisterAllObservers()
{
    std::lock_guard lock(observers_->lock);
    observers_->observers.clear();
}

// Observers hear of logins and sessions on the main thread, after the fact;
// one that unregistered meanwhile is skipped.
void CDarIdadodController::PostToObservers(int message)
{
    // The lock is released around each callback, so an observer may register or unregister from
    // within one. Iterating the snapshot stays valid, and the membership check skips any observer
    // removed meanwhile.
    Platform::MainThread::Post([list = observers_, message] {
        std::unique_lock lock(list->lock);
        const std::vector<IControllerObserver*> snapshot = list->observers;
        for (IControllerObserver* observer : snapshot) {
            if (std::find(list->observers.begin(), list->observers.end(), observer) == list->observers.end())
                continue;
            lock.unlock();
            observer->OnControllerNotification(message);
            lock.lock();
        }
    });
}

}  // namespace DarIdadod::Controller
