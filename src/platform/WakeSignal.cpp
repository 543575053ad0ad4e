/*
 * Backs the raise flag with a non-blocking eventfd, so a single poll covers both the sockets being
 * waited on and the signal. Raise adds 1 to the counter, which makes the descriptor readable.
 * Lower reads the counter back to zero, so a raise that is never lowered keeps every later wait
 * returning at once. Each public wait funnels into Wait, which polls the sockets plus the eventfd
 * and fills in per-socket readiness. Without the eventfd, waits are cut into short periods so the
 * caller soon sees the flag again.
 */
#include "platform/WakeSignal.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace DarIdadod::Platform {

namespace {

// Without an event descriptor a raise cannot interrupt the wait, so the wait
// looks at the flag again after this long.
constexpr int kFallbackPeriodMs = 10;

}  // namespace

// A failed eventfd leaves event_ at -1, and every method checks for that before touching it.
WakeSignal::WakeSignal() : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal()
{
    if (event_ >= 0)
        ::close(event_);
}

void WakeSignal::Raise()
{
    raised_ = true;
    if (event_ < 0)
        return;
    const std::uint64_t one = 1;
    // A failed write is ignored: the flag is already set, and a counter that cannot grow is
    // already nonzero and so readable.
    [[maybe_unused]] const auto written = ::write(event_, &one, sizeof one);
}

void WakeSignal::Lower()
{
    raised_ = false;
    if (event_ < 0)
        return;
    std::uint64_t count = 0;
    // One read of an eventfd returns and resets the whole counter, so several raises are cleared
    // together; the EAGAIN when nothing was raised is ignored.
    [[maybe_unused]] const auto read = ::read(event_, &count, sizeof count);
}

WaitResult WakeSignal::WaitReadable(SOCKET socket, int limitMs) const
{
    std::vector<bool> ready;
    return WaitAnyReadable({socket}, limitMs, ready);
}

WaitResult WakeSignal::WaitAnyReadable(const std::vector<SOCKET>& sockets, int limitMs, std::vector<bool>& ready) const
{
    return Wait(sockets, POLLIN, limitMs, ready);
}

WaitResult WakeSignal::WaitWritable(SOCKET socket, int limitMs, bool& writable) const
{
    std::vector<bool> ready;
    const WaitResult result = Wait({socket}, POLLOUT, limitMs, ready);
    writable = !ready.empty() && ready.front();
    return result;
}

WaitResult WakeSignal::Wait(const std::vector<SOCKET>& sockets, short events, int limitMs,
                            std::vector<bool>& ready) const
{
    // Without the eventfd, an unbounded or long wait is capped, so limitMs 500 becomes 10; the
    // caller may then see TimedOut well before its limit.
    if (event_ < 0 && (limitMs < 0 || limitMs > kFallbackPeriodMs))
        limitMs = kFallbackPeriodMs;
    std::vector<pollfd> entries;
    entries.reserve(sockets.size() + 1);
    for (const SOCKET socket : sockets)
        entries.push_back({socket, events, 0});
    // Appended last so that entries 0..n-1 line up with sockets; poll ignores this entry when
    // event_ is -1.
    entries.push_back({event_, POLLIN, 0});
    int count;
    do {
        // Each retry after a signal starts the full limit again, so interruptions can lengthen the
        // total wait.
        count = ::poll(entries.data(), entries.size(), limitMs < 0 ? -1 : limitMs);
    } while (count < 0 && errno == EINTR);
    ready.assign(sockets.size(), false);
    if (count < 0)
        return WaitResult::Failed;
    for (std::size_t i = 0; i < sockets.size(); ++i)
        ready[i] = entries[i].revents != 0;
    return count == 0 ? WaitResult::TimedOut : WaitResult::Ready;
}

}  // namespace DarIdadod::Platform
