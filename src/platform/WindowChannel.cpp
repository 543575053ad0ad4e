/*
 * Reaches windows through Unix stream sockets named after their handles in the windows folder.
 * Each message opens a fresh connection and writes one encoded record; a sent message then reads
 * an 8-byte little-endian answer. All steps are non-blocking and share one deadline computed at
 * the start. Every wait goes through ChannelWait::WaitServing, so the calling thread keeps serving
 * its own windows and can be abandoned. Connect classifies failures so that a lookup can tell a
 * stale socket file from a missing or busy one.
 */
#include "platform/WindowChannel.h"

#include "platform/ChannelWait.h"
#include "platform/RuntimeFolder.h"
#include "platform/Socket.h"
#include "platform/UnixSocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace DarIdadod::Platform {

namespace {

using Clock = std::chrono::steady_clock;

// How long a lookup waits for a window whose queue of connections is full
// (it is alive, only busy) before trying the next entry.
constexpr auto kLookupLimit = std::chrono::milliseconds(1000);

// Refused means the file exists with no listener and is treated as stale; Gone means no such file
// or an unusable name; Failed covers errors and a passed deadline.
enum class ConnectResult { Connected, Refused, Gone, Failed };

ConnectResult Connect(const WindowHandle& window, UniqueSocket& connection, ChannelWait::Deadline deadline)
{
    const std::string folder = WindowFolder();
    // Rejecting names that contain '/' or are dot entries keeps a handle from naming a path
    // outside the folder.
    if (folder.empty() || !IsPlainWindowHandle(window))
        return ConnectResult::Gone;
    const std::string path = folder + "/" + window;
    sockaddr_un address;
    if (!UnixSocketAddress(path, address))
        return ConnectResult::Gone;
    // Non-blocking, so a full backlog shows up as EAGAIN instead of a connect that blocks.
    connection.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!connection.IsValid())
        return ConnectResult::Failed;
    for (;;) {
        if (::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return ConnectResult::Connected;
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
            // The window's backlog is full: it lives but is busy. Nothing
            // signals room, so look again shortly, serving our windows.
            if (Clock::now() >= deadline)
                return ConnectResult::Failed;
            // Each pause lasts at most 10 ms and never runs past the deadline; if the wait reports
            // Abandoned, the attempt fails at once.
            if (ChannelWait::WaitServing(-1, 0, std::min(deadline, Clock::now() + std::chrono::milliseconds(10)))
                == ChannelWait::Result::Abandoned)
                return ConnectResult::Failed;
            continue;
        case ECONNREFUSED:
            return ConnectResult::Refused;
        case ENOENT:
            return ConnectResult::Gone;
        default:
            return ConnectResult::Failed;
        }
    }
}

bool WriteAll(SOCKET socket, std::string_view bytes, ChannelWait::Deadline deadline)
{
    while (!bytes.empty()) {
        // A zero-byte send, or any error other than would-block, ends with false; would-block
        // waits for POLLOUT until the deadline.
        const long sent = SendSome(socket, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && LastSocketError() == SocketError::WouldBlock
            && ChannelWait::WaitServing(socket, POLLOUT, deadline) == ChannelWait::Result::Ready)
            continue;
        return false;
    }
    return true;
}

std::optional<std::int64_t> ReadAnswer(SOCKET socket, ChannelWait::Deadline deadline)
{
    unsigned char answer[8];
    std::size_t have = 0;
    while (have < sizeof answer) {
        // A count of 0 means the peer closed before all 8 bytes arrived, which yields nothing.
        const long received = ReceiveSome(socket, answer + have, sizeof answer - have, true);
        if (received > 0) {
            have += static_cast<std::size_t>(received);
            continue;
        }
        if (received < 0 && LastSocketError() == SocketError::WouldBlock
            && ChannelWait::WaitServing(socket, POLLIN, deadline) == ChannelWait::Result::Ready)
            continue;
        return std::nullopt;
    }
    std::uint64_t bits = 0;
    // Little-endian: answer[7] is shifted in first, so the bytes 01 00 00 00 00 00 00 00 yield 1.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | answer[i];
    return static_cast<std::int64_t>(bits);
}

ChannelWait::Deadline DeadlineAfter(int limitMs)
{
    // A negative limit counts as zero, so the deadline has already passed and a connect that meets
    // a full backlog fails at once.
    return Clock::now() + std::chrono::milliseconds(std::max(limitMs, 0));
}

std::vector<std::string> EntriesOfClass(const std::string& folder, std::string_view className)
{
    std::vector<std::string> names;
    const std::string prefix = std::string(className) + "@";
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(directory);
    }
    // Sorted so that lookups try the entries in name order; readdir returns them in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string WindowFolder()
{
    const std::string runtime = RuntimeFolder();
    if (runtime.empty())
        return {};
    std::string folder = runtime + "/windows";
    // Empty when EnsurePrivateFolder fails, which every caller treats as no channel.
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

WindowHandle FindWindowByClass(std::string_view className)
{
    const std::string folder = WindowFolder();
    // An empty class would make the prefix "@" and match unrelated entries; a '/' would let the
    // prefix reach outside the folder.
    if (folder.empty() || className.empty() || className.find('/') != std::string_view::npos)
        return {};
    for (const std::string& name : EntriesOfClass(folder, className)) {
        UniqueSocket probe;
        // Each candidate gets its own one-second budget, so a lookup over several busy windows can
        // take several seconds.
        switch (Connect(name, probe, Clock::now() + kLookupLimit)) {
        case ConnectResult::Connected:
            return name;
        case ConnectResult::Refused:
            ::unlink((folder + "/" + name).c_str());
            break;
        default:
            break;
        }
    }
    return {};
}

bool IsWindow(const WindowHandle& window)
{
    UniqueSocket probe;
    // A window whose backlog stays full for the whole second counts as not a window.
    return !window.empty() && Connect(window, probe, Clock::now() + kLookupLimit) == ConnectResult::Connected;
}

std::uint32_t WindowProcessId(const WindowHandle& window)
{
    const std::size_t at = window.rfind('@');
    if (at == std::string::npos)
        return 0;
    std::uint64_t pid = 0;
    std::size_t i = at + 1;
    for (; i < window.size() && window[i] >= '0' && window[i] <= '9' && pid <= 0xFFFFFFFFu; ++i)
        pid = pid * 10 + static_cast<std::uint64_t>(window[i] - '0');
    // No digits, no '.' after them, or a value above 32 bits all give 0.
    if (i == at + 1 || i >= window.size() || window[i] != '.' || pid > 0xFFFFFFFFu)
        return 0;
    return static_cast<std::uint32_t>(pid);
}

std::optional<std::int64_t> SendWindowMessage(const WindowHandle& window, WindowMessage message, int limitMs)
{
    // One deadline covers connecting, writing and reading the answer, so limitMs bounds the whole
    // exchange.
    const auto deadline = DeadlineAfter(limitMs);
    // message is taken by value, so setting sent changes only this copy.
    message.sent = true;
    UniqueSocket connection;
    if (Connect(window, connection, deadline) != ConnectResult::Connected)
        return std::nullopt;
    if (!WriteAll(connection.Get(), EncodeWindowMessage(message), deadline))
        return std::nullopt;
    return ReadAnswer(connection.Get(), deadline);
}

bool PostWindowMessage(const WindowHandle& window, WindowMessage message, int limitMs)
{
    const auto deadline = DeadlineAfter(limitMs);
    message.sent = false;
    UniqueSocket connection;
    // True means the whole record was handed to the socket; whether the window has read it is not
    // known.
    return Connect(window, connection, deadline) == ConnectResult::Connected
        && WriteAll(connection.Get(), EncodeWindowMessage(message), deadline);
}

std::optional<std::int64_t> SendCopyData(const WindowHandle& window, const WindowHandle& from, std::uint64_t dwData,
                                         std::string bytes, int limitMs)
{
    WindowMessage message;
    message.message = WM_COPYDATA;
    message.from = from;
    message.dwData = dwData;
    message.data = std::move(bytes);
    return SendWindowMessage(window, std::move(message), limitMs);
}

}  // namespace DarIdadod::Platform
