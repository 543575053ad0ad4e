#include "session/LocalHost.h"

#include "platform/Diagnostics.h"
#include "session/DarIdadodHostHandler.h"
#include "session/Frame.h"

#include <chrono>
#include <sys/socket.h>

namespace DarIdadod::Controller {

using namespace Platform;

namespace {

constexpr std::uint16_t kDefaultPort = 16000;
// Room for a burst of phones while the accept thread turns one away; a
// smaller queue makes the system drop connection attempts into slow retries.
constexpr int kListenBacklog = 64;
constexpr auto kStopWait = std::chrono::milliseconds(1000);

// A phone that vanishes from the network without closing is noticed after
// about 60 s of silence plus a few unanswered probes.
constexpr int kKeepAliveIdleSeconds = 60;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 3;

// After "No More Connect" the phone gets about a second to close, and one
// that keeps sending is read for at most about three.
constexpr int kAwaitClosePasses = 3;
constexpr int kAwaitCloseBudgetMs = 1000;
constexpr long kAwaitCloseFirstRequest = 256;

void CloseAfterFailure(SOCKET socket, bool disconnected)
{
    if (disconnected)
        CloseSocket(socket);
    else
        HardClose(socket);
}

}  // namespace

CLocalHost::CLocalHost(CDarIdadodHostHandler* handler) : CDarIdadodHost(handler) {}

CLocalHost::~CLocalHost()
{
    Stop();
    // Stop waits a bounded time; the host must still outlive every thread.
    ShutdownSocket(loggingIn_.load());
    threads_.JoinAll();
}

int CLocalHost::Start(std::uint16_t port)
{
    if (port < 1025 || port > 39999)
        port = kDefaultPort;
    port = FindFreePort(port);

    UniqueSocket probe(CreateTcpSocket());
    if (!probe.IsValid())
        return LastSocketError();
    probe.Reset();

    port_ = port;
    UniqueSocket listening(CreateTcpSocket());
    // A socket that failed to bind or listen makes the first accept fail, and
    // the accept thread ends at once with OnHostDown.
    if (listening.IsValid() && BindExclusive(listening.Get(), port))
        ::listen(listening.Get(), kListenBacklog);
    const SOCKET socket = listening.Release();
    listening_ = socket;
    if (!threads_.Spawn([this, socket] { AcceptLoop(socket); })) {
        listening_ = INVALID_SOCKET;
        CloseSocket(socket);
        return EAGAIN;
    }
    return 0;
}

void CLocalHost::AcceptLoop(SOCKET listening)
{
    if (auto* handler = Handler()) {
        hostUp_ = true;
        handler->OnHostUp(this);
    }
    for (;;) {
        const SOCKET connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (!IsValidSocket(connection))
            break;
        DisableNagle(connection);
        AdmitOrTurnAway(connection);
    }
    {
        // Stop may be shutting the socket down; close it only once it let go.
        std::lock_guard lock(socketLock_);
        listening_ = INVALID_SOCKET;
        CloseSocket(listening);
    }
    ReportHostDown(Handler());
}

void CLocalHost::AdmitOrTurnAway(SOCKET connection)
{
    CDarIdadodHostHandler* handler = Handler();
    if (!handler) {
        HardClose(connection);
        return;
    }
    if (handler->TryBeginLogin(this)) {
        loggingIn_ = connection;
        if (!threads_.Spawn([this, connection] { RunLogin(connection); })) {
            loggingIn_ = INVALID_SOCKET;
            handler->AbandonLogin(this);
            HardClose(connection);
        }
        return;
    }
    bool disconnected = false;
    bool guestLeft = false;
    handler->OnBusy(connection, disconnected, guestLeft, this);
    CloseAfterFailure(connection, disconnected);
}

void CLocalHost::RunLogin(SOCKET connection)
{
    bool disconnected = false;
    bool guestLeft = false;
    CDarIdadodHostHandler* handler = Handler();
    const bool admitted = handler && handler->OnConnect(connection, disconnected, guestLeft, this);
    loggingIn_ = INVALID_SOCKET;
    if (admitted && Handler())
        BeginSession(connection);
    else
        CloseAfterFailure(connection, disconnected);
}

void CLocalHost::BeginSession(SOCKET connection)
{
    // Messages of a previous session never reach the new phone.
    SetClosing(true);
    ClearMessages();
    ClearFiles();
    SetClosing(false);

    EnableKeepAlive(connection, kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds, kKeepAliveProbes);
    unsigned generation;
    {
        std::lock_guard lock(socketLock_);
        generation = ++generation_;
        session_ = connection;
        sessionEndPending_ = true;
    }
    DiagnosticLine("session", "phone admitted on the LAN host");
    threads_.Spawn([this] { ReceiveLoop(); });
    threads_.Spawn([this, generation] { SendLoop(generation); });
    threads_.Spawn([this, generation] { FileLoop(generation); });
}

void CLocalHost::ReceiveLoop()
{
    if (auto* handler = Handler())
        handler->OnSessionStarted(this);
    const SOCKET socket = session_.load();
    for (;;) {
        bool disconnected = false;
        bool guestLeft = false;
        std::uint8_t type = 0;
        std::vector<char> payload;
        if (!ReceiveMessage(socket, disconnected, guestLeft, type, payload, 0))
            break;
        if (auto* handler = Handler())
            handler->OnMessage(type, PayloadText(payload), this);
    }
    ReportSessionEnded(Handler());
    EndSession();
}

void CLocalHost::EndSession()
{
    {
        std::lock_guard lock(socketLock_);
        CloseSocket(session_.exchange(INVALID_SOCKET));
        SetSessionInfo({});
        SetClosing(false);
    }
    WakeQueueWaiters();
}

bool CLocalHost::SessionIsCurrent(unsigned generation) const
{
    return IsValidSocket(session_.load()) && generation_.load() == generation;
}

void CLocalHost::SendLoop(unsigned generation)
{
    for (;;) {
        WaitForMessage([&] { return !SessionIsCurrent(generation); });
        if (!SessionIsCurrent(generation))
            break;
        SendOneQueued();
    }
    if (generation_.load() == generation)
        ClearMessages();
}

void CLocalHost::FileLoop(unsigned generation)
{
    SendFilesWhile([&] { return SessionIsCurrent(generation); });
    if (generation_.load() == generation)
        ClearFiles();
}


SOCKET CLocalHost::LockSocket()
{
    socketLock_.lock();
    const SOCKET socket = session_.load();
    if (!IsValidSocket(socket))
        socketLock_.unlock();
    return socket;
}

void CLocalHost::UnlockSocket(SOCKET)
{
    socketLock_.unlock();
}

bool CLocalHost::HasSessionSocket() const
{
    return IsValidSocket(session_.load());
}

bool CLocalHost::ReceiveMessage(SOCKET socket, bool& disconnected, bool&, std::uint8_t& type,
                                std::vector<char>& payload, int limitMs)
{
    return ReceiveFrame(socket, disconnected, type, payload, limitMs);
}

bool CLocalHost::SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text)
{
    return SendFrame(socket, type, text);
}

bool CLocalHost::SendFileChunk(SOCKET socket, std::string_view binMessage, const char* bytes, std::size_t count)
{
    bool disconnected = false;
    int error = 0;
    const long length = static_cast<long>(count);
    return SendFrame(socket, kFrameTypeJson, binMessage)
        && SendAll(socket, bytes, length, disconnected, error) == length;
}

void CLocalHost::AwaitClose(SOCKET socket, bool& disconnected, bool&, int)
{
    if (disconnected)
        return;
    long request = kAwaitCloseFirstRequest;
    char discard[kAwaitCloseFirstRequest];
    for (int pass = 0; pass < kAwaitClosePasses && !disconnected; ++pass) {
        disconnected = false;
        if (request == 0) {
            // The previous pass heard nothing: count the silence as the close.
            disconnected = true;
            break;
        }
        long length = request;
        ReceiveWithTimeout(socket, discard, length, disconnected, kAwaitCloseBudgetMs);
        if (length >= 0 && length < request)
            request = length;  // the budget ran out after `length` bytes
    }
}

void CLocalHost::SendFinalMessage(std::uint8_t type, std::string_view text)
{
    SendFinalMessages(type, {std::string(text)});
}

void CLocalHost::CloseSession()
{
    {
        std::lock_guard lock(socketLock_);
        if (!IsValidSocket(session_.load()))
            return;
        // The receive thread notices at once and closes the handle itself.
        ShutdownSocket(session_.load());
        SetSessionInfo({});
        SetClosing(false);
    }
    WakeQueueWaiters();
}

void CLocalHost::Stop()
{
    CDarIdadodHostHandler* handler = DetachHandler();
    bool closedListening = false;
    bool closedSession = false;
    {
        std::lock_guard lock(socketLock_);
        if ((closedListening = IsValidSocket(listening_.load())))
            ShutdownSocket(listening_.load());
        if ((closedSession = IsValidSocket(session_.load())))
            ShutdownSocket(session_.load());
    }
    WakeQueueWaiters();
    threads_.WaitUntilIdle(kStopWait);
    AttachHandler(handler);
    if (closedSession)
        ReportSessionEnded(handler);
    if (closedListening)
        ReportHostDown(handler);
}

void CLocalHost::ReportSessionEnded(CDarIdadodHostHandler* handler)
{
    if (handler && sessionEndPending_.exchange(false))
        handler->OnSessionEnded(this);
}

void CLocalHost::ReportHostDown(CDarIdadodHostHandler* handler)
{
    if (handler && hostUp_.exchange(false))
        handler->OnHostDown(this);
}

}  // namespace DarIdadod::Controller
