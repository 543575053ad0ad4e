#pragma once

// The LAN discovery responder. Phones broadcast a "find" datagram to the
// discovery port; the responder answers with "ack" (computer name, TCP port,
// udid), and broadcasts "awake" when it starts and "close" when it stops on
// every usable adapter. A receive thread reads and queues datagrams and sends
// the announcements; a processing thread answers the queued requests.

#include "discovery/SenderRateLimit.h"
#include "platform/Socket.h"
#include "platform/ThreadGroup.h"
#include "platform/WakeSignal.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace DarIdadod::Controller {

using Platform::SOCKET;

class CNetworkFinder {
public:
    // Longest datagram read; a longer one is dropped.
    static constexpr std::size_t kDatagramCapacity = 256;

    // `name` is the computer name in UTF-8; `tcpPort` the LAN host's port.
    CNetworkFinder(std::string udid, std::uint16_t port, std::string name, std::uint32_t tcpPort);
    ~CNetworkFinder();  // stops

    CNetworkFinder(const CNetworkFinder&) = delete;
    CNetworkFinder& operator=(const CNetworkFinder&) = delete;

    // Binds the discovery port on all addresses and starts both threads, which
    // broadcast "awake". 0 (also when already running) or the error number.
    int Start();

    // Broadcasts "close" from the discovery port, ends both threads, releases
    // the port and forgets unanswered requests. Nothing happens when stopped.
    void Stop();

    // Stops, takes the new port and starts again; so "close" leaves from the
    // old port and "awake" from the new one. False when the new port cannot be
    // bound; the responder then stays stopped.
    bool Rebind(std::uint16_t port);

    bool IsRunning() const { return running_.load(); }
    std::uint16_t Port() const { return port_.load(); }
    const std::string& Udid() const { return udid_; }
    std::uint32_t TcpPort() const { return tcpPort_; }
    const std::string& TcpPortText() const { return tcpPortText_; }

private:
    struct Request {
        std::string text;
        std::string address;
        std::uint16_t port = 0;
    };

    int StartLocked();
    void StopLocked();

    void ReceiveLoop(SOCKET socket);
    void ReceiveOne(SOCKET socket);
    void Enqueue(Request request);

    void ProcessLoop();
    bool WaitForRequest(Request& request);
    void ProcessRequest(const Request& request);

    // Sends "awake" or "close" to the broadcast address of every usable
    // adapter at the discovery port; true when at least one datagram left.
    bool Announce(std::string_view kind);
    void SendAck(const std::string& address, std::uint16_t port);

    const std::string udid_;
    const std::string name_;
    const std::uint32_t tcpPort_;
    const std::string tcpPortText_;
    const std::string ackText_;
    const std::string awakeText_;
    const std::string closeText_;

    std::atomic<std::uint16_t> port_;
    std::atomic<bool> running_{false};

    // Serialises Start, Stop and Rebind. Taken before queueLock_.
    std::mutex lifecycleLock_;

    // Replaced only by Start and Stop while no responder thread runs.
    Platform::UniqueSocket socket_;

    // Guards queue_ and the changes of stopping_, so that a waiting
    // processing thread never misses either.
    std::mutex queueLock_;
    std::condition_variable requestReady_;
    std::deque<Request> queue_;
    std::atomic<bool> stopping_{false};

    // Wakes the receive thread from its wait on the socket when stopping.
    Platform::WakeSignal wake_;

    // Used by the processing thread alone.
    SenderRateLimit rateLimit_;

    Platform::ThreadGroup threads_;
};

}  // namespace DarIdadod::Controller
