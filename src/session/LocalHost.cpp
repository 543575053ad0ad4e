#include "session/LocalHost.h"

#include "platform/Diagnostics.h"
#include "session/DarIdadodHostHandler.h"

#include <algorithm>
#include <chrono>
#include <sys/socket.h>
#include <thread>

namespace DarIdadod::Controller {

using namespace Platform;

namespace {

constexpr std::uint16_t kDefaultPort = 16000;
// Room for a burst of phones between two turns of the accept loop; a smaller
// queue makes the system drop connection attempts into slow retries.
constexpr int kListenBacklog = 64;
constexpr auto kStopWait = std::chrono::milliseconds(1000);

// After "No More Connect" the phone gets about a second to close, and one
// that keeps sending is read for at most about three.
constexpr int kAwaitClosePasses = 3;
constexpr int kAwaitCloseBudgetMs = 1000;
constexpr long kAwaitCloseFirstRequest = 256;

PendingConnections::Limits PendingLimits(const LocalHostLimits& limits)
{
    PendingConnections::Limits pending;
    pending.perAddress = limits.pendingPerAddress;
    pending.total = limits.pendingTotal;
    pending.firstMessageMs = limits.firstMessageMs;
    return pending;
}

}  // namespace

CLocalHost::CLocalHost(CDarIdadodHostHandler* handler, LocalHostLimits limits)
    : CDarIdadodHost(handler),
      limits_(limits),
      pending_(PendingLimits(limits), [this](UniqueSocket connection, std::uint8_t type, const std::string& text) {
          OnFirstMessage(std::move(connection), type, text);
      })
{
}

CLocalHost::~CLocalHost()
{
    Stop();
    // Stop waits a bounded time; the host must still outlive every thread.
    {
        std::lock_guard lock(handleLock_);
        ShutdownSocket(loggingIn_.load());
        ShutdownSocket(session_.load());
        for (const SOCKET socket : turningAway_)
            ShutdownSocket(socket);
    }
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
    if (!pending_.Start())
        return EAGAIN;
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
        pending_.Stop();
        return EAGAIN;
    }
    return 0;
}

// ---- Login and session ----------------------------------------------------

void CLocalHost::RunLogin(SOCKET connection, std::uint8_t type, const std::string& text)
{
    {
        // A frame left half read by an earlier login never continues here.
        std::lock_guard lock(loginReaderLock_);
        loginReader_.Reset();
        loginReaderSocket_ = connection;
    }
    bool disconnected = false;
    bool guestLeft = false;
    CDarIdadodHostHandler* handler = Handler();
    const bool admitted = handler && handler->OnConnect(connection, type, text, disconnected, guestLeft, this);
    if (admitted && BeginSession(connection))
        return;
    {
        // A refused login leaves the handler idle before it returns: the
        // next login may already be the one the slot holds.
        std::lock_guard lock(handleLock_);
        ReleaseSlot(loggingIn_, connection);
    }
    CloseAfterFailure(connection, disconnected);
}

bool CLocalHost::BeginSession(SOCKET connection)
{
    // Messages of a previous session never reach the new phone.
    SetClosing(true);
    OpenQueueForSession();
    ClearFiles();
    SetClosing(false);

    unsigned generation;
    {
        std::lock_guard socketLock(socketLock_);
        std::lock_guard handleLock(handleLock_);
        // Stop detaches the handler before it shuts the handles down: either
        // it sees this session socket, or the session never begins.
        if (!Handler())
            return false;
        ReleaseSlot(loggingIn_, connection);
        generation = BeginSessionSerial();
        session_ = connection;
        sessionEndPending_ = true;
    }
    DiagnosticLine("session", "phone admitted on the LAN host");
    threads_.Spawn([this, connection] { ReceiveLoop(connection); });
    threads_.Spawn([this, generation] { SendLoop(generation); });
    threads_.Spawn([this, generation] { FileLoop(generation); });
    return true;
}

void CLocalHost::ReceiveLoop(SOCKET socket)
{
    if (auto* handler = Handler())
        handler->OnSessionStarted(this);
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
    EndSession(socket);
}

void CLocalHost::EndSession(SOCKET socket)
{
    // A writer blocked on a phone that stopped reading lets go at once.
    ShutdownSocket(socket);
    {
        std::lock_guard socketLock(socketLock_);
        std::lock_guard handleLock(handleLock_);
        // Once the end was reported, the next phone may have been admitted:
        // its socket and identity stay.
        if (ReleaseSlot(session_, socket)) {
            SetSessionInfo({});
            SetClosing(false);
        }
        CloseSocket(socket);
    }
    WakeQueueWaiters();
}

bool CLocalHost::ReleaseSlot(std::atomic<SOCKET>& slot, SOCKET own)
{
    return slot.compare_exchange_strong(own, INVALID_SOCKET);
}

bool CLocalHost::SessionIsCurrent(unsigned generation) const
{
    return IsValidSocket(session_.load()) && SessionSerial() == generation;
}

void CLocalHost::SendLoop(unsigned generation)
{
    for (;;) {
        WaitForMessage([&] { return !SessionIsCurrent(generation); });
        if (!SessionIsCurrent(generation))
            break;
        SendOneQueued();
    }
    if (SessionSerial() == generation)
        ClearMessages();
}

void CLocalHost::FileLoop(unsigned generation)
{
    SendFilesWhile([&] { return SessionIsCurrent(generation); });
    if (SessionSerial() == generation)
        ClearFiles();
}

// ---- Host slots -----------------------------------------------------------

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
    if (limitMs <= 0)
        return ReceiveFrame(socket, disconnected, type, payload, 0);
    // The login polls with short limits; a phone whose frame straddles two
    // polls (a header written apart from its payload) is read on.
    std::lock_guard lock(loginReaderLock_);
    if (loginReaderSocket_ != socket) {
        loginReader_.Reset();
        loginReaderSocket_ = socket;
    }
    payload.clear();
    switch (loginReader_.ReadUntil(socket, disconnected, DeadlineAfter(limitMs))) {
    case FrameReader::Status::Complete:
        type = loginReader_.Type();
        payload = loginReader_.TakePayload();
        return true;
    case FrameReader::Status::Incomplete:
        return false;
    case FrameReader::Status::Closed:
    case FrameReader::Status::Failed:
    case FrameReader::Status::BadLength:
        loginReader_.Reset();
        return false;
    }
    return false;
}

bool CLocalHost::SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text)
{
    if (SendFrame(socket, type, text, limits_.sendMs))
        return true;
    // A phone that does not take a frame in time, or a frame written only in
    // part, leaves nothing to continue: the connection ends.
    ShutdownSocket(socket);
    return false;
}

bool CLocalHost::SendFileChunk(SOCKET socket, std::string_view binMessage, const char* bytes, std::size_t count)
{
    const Deadline deadline = DeadlineAfter(limits_.sendMs);
    bool disconnected = false;
    int error = 0;
    const long length = static_cast<long>(count);
    if (SendFrameBefore(socket, kFrameTypeJson, binMessage, deadline)
        && SendAllBefore(socket, bytes, length, disconnected, error, deadline) == length)
        return true;
    ShutdownSocket(socket);
    return false;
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
    CloseSessionOf(SessionSerial());
}

void CLocalHost::CloseSessionOf(unsigned generation)
{
    {
        // Not under the socket lock: a writer blocked on a phone that does
        // not read holds it, and the shutdown is what frees it at once. The
        // receive thread notices too and closes the handle itself. A session
        // begins under this lock too, so the serial read here is the socket's.
        std::lock_guard lock(handleLock_);
        if (!SessionIsCurrent(generation))
            return;
        ShutdownSocket(session_.load());
    }
    {
        std::lock_guard lock(socketLock_);
        if (SessionIsCurrent(generation)) {
            SetSessionInfo({});
            SetClosing(false);
        }
    }
    WakeQueueWaiters();
}

void CLocalHost::ShutdownLogin()
{
    std::lock_guard lock(handleLock_);
    ShutdownSocket(loggingIn_.load());
}

void CLocalHost::Stop()
{
    CDarIdadodHostHandler* handler = DetachHandler();
    pending_.Stop();
    bool closedListening = false;
    bool closedSession = false;
    {
        std::lock_guard lock(handleLock_);
        if ((closedListening = IsValidSocket(listening_.load())))
            ShutdownSocket(listening_.load());
        if ((closedSession = IsValidSocket(session_.load())))
            ShutdownSocket(session_.load());
        for (const SOCKET socket : turningAway_)
            ShutdownSocket(socket);
    }
    WakeQueueWaiters();
    // A login gets its time to tell the phone that the service stops; one
    // that still writes after it is cut off.
    if (!threads_.WaitUntilIdle(kStopWait)) {
        ShutdownLogin();
        threads_.WaitUntilIdle(kStopWait);
    }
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
