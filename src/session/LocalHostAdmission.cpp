// The LAN host's front door: the accept loop, the connections that wait for
// their first message, and the phones turned away while another one is
// logging in or connected. Nothing here waits for a peer.

#include "session/LocalHost.h"

#include "session/DarIdadodHostHandler.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace DarIdadod::Controller {

using namespace Platform;

namespace {

// After a passing accept failure (descriptors or memory short for a moment).
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(10);

// A peer that vanishes from the network without closing is noticed after
// about 60 s of silence plus a few unanswered probes, from its acceptance on.
constexpr int kKeepAliveIdleSeconds = 60;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 3;

}  // namespace

void CLocalHost::AcceptLoop(SOCKET listening)
{
    if (auto* handler = Handler()) {
        hostUp_ = true;
        handler->OnHostUp(this);
    }
    for (;;) {
        std::uint32_t peerAddress = 0;
        UniqueSocket connection(AcceptConnection(listening, peerAddress));
        if (!connection.IsValid()) {
            // Stop shuts the socket down, which no retry survives.
            if (!IsTransientAcceptError(LastSocketError()))
                break;
            std::this_thread::sleep_for(kAcceptRetryPause);
            continue;
        }
        DisableNagle(connection.Get());
        EnableKeepAlive(connection.Get(), kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds, kKeepAliveProbes);
        Welcome(std::move(connection), peerAddress);
    }
    {
        // Stop may be shutting the socket down; close it only once it let go.
        std::lock_guard lock(handleLock_);
        ReleaseSlot(listening_, listening);
        CloseSocket(listening);
    }
    ReportHostDown(Handler());
}

void CLocalHost::Welcome(UniqueSocket connection, std::uint32_t peerAddress)
{
    CDarIdadodHostHandler* handler = Handler();
    if (!handler) {
        HardClose(connection.Release());
        return;
    }
    // A phone arriving while another logs in or is connected learns it at
    // once; any other waits for its first message without holding the login.
    if (!handler->IsIdle())
        TurnAway(std::move(connection));
    else
        pending_.Add(std::move(connection), peerAddress);
}

void CLocalHost::OnFirstMessage(UniqueSocket connection, std::uint8_t type, const std::string& text)
{
    CDarIdadodHostHandler* handler = Handler();
    if (!handler) {
        HardClose(connection.Release());
        return;
    }
    if (!handler->TryBeginLogin(this)) {
        TurnAway(std::move(connection));
        return;
    }
    const SOCKET socket = connection.Release();
    {
        std::lock_guard lock(handleLock_);
        loggingIn_ = socket;
    }
    if (!threads_.Spawn([this, socket, type, text] { RunLogin(socket, type, text); })) {
        {
            std::lock_guard lock(handleLock_);
            ReleaseSlot(loggingIn_, socket);
        }
        handler->AbandonLogin(this);
        HardClose(socket);
    }
}

void CLocalHost::TurnAway(UniqueSocket connection)
{
    const SOCKET socket = connection.Get();
    bool served = false;
    {
        std::lock_guard lock(handleLock_);
        if (static_cast<int>(turningAway_.size()) < limits_.turnAwaysAtOnce) {
            turningAway_.push_back(socket);
            served = true;
        }
    }
    // Beyond the bound a newcomer is closed without a word: the reply and the
    // wait for its close cost a thread each.
    if (served && threads_.Spawn([this, socket] { ServeTurnAway(socket); })) {
        connection.Release();
        return;
    }
    if (served) {
        std::lock_guard lock(handleLock_);
        std::erase(turningAway_, socket);
    }
    HardClose(connection.Release());
}

void CLocalHost::ServeTurnAway(SOCKET connection)
{
    bool disconnected = false;
    bool guestLeft = false;
    if (auto* handler = Handler())
        handler->OnBusy(connection, disconnected, guestLeft, this);
    {
        std::lock_guard lock(handleLock_);
        std::erase(turningAway_, connection);
    }
    CloseAfterFailure(connection, disconnected);
}

}  // namespace DarIdadod::Controller
