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

WakeSignal::WakeSignal() : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal()
{
    if (event_ >= 0)
        ::close(event_);
}

void WakeSignal::Raise()
{
    if (event_ < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(event_, &one, sizeof one);
}

void WakeSignal::Lower()
{
    if (event_ < 0)
        return;
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(event_, &count, sizeof count);
}

WaitResult WakeSignal::WaitReadable(SOCKET socket, int limitMs) const
{
    if (event_ < 0 && (limitMs < 0 || limitMs > kFallbackPeriodMs))
        limitMs = kFallbackPeriodMs;
    pollfd entries[2] = {{socket, POLLIN, 0}, {event_, POLLIN, 0}};
    int ready;
    do {
        ready = ::poll(entries, 2, limitMs < 0 ? -1 : limitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return WaitResult::Failed;
    return ready == 0 ? WaitResult::TimedOut : WaitResult::Ready;
}

}  // namespace DarIdadod::Platform
