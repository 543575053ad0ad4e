#pragma once

// A flag one thread raises to end another thread's blocking wait on a socket
// at once, so that the waiting thread needs no short polling period to notice
// that it should stop.

#include "platform/Socket.h"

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

private:
    int event_ = -1;
};

}  // namespace DarIdadod::Platform
