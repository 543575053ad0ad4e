#include "platform/InstancePipe.h"

#include "platform/Diagnostics.h"
#include "platform/InstanceRecord.h"
#include "platform/UniqueFd.h"
#include "platform/UnixSocketAddress.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace DarIdadod::Platform {

namespace {

using Clock = std::chrono::steady_clock;

// A peer has this long to deliver its record and close: one that connects
// and stays silent must not hold the server up.
constexpr auto kRecordLimit = std::chrono::seconds(1);
constexpr int kBacklog = 16;
// A claim that finds the path taken after it looked (by a start that does
// not take the lock) looks again this often.
constexpr int kClaimAttempts = 3;
// The stop record is given this long to end the server; then the wake
// signal ends it.
constexpr auto kStopLimit = std::chrono::seconds(10);
// After a shortage of descriptors or memory, accepting is tried again after
// this pause instead of at once.
constexpr int kShortagePauseMs = 10;

void Diagnose(const std::string& text)
{
    DiagnosticLine("instance", text);
}

// The lock that puts racing starts in order: a file of the owner beside the
// socket, never a link. It stays; removing it would let a start that waits
// on the old file and one that makes a new file hold "the" lock together.
bool LockClaims(const std::string& path, uid_t owner, UniqueFd& lock, std::string& problem)
{
    const std::string lockPath = path + ".lock";
    lock.Reset(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat info{};
    if (!lock.IsValid() || ::fstat(lock.Get(), &info) != 0) {
        problem = lockPath + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != owner) {
        problem = lockPath + ": not a file of user " + std::to_string(owner);
        return false;
    }
    int result;
    do {
        result = ::flock(lock.Get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        problem = lockPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

InstancePipe::InstancePipe(std::string path, uid_t owner) : path_(std::move(path)), owner_(owner) {}

InstancePipe::~InstancePipe()
{
    Stop();
}

InstancePipe::Claim InstancePipe::ClaimSocket()
{
    if (listener_.IsValid())
        return Claim::Ours;
    if (path_.empty()) {
        problem_ = "no path for the instance socket";
        return Claim::Failed;
    }
    // The folder is checked before a lock file is made in it.
    if (InspectInstanceEntry(path_, owner_, problem_) == InstanceEntry::Unusable)
        return Claim::Failed;
    UniqueFd lock;
    if (!LockClaims(path_, owner_, lock, problem_))
        return Claim::Failed;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        switch (InspectInstanceEntry(path_, owner_, problem_)) {
        case InstanceEntry::Unusable:
            return Claim::Failed;
        case InstanceEntry::OwnSocket: {
            UniqueSocket probe;
            switch (ConnectInstanceSocket(path_, probe)) {
            case InstanceConnect::Connected:
            case InstanceConnect::Busy:
                return Claim::Running;
            case InstanceConnect::Refused:
                // Nobody listens: a companion that crashed left it.
                Diagnose(path_ + ": removing a socket nobody listens at");
                ::unlink(path_.c_str());
                break;
            case InstanceConnect::Missing:
                break;
            case InstanceConnect::Failed:
                problem_ = path_ + ": " + std::strerror(errno);
                return Claim::Failed;
            }
            break;
        }
        case InstanceEntry::Missing:
            break;
        }
        sockaddr_un address;
        if (!UnixSocketAddress(path_, address)) {
            problem_ = path_ + ": the path is too long for a socket";
            return Claim::Failed;
        }
        UniqueSocket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!listener.IsValid()) {
            problem_ = std::string("socket: ") + std::strerror(errno);
            return Claim::Failed;
        }
        if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (errno == EADDRINUSE)
                continue;
            problem_ = path_ + ": " + std::strerror(errno);
            return Claim::Failed;
        }
        struct stat made{};
        if (::chmod(path_.c_str(), 0600) != 0 || ::lstat(path_.c_str(), &made) != 0
            || ::listen(listener.Get(), kBacklog) != 0) {
            problem_ = path_ + ": " + std::strerror(errno);
            ::unlink(path_.c_str());
            return Claim::Failed;
        }
        device_ = made.st_dev;
        inode_ = made.st_ino;
        listener_ = std::move(listener);
        problem_.clear();
        return Claim::Ours;
    }
    problem_ = path_ + ": taken by another start while claiming it";
    return Claim::Failed;
}

bool InstancePipe::Serve(ShowHandler onShow)
{
    if (!listener_.IsValid() || server_.joinable())
        return false;
    onShow_ = std::move(onShow);
    stopping_ = false;
    ended_ = false;
    wake_.Lower();
    server_ = std::thread([this] {
        ServerLoop();
        std::lock_guard lock(endLock_);
        ended_ = true;
        endSignal_.notify_all();
    });
    return true;
}

void InstancePipe::Stop()
{
    if (server_.joinable()) {
        stopping_ = true;
        // The record reaches the server as any start's would. When the file
        // at the path is no longer ours (removed, or replaced by another
        // start's socket), or the record does not end the server in time,
        // the wake signal ends it.
        bool ended = false;
        if (IsOwnSocketFile() && SendInstanceCode(path_, kInstanceStop, owner_)) {
            std::unique_lock lock(endLock_);
            ended = endSignal_.wait_for(lock, kStopLimit, [this] { return ended_; });
        }
        if (!ended)
            wake_.Raise();
        server_.join();
    }
    RemoveSocket();
}

bool InstancePipe::IsOwnSocketFile() const
{
    struct stat info{};
    return listener_.IsValid() && ::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_
        && info.st_ino == inode_;
}

void InstancePipe::RemoveSocket()
{
    if (IsOwnSocketFile())
        ::unlink(path_.c_str());
    listener_.Reset();
}

void InstancePipe::ServerLoop()
{
    for (;;) {
        if (wake_.WaitReadable(listener_.Get(), -1) == WaitResult::Failed) {
            Diagnose(std::string("server ends: ") + std::strerror(errno));
            return;
        }
        if (wake_.IsRaised())
            return;
        UniqueSocket peer(::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer.IsValid()) {
            const int error = errno;
            if (error == EAGAIN || error == EINTR)
                continue;
            if (IsTransientAcceptError(error)) {
                wake_.WaitReadable(INVALID_SOCKET, kShortagePauseMs);
                continue;
            }
            Diagnose(std::string("server ends: ") + std::strerror(error));
            return;
        }
        if (!HandleConnection(std::move(peer)))
            return;
    }
}

bool InstancePipe::HandleConnection(UniqueSocket peer)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(peer.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != owner_) {
        Diagnose("ignored a connection of user " + std::to_string(credentials.uid));
        return true;
    }
    // One byte more than a record: a longer stream is told apart.
    char buffer[kInstanceRecordBytes + 1];
    std::string bytes;
    const auto deadline = Clock::now() + kRecordLimit;
    for (;;) {
        const long received = ReceiveSome(peer.Get(), buffer, sizeof buffer - bytes.size(), true);
        if (received > 0) {
            bytes.append(buffer, static_cast<std::size_t>(received));
            if (bytes.size() > kInstanceRecordBytes) {
                Diagnose("ignored more than one record's bytes");
                return true;
            }
            continue;
        }
        if (received == 0)
            break;
        if (LastSocketError() != SocketError::WouldBlock)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            Diagnose("ignored a connection that did not deliver a record in time");
            return true;
        }
        wake_.WaitReadable(peer.Get(), static_cast<int>(left));
        if (wake_.IsRaised())
            return false;
    }
    const std::optional<std::uint32_t> code = DecodeInstanceRecord(bytes);
    if (!code) {
        if (!bytes.empty())
            Diagnose("ignored a malformed record of " + std::to_string(bytes.size()) + " bytes");
        return true;
    }
    if (*code == kInstanceShow) {
        if (onShow_)
            onShow_();
        return true;
    }
    if (*code == kInstanceStop)
        return !stopping_;
    Diagnose("ignored a record with code " + std::to_string(*code));
    return true;
}

}  // namespace DarIdadod::Platform
