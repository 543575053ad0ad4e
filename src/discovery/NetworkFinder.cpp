/*
 * Runs the LAN discovery responder on a socket bound to the discovery port. The receive thread
 * announces "awake", reads datagrams into a bounded queue and announces "close" when stopping. The
 * processing thread answers queued "find" requests with the precomputed "ack". Start, Stop and
 * Rebind serialise on lifecycleLock_. StopLocked signals both threads, joins them and only then
 * closes the socket they share without a lock.
 */
#include "discovery/NetworkFinder.h"

#include "discovery/NetworkAdapter.h"
#include "platform/Datagram.h"
#include "platform/Diagnostics.h"
#include "session/RemoteMessage.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace DarIdadod::Controller {

using namespace Platform;

namespace {

constexpr std::string_view kArea = "discovery";

// Phones know the PC by this platform name; it is part of what they expect.
constexpr std::string_view kPlatform = "windows";

// A flood of datagrams must not grow the queue without bound; answering is
// quick, so only a flood ever reaches this many waiting requests.
constexpr std::size_t kQueueCapacity = 256;

// Only when the socket wait itself fails: the polling period of the receive loop.
constexpr auto kRetryAfterFailedWait = std::chrono::milliseconds(10);

// The message text is built only when diagnostics for this area are on, so disabled logging costs
// no string work.
template <typename MakeText>
void Diagnose(MakeText makeText)
{
    if (DiagnosticsEnabled(kArea))
        DiagnosticLine(kArea, makeText());
}

std::string Endpoint(const std::string& address, std::uint16_t port)
{
    return address + ":" + std::to_string(port);
}

std::string AnnouncementText(std::string_view command, const std::string& name, const std::string& tcpPortText,
                             const std::string& udid)
{
    RemoteMessage message;
    message.SetCommand(command);
    // "close" carries only platform and udid, while "ack" and "awake" also carry the name and the
    // TCP port.
    if (command != "close") {
        message.SetField("name", name);
        message.SetField("port", tcpPortText);
    }
    message.SetField("platform", kPlatform);
    message.SetField("udid", udid);
    return message.Serialize();
}

// The "port" of a "find" counts when it is a decimal number from 1 to 65535.
std::optional<std::uint16_t> AnswerPort(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    unsigned value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    // Partial parses are rejected as well: "8080" gives 8080, while "8080x", "0", "65536" or a
    // negative text give nothing, and the caller then falls back to the sender's port.
    if (error != std::errc() || stop != end || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

CNetworkFinder::CNetworkFinder(std::string udid, std::uint16_t port, std::string name, std::uint32_t tcpPort)
    : udid_(std::move(udid)),
      name_(std::move(name)),
      tcpPort_(tcpPort),
      tcpPortText_(std::to_string(tcpPort)),
      ackText_(AnnouncementText("ack", name_, tcpPortText_, udid_)),
      awakeText_(AnnouncementText("awake", name_, tcpPortText_, udid_)),
      closeText_(AnnouncementText("close", name_, tcpPortText_, udid_)),
      port_(port)
{
}

CNetworkFinder::~CNetworkFinder()
{
    Stop();
}

int CNetworkFinder::Start()
{
    std::lock_guard lifecycle(lifecycleLock_);
    return StartLocked();
}

void CNetworkFinder::Stop()
{
    std::lock_guard lifecycle(lifecycleLock_);
    StopLocked();
}

bool CNetworkFinder::Rebind(std::uint16_t port)
{
    std::lock_guard lifecycle(lifecycleLock_);
    StopLocked();
    port_ = port;
    return StartLocked() == 0;
}

int CNetworkFinder::StartLocked()
{
    if (socket_.IsValid())
        return 0;
    UniqueSocket socket(CreateUdpSocket());
    if (!socket.IsValid())
        return LastSocketError();
    if (!SetBlocking(socket.Get(), false) || !EnableBroadcast(socket.Get()) || !BindExclusive(socket.Get(), port_)) {
        const int error = LastSocketError();
        Diagnose([&] { return "cannot use UDP port " + std::to_string(port_) + ": " + std::strerror(error); });
        return error;
    }

    {
        std::lock_guard lock(queueLock_);
        // These are reset before the threads start, so a restart after Stop sees neither the old
        // stop request nor stale requests.
        stopping_ = false;
        queue_.clear();
    }
    // Clears the wake that the last StopLocked raised, before the new receive thread waits on it.
    wake_.Lower();
    // The socket is in place before either thread runs, since Announce and SendAck read socket_
    // without a lock.
    socket_ = std::move(socket);
    const SOCKET handle = socket_.Get();
    if (!threads_.Spawn([this, handle] { ReceiveLoop(handle); }) || !threads_.Spawn([this] { ProcessLoop(); })) {
        // If either spawn fails, StopLocked stops whichever thread did start and releases the
        // port, and EAGAIN reports the failed start.
        StopLocked();
        return EAGAIN;
    }
    running_ = true;
    Diagnose([&] { return "responding on UDP port " + std::to_string(port_) + ", TCP port " + tcpPortText_; });
    return 0;
}

void CNetworkFinder::StopLocked()
{
    if (!socket_.IsValid())
        return;
    running_ = false;
    {
        std::lock_guard lock(queueLock_);
        // Set under queueLock_ so that a processing thread between checking its predicate and
        // waiting cannot miss it.
        stopping_ = true;
    }
    requestReady_.notify_all();
    wake_.Raise();
    // Neither thread can block for long (the socket is non-blocking and both
    // waits end on the signals above), and the socket must outlive them.
    threads_.JoinAll();
    socket_.Reset();
    std::lock_guard lock(queueLock_);
    queue_.clear();
    Diagnose([&] { return "stopped on UDP port " + std::to_string(port_); });
}

void CNetworkFinder::ReceiveLoop(SOCKET socket)
{
    Announce("awake");
    for (;;) {
        // The stop check comes first, so "close" leaves from the still-open socket before the
        // thread ends.
        if (stopping_) {
            Announce("close");
            break;
        }
        switch (wake_.WaitReadable(socket, -1)) {
        case WaitResult::Ready:
            // Data that arrives together with a stop is not read; the next turn sees stopping_ and
            // sends "close".
            if (!stopping_)
                ReceiveOne(socket);
            break;
        case WaitResult::Failed:
            std::this_thread::sleep_for(kRetryAfterFailedWait);
            break;
        case WaitResult::TimedOut:
            break;
        }
    }
}

void CNetworkFinder::ReceiveOne(SOCKET socket)
{
    char buffer[kDatagramCapacity];
    DatagramSender sender;
    const long length = ReceiveDatagram(socket, buffer, sizeof buffer, sender);
    if (length <= 0)
        return;  // nothing waiting, an empty datagram, or an error the socket has reported and forgotten
    // A reported length beyond the buffer is treated as an over-long datagram and dropped whole
    // rather than cut.
    if (static_cast<std::size_t>(length) > sizeof buffer) {
        Diagnose([&] { return "dropped " + std::to_string(length) + " bytes from " + Endpoint(sender.address, sender.port) + ": too long"; });
        return;
    }
    // The text ends at the first NUL, never beyond what arrived.
    const std::size_t textLength = ::strnlen(buffer, static_cast<std::size_t>(length));
    Enqueue({std::string(buffer, textLength), std::move(sender.address), sender.port});
}

void CNetworkFinder::Enqueue(Request request)
{
    {
        std::lock_guard lock(queueLock_);
        // When the queue is full the newest request is dropped and never answered.
        if (queue_.size() >= kQueueCapacity)
            return;
        queue_.push_back(std::move(request));
    }
    requestReady_.notify_one();
}

void CNetworkFinder::ProcessLoop()
{
    Request request;
    while (WaitForRequest(request))
        ProcessRequest(request);
}

bool CNetworkFinder::WaitForRequest(Request& request)
{
    std::unique_lock lock(queueLock_);
    requestReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping wins over a non-empty queue, so waiting requests go unanswered once Stop begins.
    if (stopping_)
        return false;
    request = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void CNetworkFinder::ProcessRequest(const Request& request)
{
    const std::string from = Endpoint(request.address, request.port);
    RemoteMessage message;
    if (!message.Parse(request.text) || message.Command() != "find") {
        Diagnose([&] { return "ignored a datagram from " + from + ": not a \"find\""; });
        return;
    }
    const std::string target = message.GetField("target").value_or("");
    std::uint16_t port = 0;
    if (target == "host") {
        port = AnswerPort(message.GetField("port")).value_or(request.port);
    } else if (target == "udid" && message.GetField("udid") == udid_) {
        port = request.port;
    } else {
        Diagnose([&] { return "no answer to \"find\" for target \"" + target + "\" from " + from; });
        return;
    }
    // The limit is consulted only for requests that would be answered, so ignored datagrams use up
    // none of a sender's allowance.
    if (!rateLimit_.Admit(request.address, SenderRateLimit::Clock::now())) {
        Diagnose([&] { return "no answer to " + from + ": it asked more than ten times in a second"; });
        return;
    }
    SendAck(request.address, port);
}

void CNetworkFinder::SendAck(const std::string& address, std::uint16_t port)
{
    // A sender port of 0 cannot be answered, so no datagram is sent.
    if (port == 0)
        return;
    const bool sent = SendDatagram(socket_.Get(), address, port, ackText_);
    Diagnose([&] { return std::string(sent ? "sent" : "could not send") + " \"ack\" to " + Endpoint(address, port); });
}

bool CNetworkFinder::Announce(std::string_view kind)
{
    const std::string* text = kind == "awake" ? &awakeText_ : kind == "close" ? &closeText_ : nullptr;
    if (!text)
        return false;
    std::vector<_NetworkAdapter> adapters;
    // A failed enumeration leaves the list empty, which is reported below in the same way as
    // having no usable adapter.
    EnumerateAdapters(adapters);
    bool anySent = false;
    for (const _NetworkAdapter& adapter : adapters) {
        // Each datagram is sent from the discovery socket to an adapter's subnet broadcast
        // address, at the discovery port itself.
        const bool sent = SendDatagram(socket_.Get(), adapter.broadcast, port_, *text);
        anySent = anySent || sent;
        Diagnose([&] {
            return std::string(sent ? "sent" : "could not send") + " \"" + std::string(kind) + "\" to "
                + Endpoint(adapter.broadcast, port_) + " (" + adapter.name + ")";
        });
    }
    if (adapters.empty())
        Diagnose([&] { return "no usable adapter to send \"" + std::string(kind) + "\" on"; });
    return anySent;
}

}  // namespace DarIdadod::Controller
