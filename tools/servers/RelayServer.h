#pragma once

// The relay server: PCs log in with "loginhost" and stay connected; a phone
// logs in as a guest with a ticket from the API server and is joined to its
// PC, and from then on every "relay" record and the bytes it announces pass
// between the two untouched. One thread serves every connection through
// epoll, so an idle PC costs a socket and a small record, not a thread.

#include "discovery/RelayGuestProtocol.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace DarIdadod::Servers {

struct RelayServerOptions {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 0;  // 0: any free port
    std::string secret;      // shared with the API server that signs guest tickets
    // A connection must say who it is within this time.
    std::chrono::seconds firstLineLimit{10};
    // A connection silent for this long is closed; PCs ping every 590 s.
    std::chrono::seconds idleLimit{1800};
};

struct RelayConnection;

class RelayServer {
public:
    explicit RelayServer(RelayServerOptions options);
    ~RelayServer();

    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds and listens; false (with errno set) on failure.
    bool Listen();
    std::uint16_t Port() const { return port_; }

    // Serves until Stop. Call on one thread only.
    void Run();
    // Safe from any thread and from a signal handler.
    void Stop();

    std::size_t HostCount() const { return hostCount_.load(); }
    std::size_t ConnectionCount() const { return connectionCount_.load(); }

private:
    void AcceptAll();
    void OnReadable(RelayConnection& connection);
    void Consume(RelayConnection& connection, const char* bytes, std::size_t count);
    void HandleLine(RelayConnection& connection, const std::string& line);
    void HandlePendingLine(RelayConnection& connection, const std::vector<std::string>& pieces);
    void LogInHost(RelayConnection& connection, const std::string& udid);
    void LogInGuest(RelayConnection& connection, const std::string& ticket);
    void AnswerHostQuery(RelayConnection& connection, const std::vector<std::string>& pieces);
    void BeginForwarding(RelayConnection& connection, const std::vector<std::string>& pieces);
    void BanGuest(RelayConnection& host);

    void Queue(RelayConnection& connection, const char* bytes, std::size_t count);
    void QueueLine(RelayConnection& connection, const std::string& record);
    void Flush(RelayConnection& connection);
    void UpdateInterest(RelayConnection& connection);
    void CloseAfterFlush(RelayConnection& connection);
    void Close(RelayConnection& connection);
    void Unlink(RelayConnection& host, RelayConnection& guest);
    void Sweep();

    RelayServerOptions options_;
    int listening_ = -1;
    int epoll_ = -1;
    int wake_ = -1;  // eventfd that ends Run
    std::uint16_t port_ = 0;

    std::unordered_map<int, std::unique_ptr<RelayConnection>> connections_;
    std::unordered_map<std::string, RelayConnection*> hosts_;
    // Closed during one round of events, freed after it, so that an event
    // further down the same round never touches freed memory.
    std::vector<std::unique_ptr<RelayConnection>> closed_;
    std::atomic<std::size_t> hostCount_{0};
    std::atomic<std::size_t> connectionCount_{0};
};

}  // namespace DarIdadod::Servers
