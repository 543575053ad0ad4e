#include "platform/MessageWindow.h"

#include "platform/ChannelWait.h"
#include "platform/Diagnostics.h"
#include "platform/Socket.h"
#include "platform/UnixSocketAddress.h"
#include "platform/WindowChannel.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <list>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Platform {

namespace {

using Clock = std::chrono::steady_clock;

// A peer has this long to deliver its whole record; then it is dropped.
constexpr auto kRecordLimit = std::chrono::seconds(5);
// More half-read records than this at once are refused at the door.
constexpr std::size_t kMaxPendingRecords = 64;

// Each Impl takes the next value as its id, which makes the handle unique within the process and
// keys its ChannelWait registration.
std::atomic<int> nextWindowNumber{1};

bool IsUsableClassName(std::string_view className)
{
    return !className.empty() && className.size() <= 120 && className.find('/') == std::string_view::npos
        && className.find('@') == std::string_view::npos && className.find('\0') == std::string_view::npos;
}

// The listening socket at `path`; on failure `error` says why.
SOCKET Listen(const std::string& path, int& error)
{
    // Preset because a path that UnixSocketAddress rejects returns with no errno of its own.
    error = ENAMETOOLONG;
    sockaddr_un address;
    if (!UnixSocketAddress(path, address))
        return INVALID_SOCKET;
    UniqueSocket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // Taken at once, before any other call can change errno; it only matters when the socket is
    // invalid.
    error = errno;
    if (!listener.IsValid())
        return INVALID_SOCKET;
    // Binding fails with EADDRINUSE when a file already sits at the path; Create relies on that
    // error.
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        return INVALID_SOCKET;
    }
    // The socket file exists once bind succeeds, so a failed listen unlinks it rather than leaving
    // a dead name.
    if (::listen(listener.Get(), 64) != 0) {
        error = errno;
        ::unlink(path.c_str());
        return INVALID_SOCKET;
    }
    // Ownership passes to the caller; without Release the socket would close here.
    return listener.Release();
}

// Writes the result least significant byte first: 258 gives 02 01 00 00 00 00 00 00, and -1 gives
// eight 0xFF bytes.
void WriteAnswer(SOCKET socket, std::int64_t result)
{
    std::string bytes;
    auto bits = static_cast<std::uint64_t>(result);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        bytes.push_back(static_cast<char>(bits & 0xFF));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const long sent = SendSome(socket, bytes.data() + written, bytes.size() - written);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
            continue;
        }
        // The answer is 8 bytes on an otherwise idle connection; a full
        // buffer means a broken peer, which gets a short grace only.
        if (sent < 0 && LastSocketError() == SocketError::WouldBlock
            && WaitWritable(socket, 1000) == WaitResult::Ready)
            continue;
        // Any other failure, or a second spent waiting to write, abandons the answer; the caller
        // closes the socket.
        return;
    }
}

}  // namespace

// The IChannelEndpoint side lets ChannelWait serve the window when no event loop runs.
struct MessageWindow::Impl final : IChannelEndpoint {
    // One accepted connection whose record is still arriving. `bytes` collects the length prefix
    // and the payload, and `notifier` exists only under an event loop.
    struct Incoming {
        UniqueSocket socket;
        std::string bytes;
        Clock::time_point deadline;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    int id = nextWindowNumber++;
    WindowHandle handle;
    std::string path;
    UniqueSocket listener;
    std::shared_ptr<WindowProcedure> procedure;
    // Posted messages waiting for the event loop are queued on this object,
    // so that they vanish with the window.
    QObject context;
    std::unique_ptr<QSocketNotifier> listenerNotifier;
    // Ticks once a second while half-read connections exist, so expired ones are dropped even if
    // their peers stay silent.
    QTimer sweepTimer;
    // A list, so the iterator ReadIncoming holds stays valid while other entries are added or
    // erased.
    std::list<Incoming> incoming;

    bool Create(std::string_view className, std::uint32_t shownBy);
    void Destroy();

    void AcceptPending();
    void ReadIncoming(std::list<Incoming>::iterator entry);
    void Deliver(UniqueSocket socket, WindowMessage message);
    void DropExpired();

    void AppendPollEntries(std::vector<pollfd>& entries) override;
    void HandleReady(int fd, short revents) override;
};

bool MessageWindow::Impl::Create(std::string_view className, std::uint32_t shownBy)
{
    // A nonzero `shownBy` puts another process's id into the handle instead of our own.
    const std::uint32_t process = shownBy != 0 ? shownBy : static_cast<std::uint32_t>(::getpid());
    const std::string folder = WindowFolder();
    if (folder.empty() || !IsUsableClassName(className))
        return false;
    // The number makes the handle unique within the process; a stale file of
    // a dead process with our pid is replaced.
    for (int attempt = 0; attempt < 4 && !listener.IsValid(); ++attempt) {
        handle = std::string(className) + "@" + std::to_string(process) + "." + std::to_string(id);
        path = folder + "/" + handle;
        int error = 0;
        listener.Reset(Listen(path, error));
        // Gives up unless bind found the address in use and IsWindow(handle) is false; a stale
        // file is then unlinked and bind retried, up to four attempts in all.
        if (!listener.IsValid() && (error != EADDRINUSE || IsWindow(handle)))
            break;
        if (!listener.IsValid())
            ::unlink(path.c_str());
    }
    if (!listener.IsValid()) {
        // Cleared so that Handle() is empty for a window that was not created.
        handle.clear();
        return false;
    }
    // Without an event loop (a tool or test that has none) the window is
    // served only while its thread waits for a message of its own.
    if (QCoreApplication::instance()) {
        listenerNotifier = std::make_unique<QSocketNotifier>(listener.Get(), QSocketNotifier::Read);
        QObject::connect(listenerNotifier.get(), &QSocketNotifier::activated, &context, [this] { AcceptPending(); });
    }
    sweepTimer.setInterval(1000);
    QObject::connect(&sweepTimer, &QTimer::timeout, &context, [this] { DropExpired(); });
    // From here ChannelWait can poll this window by its id.
    ChannelWait::RegisterWindow(id, this);
    DiagnosticLine("channel", "window " + handle + " created");
    return true;
}

void MessageWindow::Impl::Destroy()
{
    if (!listener.IsValid())
        return;
    // Unregistered first, so that ChannelWait stops polling these sockets before they close.
    ChannelWait::UnregisterWindow(id);
    // Unlinking first: from here on the name refuses or is gone, never half there.
    ::unlink(path.c_str());
    // The notifier goes before the descriptor it watches is closed.
    listenerNotifier.reset();
    listener.Reset();
    // Closes every half-read connection along with its notifier.
    incoming.clear();
    sweepTimer.stop();
}

void MessageWindow::Impl::AcceptPending()
{
    for (;;) {
        // The listener is non-blocking, so the loop ends once accept4 fails with no more
        // connections waiting.
        UniqueSocket accepted(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!accepted.IsValid())
            return;
        // Over the limit, `accepted` is destroyed at the end of this pass, which closes the
        // connection unread.
        if (incoming.size() >= kMaxPendingRecords)
            continue;
        const SOCKET fd = accepted.Get();
        auto entry = incoming.insert(incoming.end(), Incoming{std::move(accepted), {}, Clock::now() + kRecordLimit, {}});
        if (!listenerNotifier)
            continue;
        entry->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        // Captures the descriptor, not the iterator: HandleReady finds the entry again by fd, and
        // does nothing if it is already gone.
        QObject::connect(entry->notifier.get(), &QSocketNotifier::activated, &context, [this, fd] {
            HandleReady(fd, POLLIN);
        });
        if (!sweepTimer.isActive())
            sweepTimer.start();
    }
}

// The 64 KiB buffer is reused for each read of this connection.
void MessageWindow::Impl::ReadIncoming(std::list<Incoming>::iterator entry)
{
    char buffer[65536];
    for (;;) {
        std::size_t wanted = sizeof buffer;
        if (entry->bytes.size() >= 4) {
            std::uint32_t size = 0;
            // Little-endian length: prefix bytes 10 00 00 00 give size 16, so the record is 20
            // bytes in all.
            for (int i = 3; i >= 0; --i)
                size = (size << 8) | static_cast<unsigned char>(entry->bytes[static_cast<std::size_t>(i)]);
            if (size > kMaxWindowRecordBytes) {
                DiagnosticLine("channel", handle + ": refused a record of " + std::to_string(size) + " bytes");
                incoming.erase(entry);
                return;
            }
            const std::size_t total = 4 + static_cast<std::size_t>(size);
            if (entry->bytes.size() >= total) {
                auto message = DecodeWindowMessage(std::string_view(entry->bytes).substr(4, size));
                // Moved out before the erase destroys the entry, because a sent message is
                // answered on this socket.
                UniqueSocket socket = std::move(entry->socket);
                incoming.erase(entry);
                if (message)
                    Deliver(std::move(socket), std::move(*message));
                else
                    DiagnosticLine("channel", handle + ": dropped a malformed record");
                return;
            }
            // Never asks for more than the record still needs, so no bytes beyond it are read.
            wanted = std::min(wanted, total - entry->bytes.size());
        } else {
            wanted = 4 - entry->bytes.size();
        }
        const long received = ReceiveSome(entry->socket.Get(), buffer, wanted, true);
        if (received > 0) {
            entry->bytes.append(buffer, static_cast<std::size_t>(received));
            continue;
        }
        if (received < 0 && LastSocketError() == SocketError::WouldBlock)
            return;
        // End of input: an empty connection was someone checking that we
        // exist; anything else is a truncated record.
        if (!entry->bytes.empty())
            DiagnosticLine("channel", handle + ": dropped a truncated record");
        // Erasing closes the connection.
        incoming.erase(entry);
        return;
    }
}

void MessageWindow::Impl::Deliver(UniqueSocket socket, WindowMessage message)
{
    // The procedure may destroy this window; keep what is needed afterwards local.
    const std::shared_ptr<WindowProcedure> call = procedure;
    if (message.sent) {
        const std::int64_t result = (*call)(message);
        WriteAnswer(socket.Get(), result);
        return;
    }
    // A posted message gets no answer, so the peer's connection is closed before the procedure
    // runs.
    socket.Reset();
    QMetaObject::invokeMethod(&context, [call, message = std::move(message)] { (*call)(message); },
                              Qt::QueuedConnection);
}

void MessageWindow::Impl::DropExpired()
{
    const auto now = Clock::now();
    // Erasing closes each expired connection; an empty list stops the timer until the next accept.
    std::erase_if(incoming, [now](const Incoming& entry) { return entry.deadline <= now; });
    if (incoming.empty())
        sweepTimer.stop();
}

void MessageWindow::Impl::AppendPollEntries(std::vector<pollfd>& entries)
{
    // Drops expired connections first, so ChannelWait never polls one that has run out of time.
    DropExpired();
    entries.push_back(pollfd{listener.Get(), POLLIN, 0});
    for (const Incoming& entry : incoming)
        entries.push_back(pollfd{entry.socket.Get(), POLLIN, 0});
}

// The events are ignored: readiness on the listener means accept, and on any other descriptor it
// means read.
void MessageWindow::Impl::HandleReady(int fd, short)
{
    if (fd == listener.Get()) {
        AcceptPending();
        return;
    }
    for (auto entry = incoming.begin(); entry != incoming.end(); ++entry) {
        if (entry->socket.Get() == fd) {
            ReadIncoming(entry);
            return;
        }
    }
}

MessageWindow::MessageWindow(std::string_view className, WindowProcedure procedure, std::uint32_t shownBy)
    : impl_(std::make_unique<Impl>())
{
    // Held by shared_ptr, so that Deliver can keep the procedure alive if calling it destroys this
    // window.
    impl_->procedure = std::make_shared<WindowProcedure>(std::move(procedure));
    // A failed window still exists as an object, with IsCreated false and an empty handle.
    if (!impl_->Create(className, shownBy))
        DiagnosticLine("channel", "cannot create a window of class " + std::string(className));
}

MessageWindow::~MessageWindow()
{
    impl_->Destroy();
}

bool MessageWindow::IsCreated() const
{
    return impl_->listener.IsValid();
}

const WindowHandle& MessageWindow::Handle() const
{
    return impl_->handle;
}

}  // namespace DarIdadod::Platform
