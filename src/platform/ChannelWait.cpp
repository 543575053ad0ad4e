#include "platform/ChannelWait.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace DarIdadod::Platform {

namespace {

// Windows belong to the thread that made them; only it serves them.
thread_local std::vector<std::pair<int, IChannelEndpoint*>> threadWindows;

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

ChannelWait::Result ChannelWait::WaitServing(int fd, short events, Deadline deadline)
{
    std::vector<pollfd> entries;
    std::vector<int> owners;
    for (;;) {
        const int limitMs = MillisecondsUntil(deadline);
        if (limitMs == 0 && std::chrono::steady_clock::now() >= deadline)
            return Result::TimedOut;
        entries.assign(1, pollfd{fd, events, 0});
        owners.assign(1, -1);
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
        if (fd >= 0 && entries[0].revents != 0)
            return Result::Ready;
        // One window event per round: its procedure may add or remove windows.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (entries[i].revents == 0)
                continue;
            if (IChannelEndpoint* window = FindWindow(owners[i]))
                window->HandleReady(entries[i].fd, entries[i].revents);
            break;
        }
    }
}

}  // namespace DarIdadod::Platform
