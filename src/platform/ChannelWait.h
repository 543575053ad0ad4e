#pragma once

// Inside the window-message channel: the windows a thread owns, and the wait
// that keeps serving them. A thread that waits for its own sent message to
// be written or answered keeps handling the messages sent to its windows
// meanwhile, so two windows that answer each other from inside their
// handlers never deadlock. Not for callers outside the channel.

#include <chrono>
#include <poll.h>
#include <vector>

namespace DarIdadod::Platform {

class IChannelEndpoint {
public:
    virtual ~IChannelEndpoint() = default;
    // The descriptors this window wants to hear about.
    virtual void AppendPollEntries(std::vector<pollfd>& entries) = 0;
    // One of them is ready; may run the window's procedure.
    virtual void HandleReady(int fd, short revents) = 0;
};

class ChannelWait {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Result { Ready, TimedOut, Failed, Abandoned };

    // The calling thread's windows; `id` is unique in the process.
    static void RegisterWindow(int id, IChannelEndpoint* window);
    static void UnregisterWindow(int id);

    // From now on every wait of the calling thread ends as Abandoned as soon
    // as `fd` is readable (an eventfd its owner raises to stop the thread);
    // -1 ends that.
    static void AbandonWaitsWhen(int fd);

    // Waits until `fd` shows one of `events` (a negative fd only waits for the
    // deadline), handling meanwhile what arrives for this thread's windows.
    static Result WaitServing(int fd, short events, Deadline deadline);
};

}  // namespace DarIdadod::Platform
