#pragma once

// A flag one thread raises to end another thread's blocking wait on a socket
// at once, so that the waiting thread needs no short polling period to notice
// that it should stop.

#include "platform/Socket.h"

#include <atomic>
#include <vector>

namespace DarIdadod::Platform {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();

    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void Raise();
    void Lower();

    // Waits until the socket is readable or the signal is raised, for at most
    // limitMs milliseconds (negative: no limit). Ready in both cases; the
    // caller checks what it is waiting for.
    WaitResult WaitReadable(SOCKET socket, int limitMs) const;

    // The same for many sockets at once: `ready` receives, per socket, whether
    // it is readable or its connection has ended or failed.
    WaitResult WaitAnyReadable(const std::vector<SOCKET>& sockets, int limitMs, std::vector<bool>& ready) const;

    // Waits until the socket is writable (a connect in progress has ended)
    // or the signal is raised, for at most limitMs milliseconds (negative:
    // no limit); `writable` tells whether the socket is.
    WaitResult WaitWritable(SOCKET socket, int limitMs, bool& writable) const;

    // Raised and not lowered since.
    bool IsRaised() const { return raised_.load(); }

private:
    WaitResult Wait(const std::vector<SOCKET>& sockets, short events, int limitMs, std::vector<bool>& ready) const;

    int event_ = -1;
    // Also kept apart from the descriptor, which may be missing.
    std::atomic<bool> raised_{false};
};

}  // namespace DarIdadod::Platform
