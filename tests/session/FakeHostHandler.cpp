#include "FakeHostHandler.h"

#include "session/RemoteMessage.h"
#include "support/Waiting.h"

#include <sys/socket.h>

namespace DarIdadod::Test {

using namespace Controller;

// OnConnect admits only a "login" command that carries a udid; the name field is optional there.
std::string LoginMessage(const std::string& udid)
{
    RemoteMessage login;
    login.SetCommand("login");
    login.SetField("udid", udid);
    login.SetField("name", "phone " + udid);
    return login.Serialize();
}

std::string NoMoreConnectReply()
{
    RemoteMessage reply;
    reply.SetCommand("login");
    reply.SetResultCode(kLoginNoMoreConnect);
    reply.SetField("resultmsg", LoginResultMessage(kLoginNoMoreConnect));
    reply.SetField("protocolver", "1.6");
    return reply.Serialize();
}

namespace {

bool HasKeepAlive(SOCKET socket)
{
    int on = 0;
    socklen_t length = sizeof on;
    return ::getsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, &length) == 0 && on != 0;
}

// Writes replies for as long as the phone takes them.
void Flood(SOCKET socket, CDarIdadodHost* host)
{
    // Padding each reply with 4096 spaces fills the phone's socket buffers in few writes, and the
    // loop runs until SendMessageNow returns false.
    const std::string reply = NoMoreConnectReply() + std::string(4096, ' ');
    while (host->SendMessageNow(socket, 1, reply)) {
    }
}

}  // namespace

bool FakeHostHandler::IsIdle()
{
    std::lock_guard lock(stateLock_);
    return state_ == State::Idle;
}

bool FakeHostHandler::TryBeginLogin(CDarIdadodHost*)
{
    std::lock_guard lock(stateLock_);
    if (state_ != State::Idle)
        return false;
    state_ = State::LoggingIn;
    return true;
}

void FakeHostHandler::AbandonLogin(CDarIdadodHost*)
{
    std::lock_guard lock(stateLock_);
    state_ = State::Idle;
}

bool FakeHostHandler::OnConnect(SOCKET socket, std::uint8_t type, const std::string& text, bool&, bool&,
                                CDarIdadodHost* host)
{
    ++logins;
    if (!HasKeepAlive(socket))
        ++withoutKeepAlive;
    const int concurrent = ++concurrentLogins;
    // Raises mostConcurrentLogins to concurrent if it is lower; a failed exchange reloads most, so
    // the loop retries against the newer value. Example: most 1 and concurrent 2 stores 2; most 3
    // and concurrent 2 stops at once.
    for (int most = mostConcurrentLogins; concurrent > most && !mostConcurrentLogins.compare_exchange_weak(most, concurrent);)
        ;
    RemoteMessage login;
    bool admitted = type == 1 && login.Parse(text) && login.Command() == "login" && login.GetField("udid");
    if (admitted && *login.GetField("udid") == kFloodUdid) {
        Flood(socket, host);
        ++floodLoginsEnded;
        admitted = false;
    }
    const bool slowRefusal = admitted && *login.GetField("udid") == kSlowRefusalUdid;
    admitted = admitted && !slowRefusal;
    if (admitted)
        host->SetSessionInfo({*login.GetField("udid"), login.GetField("name").value_or(""), "android", "1.6"});
    --concurrentLogins;
    {
        std::lock_guard lock(stateLock_);
        state_ = admitted ? State::Connected : State::Idle;
    }
    // This runs after state_ is Idle, so the host may begin another login meanwhile; this call
    // waits until that login's OnConnect has raised logins.
    if (slowRefusal) {
        const int loginsBefore = logins;
        WaitUntil([&] { return logins > loginsBefore; });
    }
    return admitted;
}

void FakeHostHandler::OnBusy(SOCKET socket, bool& disconnected, bool& guestLeft, CDarIdadodHost* host)
{
    ++busyAnswers;
    if (!HasKeepAlive(socket))
        ++withoutKeepAlive;
    host->SendMessageNow(socket, 1, NoMoreConnectReply());
    host->AwaitClose(socket, disconnected, guestLeft, 1000);
}

void FakeHostHandler::OnSessionStarted(CDarIdadodHost*)
{
    ++sessionsStarted;
    std::lock_guard lock(stateLock_);
    ++started_;
    sessionStarted_.notify_all();
}

void FakeHostHandler::OnSessionEnded(CDarIdadodHost*)
{
    ++sessionsEnded;
    std::unique_lock lock(stateLock_);
    // Idle is set before the hold, so the host can admit the next phone while this call is still
    // blocked. wait_for releases stateLock_ while waiting, so OnSessionStarted can raise started_.
    // It gives up after kEventLimit, and sessionEndsReturned rises either way.
    state_ = State::Idle;
    if (holdSessionEnd) {
        const int startedBefore = started_;
        sessionStarted_.wait_for(lock, kEventLimit, [&] { return started_ > startedBefore; });
    }
    ++sessionEndsReturned;
}

void FakeHostHandler::OnMessage(std::uint8_t, const std::string& payload, CDarIdadodHost*)
{
    std::lock_guard lock(messagesLock_);
    messages_.push_back(payload);
}

void FakeHostHandler::OnHostUp(CDarIdadodHost*)
{
    ++hostUps;
}

void FakeHostHandler::OnHostDown(CDarIdadodHost*)
{
    ++hostDowns;
}

std::vector<std::string> FakeHostHandler::Messages() const
{
    std::lock_guard lock(messagesLock_);
    return messages_;
}

}  // namespace DarIdadod::Test
