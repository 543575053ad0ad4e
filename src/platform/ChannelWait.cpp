#include "platform/ChannelWait.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace DarIdadod::Platform {

namespace {

// Windows belong to the thread that made them; only it serves them.
thread_local std::vector<std::pair<int, IChannelEndpoint*>> threadWindows;
// Raised when the thread's owner wants it to stop waiting for other processes.
thread_local int abandonSignal = -1;

// Fixed places in the poll list; the thread's windows follow.
constexpr std::size_t kAwaitedEntry = 0;
constexpr std::size_t kAbandonEntry = 1;
constexpr std::size_t kFirstWindowEntry = 2;

IChannelEndpoint* FindWindow(int id)
{
    for (const auto& [windowId, window] : threadWindows) {
        if (windowId == id)
            return window;
    }
    return nullptr;
}

int MillisecondsUntil(ChannelWait::Deadline deadline)
{
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now() + microseconds(999));
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

}  // namespace

void ChannelWait::RegisterWindow(int id, IChannelEndpoint* window)
{
    threadWindows.emplace_back(id, window);
}

void ChannelWait::UnregisterWindow(int id)
{
    std::erase_if(threadWindows, [id](const auto& entry) { return entry.first == id; });
}

void ChannelWait::AbandonWaitsWhen(int fd)
{
    abandonSignal = fd;
}

ChannelWait::Result ChannelWait::WaitServing(int fd, short events, Deadline deadline)
{
    std::vector<pollfd> entries;
    std::vector<int> owners;
    for (;;) {
        const int limitMs = MillisecondsUntil(deadline);
        if (limitMs == 0 && std::chrono::steady_clock::now() >= deadline)
            return Result::TimedOut;
        entries.assign({pollfd{fd, events, 0}, pollfd{abandonSignal, POLLIN, 0}});
        owners.assign(kFirstWindowEntry, -1);
        for (const auto& [id, window] : threadWindows) {
            window->AppendPollEntries(entries);
            owners.resize(entries.size(), id);
        }
        const int ready = ::poll(entries.data(), entries.size(), limitMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Result::Failed;
        }
        if (entries[kAbandonEntry].revents != 0)
            return Result::Abandoned;
        if (fd >= 0 && entries[kAwaitedEntry].revents != 0)
            return Result::Ready;
        // One window event per round: its procedure may add or remove windows.
        for (std::size_t i = kFirstWindowEntry; i < entries.size(); ++i) {
            if (entries[i].revents == 0)
                continue;
            if (IChannelEndpoint* window = FindWindow(owners[i]))
                window->HandleReady(entries[i].fd, entries[i].revents);
            break;
        }
    }
}

}  // namespace DarIdadod::Platform
