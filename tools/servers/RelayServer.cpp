/*
 * Runs a single-threaded epoll loop that pairs a host (PC) connection with one guest (phone)
 * connection and passes bytes between them. Each connection starts Pending and must name itself in
 * its first record: a host login, a guest login with a signed ticket, or a signed host query.
 * After that, records are comma-separated lines, and a "relay" record announces a byte count that
 * is copied raw into the peer's output queue. Output waits in each connection's out buffer; when
 * one side's backlog passes kPauseAbove, its peer stops being read until the backlog drains below
 * kResumeBelow. Close does not free a connection at once: it moves it to closed_, which is emptied
 * only after a whole batch of events, so pointers held in that batch stay valid.
 */
#include "RelayServer.h"

#include "GuestTicket.h"
#include "discovery/RelayRecord.h"
#include "session/Frame.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Servers {

using Clock = std::chrono::steady_clock;
using Controller::kMaxRecordLineLength;
namespace Keyword = Controller::RelayKeyword;

namespace {

// The most a "relay" record may announce: the largest frame plus a file chunk.
constexpr std::size_t kMaxRelayedBytes = Controller::kMaxFrameLength + Controller::kFrameHeaderSize + 65536;

// A peer that reads slower than the other side writes: stop reading from the
// writer above the high mark, start again below the low one.
constexpr std::size_t kPauseAbove = 4 * 1024 * 1024;
constexpr std::size_t kResumeBelow = 1024 * 1024;

constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr int kMaxEvents = 256;
constexpr int kSweepIntervalMs = 1000;

enum class Role { Pending, Host, Guest };

std::string Record(std::string_view keyword, std::string_view value)
{
    // Builds "<keyword>,0,<value>"; QueueLine adds the newline.
    return std::string(keyword) + ",0," + std::string(value);
}

}  // namespace

struct RelayConnection {
    int fd = -1;
    Role role = Role::Pending;
    bool dead = false;
    // Set when the last queued reply should go out before closing; lines read after that are
    // ignored.
    bool closeAfterFlush = false;
    // Set while the peer's unsent backlog is too large; EPOLLIN is then left out of the registered
    // interest.
    bool readPaused = false;
    // This is the epoll mask last registered, so UpdateInterest calls epoll_ctl only when the mask
    // changes.
    std::uint32_t interest = 0;
    std::string udid;                  // a host's own, a guest's host's
    RelayConnection* peer = nullptr;   // host <-> guest
    std::string line;                  // the record being read
    std::size_t forwardLeft = 0;       // bytes of the current "relay" record still to pass
    bool forwardToPeer = false;        // false: those bytes are dropped
    std::string out;                   // bytes for this connection not yet written
    // Bytes at the front of out that were already sent; Flush erases them lazily.
    std::size_t outOffset = 0;
    Clock::time_point connectedAt;
    // Updated on each successful read; Sweep closes connections silent longer than idleLimit.
    Clock::time_point lastHeard;

    std::size_t Pending() const { return out.size() - outOffset; }
};

RelayServer::RelayServer(RelayServerOptions options) : options_(std::move(options)) {}

RelayServer::~RelayServer()
{
    for (auto& [fd, connection] : connections_)
        ::close(fd);
    for (const int fd : {listening_, epoll_, wake_})
        if (fd >= 0)
            ::close(fd);
}

bool RelayServer::Listen()
{
    listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (listening_ < 0 || epoll_ < 0 || wake_ < 0)
        return false;
    const int on = 1;
    ::setsockopt(listening_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // With port 0 the kernel picks a port, and getsockname below reads it back into port_.
    address.sin_port = htons(options_.port);
    if (::inet_pton(AF_INET, options_.bindAddress.c_str(), &address.sin_addr) != 1) {
        errno = EINVAL;
        return false;
    }
    socklen_t length = sizeof address;
    if (::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listening_, SOMAXCONN) != 0
        || ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    // The listening socket is tagged with a null pointer and the eventfd with &wake_, so Run can
    // tell both apart from connection pointers.
    epoll_event listen{EPOLLIN, {.ptr = nullptr}};
    epoll_event wake{EPOLLIN, {.ptr = &wake_}};
    return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listening_, &listen) == 0
        && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake) == 0;
}

void RelayServer::Stop()
{
    const std::uint64_t one = 1;
    // Any write makes the eventfd readable, which ends Run at its next wakeup.
    [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
}

void RelayServer::Run()
{
    epoll_event events[kMaxEvents];
    auto nextSweep = Clock::now() + std::chrono::milliseconds(kSweepIntervalMs);
    for (;;) {
        // The timeout lets Sweep run even when no socket is active.
        const int ready = ::epoll_wait(epoll_, events, kMaxEvents, kSweepIntervalMs);
        if (ready < 0 && errno != EINTR)
            return;
        for (int i = 0; i < ready; ++i) {
            void* tag = events[i].data.ptr;
            if (tag == &wake_)
                return;
            if (!tag) {
                AcceptAll();
                continue;
            }
            auto& connection = *static_cast<RelayConnection*>(tag);
            // A connection closed earlier in this batch is still allocated in closed_, so its dead
            // flag can be read here.
            if (connection.dead)
                continue;
            if (events[i].events & EPOLLOUT)
                Flush(connection);
            // Flush can close the connection, so dead is checked again. EPOLLHUP and EPOLLERR go
            // through recv too, which reports the end or the error and leads to Close.
            if (!connection.dead && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                OnReadable(connection);
        }
        // Closed connections are freed only here, once no event of this batch can still point to
        // them.
        closed_.clear();
        if (Clock::now() >= nextSweep) {
            Sweep();
            closed_.clear();
            nextSweep = Clock::now() + std::chrono::milliseconds(kSweepIntervalMs);
        }
    }
}

void RelayServer::AcceptAll()
{
    for (;;) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;  // drained, or out of descriptors until some close
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        auto connection = std::make_unique<RelayConnection>();
        connection->fd = fd;
        connection->connectedAt = connection->lastHeard = Clock::now();
        connection->interest = EPOLLIN;
        epoll_event event{EPOLLIN, {.ptr = connection.get()}};
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        connections_.emplace(fd, std::move(connection));
        ++connectionCount_;
    }
}

void RelayServer::OnReadable(RelayConnection& connection)
{
    char buffer[kReadBuffer];
    // A bounded number of reads per round keeps one busy pair from starving
    // every other connection.
    for (int round = 0; round < 4 && !connection.dead && !connection.readPaused; ++round) {
        const ssize_t received = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (received == 0) {
            Close(connection);
            return;
        }
        if (received < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                Close(connection);
            return;
        }
        connection.lastHeard = Clock::now();
        Consume(connection, buffer, static_cast<std::size_t>(received));
        // A short read means the socket is drained for now, so reading waits for the next epoll
        // report.
        if (static_cast<std::size_t>(received) < sizeof buffer)
            return;
    }
}

void RelayServer::Consume(RelayConnection& connection, const char* bytes, std::size_t count)
{
    std::size_t at = 0;
    while (at < count && !connection.dead) {
        if (connection.forwardLeft > 0) {
            // Announced bytes pass through without any newline search, so a payload may contain
            // any byte. With no peer they are dropped but still counted, which keeps the stream
            // aligned on the next record.
            const std::size_t take = std::min(connection.forwardLeft, count - at);
            if (connection.forwardToPeer && connection.peer)
                Queue(*connection.peer, bytes + at, take);
            connection.forwardLeft -= take;
            at += take;
            continue;
        }
        const void* found = std::memchr(bytes + at, '\n', count - at);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes) : count;
        connection.line.append(bytes + at, end - at);
        // The limit is checked on the partial line as well, so a sender that never writes a
        // newline is cut off once it passes kMaxRecordLineLength.
        if (connection.line.size() > kMaxRecordLineLength) {
            Close(connection);
            return;
        }
        at = end;
        // After a complete line, the following bytes may be a relay payload; the forwardLeft
        // branch takes them before any line is read again.
        if (found) {
            ++at;
            const std::string line = std::move(connection.line);
            connection.line.clear();
            HandleLine(connection, line);
        }
    }
}

void RelayServer::HandleLine(RelayConnection& connection, const std::string& line)
{
    const auto pieces = Controller::SplitRecord(line);
    if (pieces.empty())
        return;
    if (connection.closeAfterFlush)
        return;  // said its last word
    if (connection.role == Role::Pending) {
        HandlePendingLine(connection, pieces);
        return;
    }
    if (pieces[0] == Keyword::Relay)
        BeginForwarding(connection, pieces);
    else if (pieces[0] == Keyword::BanGuest && connection.role == Role::Host)
        BanGuest(connection);
    // "ping" and anything unknown only count as signs of life.
}

void RelayServer::HandlePendingLine(RelayConnection& connection, const std::vector<std::string>& pieces)
{
    // The first record must name the connection; anything else, including a login with fewer than
    // three fields, closes it at once.
    if (pieces[0] == Keyword::LoginHost && pieces.size() >= 3)
        LogInHost(connection, pieces[2]);
    else if (pieces[0] == Controller::GuestKeyword::LoginGuest && pieces.size() >= 3)
        LogInGuest(connection, pieces[2]);
    else if (pieces[0] == Controller::GuestKeyword::FindHost)
        AnswerHostQuery(connection, pieces);
    else
        Close(connection);
}

void RelayServer::LogInHost(RelayConnection& connection, const std::string& udid)
{
    if (!IsAcceptableUdid(udid)) {
        QueueLine(connection, Record(Keyword::LoginHost, "1"));
        CloseAfterFlush(connection);
        return;
    }
    // A PC that logs in again (its old connection may be half dead) replaces
    // the old connection.
    if (const auto old = hosts_.find(udid); old != hosts_.end())
        Close(*old->second);
    connection.role = Role::Host;
    connection.udid = udid;
    hosts_[udid] = &connection;
    ++hostCount_;
    QueueLine(connection, Record(Keyword::LoginHost, "0"));
}

void RelayServer::LogInGuest(RelayConnection& connection, const std::string& ticket)
{
    // Each refusal sends its result code as the record's value and closes the connection once that
    // is written.
    const auto refuse = [&](Controller::GuestLoginResult result) {
        QueueLine(connection, Record(Controller::GuestKeyword::LoginGuest, std::to_string(static_cast<int>(result))));
        CloseAfterFlush(connection);
    };
    const auto udid = VerifyGuestTicket(options_.secret, ticket, UnixSeconds());
    if (!udid)
        return refuse(Controller::GuestLoginResult::BadTicket);
    const auto host = hosts_.find(*udid);
    if (host == hosts_.end())
        return refuse(Controller::GuestLoginResult::HostOffline);
    // A host serves one guest at a time; a second guest gets HostBusy until the first one leaves.
    if (host->second->peer)
        return refuse(Controller::GuestLoginResult::HostBusy);
    connection.role = Role::Guest;
    connection.udid = *udid;
    connection.peer = host->second;
    host->second->peer = &connection;
    QueueLine(connection, Record(Controller::GuestKeyword::LoginGuest, "0"));
    // The host is told a guest has arrived; from here on, relay records from either side reach the
    // other.
    QueueLine(*host->second, std::string(Keyword::ConnectGuest) + ",0");
}

void RelayServer::AnswerHostQuery(RelayConnection& connection, const std::vector<std::string>& pieces)
{
    // "findhost,0,<udid>,<signature>": only the API server knows the secret.
    if (pieces.size() < 4 || !SameSignature(SignText(options_.secret, "findhost:" + pieces[2]), pieces[3])) {
        Close(connection);
        return;
    }
    // The value is "1" when the udid has a logged-in host and "0" otherwise, and the connection
    // closes after this answer.
    QueueLine(connection, Record(Controller::GuestKeyword::FindHost, hosts_.contains(pieces[2]) ? "1" : "0"));
    CloseAfterFlush(connection);
}

void RelayServer::BeginForwarding(RelayConnection& connection, const std::vector<std::string>& pieces)
{
    // The relay must know where the announced bytes end, so the count is
    // required here even though the PC itself reads frames by their length.
    char* end = nullptr;
    // Example: "relay,0,1500" arms 1500 bytes, while "relay,0,15x0", "relay,0,0" or a count above
    // kMaxRelayedBytes closes the connection.
    const unsigned long long count = pieces.size() >= 3 ? std::strtoull(pieces[2].c_str(), &end, 10) : 0;
    if (pieces.size() < 3 || *end != '\0' || count == 0 || count > kMaxRelayedBytes) {
        Close(connection);
        return;
    }
    connection.forwardLeft = static_cast<std::size_t>(count);
    // Without a peer the count is still honoured, so the payload is skipped rather than read as
    // records.
    connection.forwardToPeer = connection.peer != nullptr;
    if (connection.forwardToPeer)
        QueueLine(*connection.peer, Controller::RelayRecordLine(connection.forwardLeft));
}

void RelayServer::BanGuest(RelayConnection& host)
{
    if (!host.peer)
        return;
    RelayConnection& guest = *host.peer;
    // Unlinking first means the guest's Close queues no disconnect notice to the host; the host
    // gets one below instead.
    Unlink(host, guest);
    // The guest still gets what the PC said before the ban (its last reply).
    CloseAfterFlush(guest);
    QueueLine(host, std::string(Keyword::DisconnectGuest) + ",0");
}

void RelayServer::Unlink(RelayConnection& host, RelayConnection& guest)
{
    host.peer = nullptr;
    guest.peer = nullptr;
    host.forwardToPeer = false;
    guest.forwardToPeer = false;
    // A side paused because of the other's backlog would never be resumed otherwise, since Flush
    // resumes only the current peer.
    for (RelayConnection* side : {&host, &guest}) {
        if (side->readPaused && !side->dead) {
            side->readPaused = false;
            UpdateInterest(*side);
        }
    }
}

void RelayServer::QueueLine(RelayConnection& connection, const std::string& record)
{
    // The newline is appended only when missing, so callers may pass records with or without one.
    const std::string line = record.ends_with('\n') ? record : record + "\n";
    Queue(connection, line.data(), line.size());
}

void RelayServer::Queue(RelayConnection& connection, const char* bytes, std::size_t count)
{
    if (connection.dead)
        return;
    const bool wasIdle = connection.Pending() == 0;
    connection.out.append(bytes, count);
    // A connection with bytes already pending has EPOLLOUT armed, so only an idle one needs an
    // immediate write attempt.
    if (wasIdle)
        Flush(connection);
    // Pause the writer while this side cannot keep up.
    if (!connection.dead && connection.Pending() > kPauseAbove && connection.peer && !connection.peer->readPaused) {
        connection.peer->readPaused = true;
        UpdateInterest(*connection.peer);
    }
}

void RelayServer::Flush(RelayConnection& connection)
{
    while (connection.Pending() > 0) {
        const ssize_t sent = ::send(connection.fd, connection.out.data() + connection.outOffset, connection.Pending(),
                                    MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR)
                continue;
            Close(connection);
            return;
        }
        connection.outOffset += static_cast<std::size_t>(sent);
    }
    if (connection.Pending() == 0) {
        connection.out.clear();
        connection.outOffset = 0;
        if (connection.closeAfterFlush) {
            Close(connection);
            return;
        }
    } else if (connection.outOffset > connection.out.size() / 2) {
        connection.out.erase(0, connection.outOffset);
        connection.outOffset = 0;
    }
    if (connection.peer && connection.peer->readPaused && connection.Pending() < kResumeBelow) {
        connection.peer->readPaused = false;
        UpdateInterest(*connection.peer);
    }
    // EPOLLOUT stays registered only while bytes remain, so a drained connection is not woken for
    // writability.
    UpdateInterest(connection);
}

void RelayServer::UpdateInterest(RelayConnection& connection)
{
    if (connection.dead)
        return;
    std::uint32_t wanted = 0;
    if (!connection.readPaused)
        wanted |= EPOLLIN;
    if (connection.Pending() > 0)
        wanted |= EPOLLOUT;
    if (wanted == connection.interest)
        return;
    connection.interest = wanted;
    epoll_event event{wanted, {.ptr = &connection}};
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
}

void RelayServer::CloseAfterFlush(RelayConnection& connection)
{
    connection.closeAfterFlush = true;
    // With nothing left to send, the connection closes at once; otherwise Flush closes it after
    // the last byte.
    if (connection.Pending() == 0)
        Close(connection);
}

void RelayServer::Close(RelayConnection& connection)
{
    if (connection.dead)
        return;
    connection.dead = true;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
    if (connection.role == Role::Host) {
        if (const auto found = hosts_.find(connection.udid); found != hosts_.end() && found->second == &connection) {
            hosts_.erase(found);
            --hostCount_;
        }
        // A host's guest is closed along with it, and the guest gets no notice record.
        if (RelayConnection* guest = connection.peer) {
            Unlink(connection, *guest);
            Close(*guest);
        }
    } else if (connection.role == Role::Guest && connection.peer) {
        RelayConnection& host = *connection.peer;
        Unlink(host, connection);
        // The host stays connected and is told that its guest left.
        QueueLine(host, std::string(Keyword::DisconnectGuest) + ",0");
    }
    ::close(connection.fd);
    --connectionCount_;
    const auto owned = connections_.find(connection.fd);
    if (owned != connections_.end()) {
        // The object moves to closed_ instead of being freed, because callers up the stack and
        // later events in this batch may still refer to it.
        closed_.push_back(std::move(owned->second));
        connections_.erase(owned);
    }
}

void RelayServer::Sweep()
{
    const auto now = Clock::now();
    std::vector<RelayConnection*> expired;
    for (auto& [fd, connection] : connections_) {
        // Pending connections get firstLineLimit to send their first record. Any connection is
        // closed after idleLimit with no successful read.
        const bool unnamed = connection->role == Role::Pending && now - connection->connectedAt > options_.firstLineLimit;
        if (unnamed || now - connection->lastHeard > options_.idleLimit)
            expired.push_back(connection.get());
    }
    // Closing happens after the scan because Close erases from connections_, which would break the
    // iteration.
    for (RelayConnection* connection : expired)
        Close(*connection);
}

}  // namespace DarIdadod::Servers
