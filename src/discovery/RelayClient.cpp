#include "discovery/RelayClient.h"

#include "online/ServerAddresses.h"
#include "platform/Diagnostics.h"
#include "platform/Network.h"
#include "platform/ClientSockets.h"
#include "session/DarIdadodHostHandler.h"
#include "session/Frame.h"

namespace DarIdadod::Controller {

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Reconnection: up to three quick attempts, then one about every 3 s; an
// attempt that itself took 3 s or more starts the quick ones again.
constexpr auto kQuickRetryPause = 10ms;
constexpr auto kSlowRetryPause = 3000ms;
constexpr int kQuickAttempts = 3;

// A relay that does not answer is given up after this long; Stop ends the
// wait at once.
constexpr int kRelayConnectLimitMs = 3000;
constexpr int kLoginAnswerLimitMs = 3000;
constexpr int kStopCheckMs = 50;
constexpr int kRecordPollMs = 100;
constexpr auto kStopWait = 1000ms;

// Longest sleep of the send thread before it looks at an injected
// keep-alive clock again, so that the clock is honoured promptly.
constexpr auto kKeepAliveRecheck = 1000ms;
constexpr auto kMinimumSendPause = 10ms;

// A relay that has not confirmed a ban with "disconnectguest" by then is not
// trusted with the connection any longer.
constexpr std::int64_t kBanConfirmLimitMs = 5000;

// The same keep-alive probes as a LAN session: a relay that vanished without
// closing is noticed within a couple of minutes.
constexpr int kKeepAliveIdleSeconds = 60;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 3;

std::int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Diagnose(const std::string& text)
{
    DiagnosticLine("relay", text);
}

std::string BanGuestRecord()
{
    return std::string(RelayKeyword::BanGuest) + ",0";
}

}  // namespace

CRelayClient::CRelayClient(CDarIdadodHostHandler* handler, std::string udid, RelayClientOptions options)
    : CDarIdadodHost(handler),
      udid_(std::move(udid)),
      webApi_(options.apiBaseUrl.empty() ? Online::ServerBaseUrl(Online::Server::Api) : options.apiBaseUrl, udid_),
      options_(std::move(options)),
      configured_(!options_.apiBaseUrl.empty() || Online::IsServerConfigured(Online::Server::Api))
{
    if (!options_.isConnected)
        options_.isConnected = Network::IsConnected;
}

CRelayClient::~CRelayClient()
{
    Stop();
    // Stop waits a bounded time; the client must still outlive every thread.
    ShutdownConnection();
    threads_.JoinAll();
}

std::string CRelayClient::RelayAddress() const
{
    std::lock_guard lock(relayAddressLock_);
    return relayAddress_;
}

std::uint16_t CRelayClient::RelayPort() const
{
    std::lock_guard lock(relayAddressLock_);
    return relayPort_;
}

// ---- Connection thread ----------------------------------------------------

bool CRelayClient::StartConnectionThread()
{
    {
        std::lock_guard lock(stopLock_);
        if (connectionThreadRunning_)
            return true;
        stopRequested_ = false;
        stopWake_.Lower();
        connectionThreadRunning_ = true;
    }
    if (threads_.Spawn([this] { ConnectionLoop(); }))
        return true;
    std::lock_guard lock(stopLock_);
    connectionThreadRunning_ = false;
    return false;
}

bool CRelayClient::StopRequested() const
{
    std::lock_guard lock(stopLock_);
    return stopRequested_;
}

bool CRelayClient::WaitForStop(std::chrono::milliseconds limit)
{
    std::unique_lock lock(stopLock_);
    return stopChanged_.wait_for(lock, limit, [this] { return stopRequested_; });
}

void CRelayClient::ConnectionLoop()
{
    int attempts = 0;
    bool attempted = false;
    Clock::time_point lastAttempt;
    for (;;) {
        if (StopRequested())
            break;
        if (state_.load() == RelayState::Offline) {
            const auto now = Clock::now();
            if (attempted && now - lastAttempt >= kSlowRetryPause)
                attempts = 0;
            else
                ++attempts;
            attempted = true;
            lastAttempt = now;
            Connect();
        }
        if (attempts >= kQuickAttempts) {
            if (WaitForStop(kSlowRetryPause))
                break;
            lastAttempt += kSlowRetryPause;
        } else if (WaitForStop(kQuickRetryPause)) {
            break;
        }
    }
    std::lock_guard lock(stopLock_);
    stopRequested_ = false;
    stopWake_.Lower();
    connectionThreadRunning_ = false;
    stopChanged_.notify_all();
}

bool CRelayClient::Connect()
{
    const auto wait = [this](RelayWait reason, const std::string& where) {
        if (options_.onWait)
            options_.onWait(reason, where);
        return false;
    };
    // The built-in address lies under ".invalid": there is nothing to wait for.
    if (!configured_) {
        Diagnose("no API server configured");
        return wait(RelayWait::NotConfigured, webApi_.ApiBaseUrl());
    }
    if (!options_.isConnected()) {
        Diagnose("no network connection");
        return wait(RelayWait::NoNetwork, webApi_.ApiBaseUrl());
    }
    std::string address;
    std::uint16_t port = 0;
    if (!FindRelay(address, port)) {
        Diagnose("no relay server from " + webApi_.ApiBaseUrl());
        return wait(RelayWait::NoRelayServer, webApi_.ApiBaseUrl());
    }
    const std::string relay = address + ":" + std::to_string(port);
    int error = 0;
    UniqueSocket socket = ConnectTcp(address, port, kRelayConnectLimitMs, error, stopWake_);
    if (!socket.IsValid()) {
        Diagnose("cannot connect to the relay at " + relay);
        return wait(RelayWait::CannotConnect, relay);
    }
    if (!LogIn(socket.Get())) {
        Diagnose("the relay at " + relay + " refused the login");
        return wait(RelayWait::LoginRefused, relay);
    }
    if (!BeginConnection(socket.Get(), address, port))
        return false;
    socket.Release();
    Diagnose("logged in at the relay " + address + ":" + std::to_string(port));
    return true;
}

bool CRelayClient::LogIn(SOCKET socket)
{
    if (!WriteRecord(socket, std::string(RelayKeyword::LoginHost) + ",0," + udid_))
        return false;
    RecordLineReader reader;
    std::string answer;
    for (int waited = 0; waited < kLoginAnswerLimitMs; waited += kStopCheckMs) {
        if (StopRequested())
            return false;
        const auto result = reader.Read(socket, answer, kStopCheckMs);
        if (result == RecordLineReader::Result::Line) {
            const auto pieces = SplitRecord(answer);
            return pieces.size() >= 3 && pieces[2] == "0";
        }
        if (result != RecordLineReader::Result::Incomplete)
            return false;
    }
    return false;
}

bool CRelayClient::BeginConnection(SOCKET socket, const std::string& address, std::uint16_t port)
{
    EnableKeepAlive(socket, kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds, kKeepAliveProbes);
    // The keep-alive counts from the login, not from whenever the send
    // thread gets to run.
    const auto loggedInAt = KeepAliveNow();
    unsigned generation;
    {
        std::lock_guard socketLock(socketLock_);
        std::lock_guard handleLock(handleLock_);
        if (StopRequested())
            return false;
        generation = ++generation_;
        relay_ = socket;
        connectionOpen_ = true;
        banDeadlineMs_ = 0;
        lineReader_.Reset();
        guestFrame_.Reset();
        guestFrameAnnounced_ = false;
        state_ = RelayState::Online;
    }
    {
        std::lock_guard lock(relayAddressLock_);
        relayAddress_ = address;
        relayPort_ = port;
    }
    if (!threads_.Spawn([this, socket] { ReceiveLoop(socket); })) {
        std::lock_guard socketLock(socketLock_);
        std::lock_guard handleLock(handleLock_);
        connectionOpen_ = false;
        relay_ = INVALID_SOCKET;
        state_ = RelayState::Offline;
        return false;
    }
    threads_.Spawn([this, generation, loggedInAt] { SendLoop(generation, loggedInAt); });
    threads_.Spawn([this, generation] { FileLoop(generation); });
    return true;
}

// ---- Receive thread -------------------------------------------------------

void CRelayClient::ReceiveLoop(SOCKET socket)
{
    if (auto* handler = Handler()) {
        hostUp_ = true;
        handler->OnHostUp(this);
    }
    while (connectionOpen_.load()) {
        DropUnconfirmedBan();
        if (guestFrameAnnounced_) {
            // The rest of a frame whose record was read by a login step.
            if (!HandleRelayRecord(socket))
                break;
            continue;
        }
        std::string line;
        const auto result = lineReader_.Read(socket, line, kRecordPollMs);
        if (result == RecordLineReader::Result::Incomplete)
            continue;
        if (result != RecordLineReader::Result::Line) {
            if (result == RecordLineReader::Result::TooLong)
                Diagnose("the relay sent an over-long line");
            break;
        }
        const auto pieces = SplitRecord(line);
        if (pieces.empty())
            continue;
        const std::string& keyword = pieces.front();
        if (keyword == RelayKeyword::Relay) {
            if (!HandleRelayRecord(socket))
                break;
        } else if (keyword == RelayKeyword::ConnectGuest) {
            if (state_.load() == RelayState::Online && !HandleGuestArrival(socket))
                break;
        } else if (keyword == RelayKeyword::DisconnectGuest) {
            HandleGuestLeft();
        }
    }
    EndConnection(socket);
}

bool CRelayClient::HandleRelayRecord(SOCKET socket)
{
    // The frame is read by its own length; outside a session it is read all
    // the same (and dropped), so the records after it stay in step.
    bool disconnected = false;
    guestFrameAnnounced_ = true;
    const auto status = guestFrame_.ReadUntil(socket, disconnected, kNoDeadline);
    guestFrameAnnounced_ = false;
    if (status != FrameReader::Status::Complete) {
        guestFrame_.Reset();
        Diagnose("malformed frame from the relay");
        return false;
    }
    const std::uint8_t type = guestFrame_.Type();
    const std::string text = PayloadText(guestFrame_.TakePayload());
    if (state_.load() == RelayState::GuestSession) {
        if (auto* handler = Handler())
            handler->OnMessage(type, text, this);
    }
    return true;
}

bool CRelayClient::HandleGuestArrival(SOCKET socket)
{
    CDarIdadodHostHandler* handler = Handler();
    if (!handler) {
        WriteRecordNow(BanGuestRecord());
        return true;
    }
    if (!handler->IsIdle())
        return TurnAwayGuest(socket, handler);

    // The guest's first message is read whole, within one limit, before the
    // login is claimed: a silent guest never holds it.
    state_ = RelayState::GuestLoggingIn;
    bool disconnected = false;
    bool guestLeft = false;
    std::uint8_t type = 0;
    std::string text;
    if (!ReceiveMessageText(socket, disconnected, guestLeft, type, text, options_.firstMessageLimitMs)) {
        Diagnose("the guest sent no whole first message in time");
        return EndFailedGuestLogin(disconnected, guestLeft);
    }
    if (!handler->TryBeginLogin(this)) {
        state_ = RelayState::Online;
        return TurnAwayGuest(socket, handler);
    }
    const bool admitted = handler->OnConnect(socket, type, text, disconnected, guestLeft, this);
    if (admitted && Handler()) {
        // Nothing queued for an earlier guest reaches this one.
        SetClosing(true);
        OpenQueueForSession();
        ClearFiles();
        SetClosing(false);
        sessionEndPending_ = true;
        {
            // A transfer of the previous guest that takes the socket after
            // this finds a new session and stops.
            std::lock_guard lock(socketLock_);
            BeginSessionSerial();
            state_ = RelayState::GuestSession;
        }
        WakeQueueWaiters();
        Diagnose("guest admitted");
        if (auto* current = Handler())
            current->OnSessionStarted(this);
        return true;
    }
    return EndFailedGuestLogin(disconnected, guestLeft);
}

bool CRelayClient::TurnAwayGuest(SOCKET socket, CDarIdadodHostHandler* handler)
{
    Diagnose("guest refused: another phone is connected");
    bool disconnected = false;
    bool guestLeft = false;
    handler->OnBusy(socket, disconnected, guestLeft, this);
    // A guest that stopped inside a frame would leave the rest of it to
    // arrive after the ban, if ever: the stream is out of step.
    if (disconnected || guestFrameAnnounced_)
        return false;
    if (!guestLeft)
        WriteRecordNow(BanGuestRecord());
    return true;
}

bool CRelayClient::EndFailedGuestLogin(bool disconnected, bool guestLeft)
{
    state_ = RelayState::Online;
    if (disconnected || guestFrameAnnounced_)
        return false;
    if (!guestLeft)
        WriteRecordNow(BanGuestRecord());
    return true;
}

void CRelayClient::HandleGuestLeft()
{
    SetClosing(false);
    banDeadlineMs_ = 0;
    if (state_.load() != RelayState::GuestSession)
        return;
    ReportSessionEnded(Handler());
    SetSessionInfo({});
    state_ = RelayState::Online;
    WakeQueueWaiters();
    Diagnose("guest left");
}

void CRelayClient::DropUnconfirmedBan()
{
    const std::int64_t deadline = banDeadlineMs_.load();
    if (deadline != 0 && SteadyMilliseconds() >= deadline) {
        Diagnose("the relay did not confirm the end of the guest session");
        banDeadlineMs_ = 0;
        DropConnection();
    }
}

void CRelayClient::EndConnection(SOCKET socket)
{
    ReportSessionEnded(Handler());
    ReportHostDown(Handler());
    DropConnection();
    {
        std::lock_guard socketLock(socketLock_);
        std::lock_guard handleLock(handleLock_);
        relay_ = INVALID_SOCKET;
        CloseSocket(socket);
        lineReader_.Reset();
        guestFrame_.Reset();
        guestFrameAnnounced_ = false;
        banDeadlineMs_ = 0;
        SetClosing(false);
    }
    WakeQueueWaiters();
    // Last: from here on the connection thread may log in again.
    state_ = RelayState::Offline;
    Diagnose("relay connection ended");
}

void CRelayClient::ShutdownConnection()
{
    std::lock_guard lock(handleLock_);
    connectionOpen_ = false;
    // The receive thread wakes up and closes the handle itself.
    ShutdownSocket(relay_.load());
}

void CRelayClient::DropConnection()
{
    ShutdownConnection();
    {
        std::lock_guard lock(relayAddressLock_);
        relayAddress_.clear();
        relayPort_ = 0;
    }
    SetSessionInfo({});
    WakeQueueWaiters();
}

// ---- Send and file threads ------------------------------------------------

bool CRelayClient::ConnectionIsCurrent(unsigned generation) const
{
    return connectionOpen_.load() && generation_.load() == generation;
}

CRelayClient::Clock::time_point CRelayClient::KeepAliveNow() const
{
    return options_.keepAliveClock ? options_.keepAliveClock() : Clock::now();
}

void CRelayClient::SendLoop(unsigned generation, Clock::time_point lastWrite)
{
    while (ConnectionIsCurrent(generation)) {
        const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(
            kKeepAliveAfter - (KeepAliveNow() - lastWrite));
        // The steady clock is waited on exactly, so an idle connection costs no
        // wake-ups; an injected clock is looked at again every second.
        const auto longest = options_.keepAliveClock ? kKeepAliveRecheck
                                                     : std::chrono::duration_cast<std::chrono::milliseconds>(kKeepAliveAfter);
        const auto pause = std::clamp<std::chrono::milliseconds>(untilDue, kMinimumSendPause, longest);
        WaitForMessageUntil(Clock::now() + pause, [&](bool queued) {
            return (queued && state_.load() == RelayState::GuestSession) || !ConnectionIsCurrent(generation);
        });
        if (!ConnectionIsCurrent(generation))
            break;
        // A write counts from the moment it began: the clock read after it
        // could already stand past the silence the next ping is due after.
        const Clock::time_point writeBegan = KeepAliveNow();
        if (SendOneQueued()) {
            lastWrite = writeBegan;
        } else if (writeBegan - lastWrite >= kKeepAliveAfter) {
            if (WriteRecordNow(std::string(RelayKeyword::Ping) + ",0", generation))
                lastWrite = writeBegan;
        }
    }
    if (generation_.load() == generation)
        ClearMessages();
}

void CRelayClient::FileLoop(unsigned generation)
{
    SendFilesWhile([&] { return ConnectionIsCurrent(generation); });
    if (generation_.load() == generation)
        ClearFiles();
}


bool CRelayClient::WriteRecordNow(std::string_view record, std::optional<unsigned> onlyFor)
{
    std::lock_guard lock(socketLock_);
    if (!connectionOpen_.load() || (onlyFor && generation_.load() != *onlyFor))
        return false;
    if (WriteRecord(relay_.load(), record, options_.sendLimitMs))
        return true;
    Diagnose("the relay does not take what is written to it");
    ShutdownConnection();
    return false;
}

// ---- Host slots -----------------------------------------------------------

SOCKET CRelayClient::LockSocket()
{
    socketLock_.lock();
    const SOCKET socket = relay_.load();
    if (state_.load() == RelayState::GuestSession && connectionOpen_.load() && IsValidSocket(socket))
        return socket;
    socketLock_.unlock();
    return INVALID_SOCKET;
}

void CRelayClient::UnlockSocket(SOCKET)
{
    socketLock_.unlock();
}

bool CRelayClient::HasSessionSocket() const
{
    return connectionOpen_.load();
}

bool CRelayClient::ReceiveMessage(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                                  std::vector<char>& payload, int limitMs)
{
    disconnected = false;
    payload.clear();
    const Deadline deadline = DeadlineAfter(limitMs);
    while (!guestFrameAnnounced_) {
        const int remaining = RemainingMs(deadline);
        if (remaining == 0)
            return false;
        std::string line;
        const auto result = lineReader_.Read(socket, line, remaining);
        if (result == RecordLineReader::Result::Incomplete)
            return false;
        if (result != RecordLineReader::Result::Line) {
            disconnected = true;
            return false;
        }
        const auto pieces = SplitRecord(line);
        if (pieces.empty())
            continue;
        if (pieces.front() == RelayKeyword::DisconnectGuest) {
            guestLeft = true;
            return false;
        }
        // The frame follows its record at once, by its own length.
        guestFrameAnnounced_ = pieces.front() == RelayKeyword::Relay;
    }
    switch (guestFrame_.ReadUntil(socket, disconnected, deadline)) {
    case FrameReader::Status::Complete:
        guestFrameAnnounced_ = false;
        type = guestFrame_.Type();
        payload = guestFrame_.TakePayload();
        return true;
    case FrameReader::Status::Incomplete:
        return false;  // continued by the next read
    case FrameReader::Status::Closed:
    case FrameReader::Status::Failed:
    case FrameReader::Status::BadLength:
        break;
    }
    // A frame that cannot be read whole leaves the stream out of step, so
    // the connection is done.
    guestFrameAnnounced_ = false;
    guestFrame_.Reset();
    disconnected = true;
    return false;
}

bool CRelayClient::SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text)
{
    std::lock_guard lock(socketLock_);
    if (SendRelayedFrame(socket, type, text, options_.sendLimitMs))
        return true;
    ShutdownConnection();
    return false;
}

bool CRelayClient::SendFileChunk(SOCKET socket, std::string_view binMessage, const char* bytes, std::size_t count)
{
    std::lock_guard lock(socketLock_);
    const Deadline deadline = DeadlineAfter(options_.sendLimitMs);
    const std::string record = RelayRecordLine(binMessage.size() + kFrameHeaderSize + count);
    bool disconnected = false;
    int error = 0;
    const long recordLength = static_cast<long>(record.size());
    const long chunkLength = static_cast<long>(count);
    if (SendAllBefore(socket, record.data(), recordLength, disconnected, error, deadline) == recordLength
        && SendFrameBefore(socket, kFrameTypeJson, binMessage, deadline)
        && SendAllBefore(socket, bytes, chunkLength, disconnected, error, deadline) == chunkLength)
        return true;
    ShutdownConnection();
    return false;
}

void CRelayClient::AwaitClose(SOCKET socket, bool& disconnected, bool& guestLeft, int ms)
{
    if (disconnected)
        return;
    // The guest may still send; its frames are read and dropped so that the
    // records after them stay in step.
    const Deadline deadline = DeadlineAfter(std::max(ms, 1));
    for (;;) {
        const int remaining = RemainingMs(deadline);
        if (remaining == 0)
            return;
        std::uint8_t type = 0;
        std::vector<char> payload;
        if (!ReceiveMessage(socket, disconnected, guestLeft, type, payload, remaining))
            return;
    }
}

void CRelayClient::SendFinalMessage(std::uint8_t type, std::string_view text)
{
    std::lock_guard lock(socketLock_);
    if (state_.load() != RelayState::GuestSession)
        return;
    SetClosing(true);
    ReplaceMessagesWith(type, text);
}

void CRelayClient::CloseSession()
{
    CloseSessionOf(SessionSerial());
}

void CRelayClient::CloseSessionOf(unsigned serial)
{
    bool banned = false;
    {
        // A guest is admitted under the socket lock, serial and all.
        std::lock_guard lock(socketLock_);
        if (state_.load() != RelayState::GuestSession || SessionSerial() != serial)
            return;
        // The session ends when the relay confirms with "disconnectguest".
        banned = WriteRecordNow(BanGuestRecord());
        if (banned)
            banDeadlineMs_ = SteadyMilliseconds() + kBanConfirmLimitMs;
    }
    if (!banned)
        DropConnection();
}

// ---- Stop -----------------------------------------------------------------

void CRelayClient::Stop()
{
    CDarIdadodHostHandler* handler = DetachHandler();
    {
        std::unique_lock lock(stopLock_);
        if (connectionThreadRunning_) {
            stopRequested_ = true;
            stopWake_.Raise();
            stopChanged_.notify_all();
            stopChanged_.wait_for(lock, kStopWait, [this] { return !connectionThreadRunning_; });
        }
    }
    ShutdownConnection();
    WakeQueueWaiters();
    threads_.WaitUntilIdle(kStopWait);
    AttachHandler(handler);
    ReportSessionEnded(handler);
    ReportHostDown(handler);
    if (threads_.Running() == 0)
        state_ = RelayState::Offline;
}

void CRelayClient::ReportSessionEnded(CDarIdadodHostHandler* handler)
{
    if (handler && sessionEndPending_.exchange(false))
        handler->OnSessionEnded(this);
}

void CRelayClient::ReportHostDown(CDarIdadodHostHandler* handler)
{
    if (handler && hostUp_.exchange(false))
        handler->OnHostDown(this);
}

}  // namespace DarIdadod::Controller
