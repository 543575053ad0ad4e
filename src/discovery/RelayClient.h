#pragma once

// The second way a phone reaches the PC: instead of listening, the PC keeps
// one outgoing connection to a relay server on the internet, logged in there
// with its udid. A phone outside the local network connects to the relay
// with a pairing key; the relay announces it ("connectguest") and carries its
// frames both ways, each behind a "relay" record. To the controller a guest
// is an ordinary session: the same login, messages and queues.
//
// Threads: a connection thread for the client's whole life (it logs in and
// reconnects on its schedule), and per relay connection a receive thread (it
// runs the guest's login and every command handler), a send thread (queued
// messages and the keep-alive) and a file thread.

#include "discovery/RelayRecord.h"
#include "discovery/RelayWebApi.h"
#include "platform/ThreadGroup.h"
#include "platform/WakeSignal.h"
#include "session/DarIdadodHost.h"
#include "session/Frame.h"
#include "session/FrameReader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace DarIdadod::Controller {

enum class RelayState : int {
    Offline = 0,         // no relay connection
    Online = 1,          // logged in at the relay, no guest
    GuestLoggingIn = 2,  // a guest runs the login
    GuestSession = 3,    // a guest's session is live
};

// Why an attempt to log in at the relay did not succeed; the client goes on
// trying on its schedule.
enum class RelayWait {
    NotConfigured,  // no API server configured (the built-in address reaches no one)
    NoNetwork,      // no network connection other than loopback yet
    NoRelayServer,  // the API server named no relay
    CannotConnect,  // the relay it named did not take the connection
    LoginRefused,   // the relay refused the login
};

struct RelayClientOptions {
    // The API server's base URL; empty means the configured one.
    std::string apiBaseUrl;
    // Told on the connection thread after each attempt that did not log in:
    // the reason and where (the API server's URL or the relay's address:port).
    std::function<void(RelayWait, const std::string&)> onWait;
    // Whether the machine may reach the internet; empty means the platform's answer.
    std::function<bool()> isConnected;
    // The clock that times the keep-alive; empty means the steady clock.
    std::function<std::chrono::steady_clock::time_point()> keepAliveClock;
    // From "connectguest" to the guest's whole first message.
    int firstMessageLimitMs = kFirstMessageLimitMs;
    // For each record, frame or file chunk written to the relay; a relay that
    // takes none within it loses the connection.
    int sendLimitMs = kSendLimitMs;
};

class CRelayClient final : public CDarIdadodHost {
public:
    // Silence after which a "ping" keeps the relay connection alive.
    static constexpr std::chrono::seconds kKeepAliveAfter{590};

    CRelayClient(CDarIdadodHostHandler* handler, std::string udid, RelayClientOptions options = {});
    ~CRelayClient() override;

    // Starts the connection thread; false when no thread could be made.
    bool StartConnectionThread();

    // One attempt to log in at the relay server named by the API server.
    bool Connect();

    // Closes the relay connection and forgets the relay; the connection
    // thread logs in again (when it runs).
    void DropConnection();

    // Ends every thread (waiting about a second for each step) and reports
    // the end of a guest session and of the relay connection to the handler.
    void Stop();

    bool FindRelay(std::string& address, std::uint16_t& port) const { return webApi_.FindRelay(address, port); }
    bool GetPincode(std::string& pincode, int& validitySeconds) const
    {
        return webApi_.GetPincode(pincode, validitySeconds);
    }
    bool DelPincode(const std::string& pincode) const { return webApi_.DelPincode(pincode); }

    RelayState State() const { return state_.load(); }
    // The relay server while there is one; empty and 0 otherwise.
    std::string RelayAddress() const;
    std::uint16_t RelayPort() const;


    SOCKET LockSocket() override;
    void UnlockSocket(SOCKET socket) override;
    // The limit is one deadline for the whole message; a frame that has not
    // completed by then is kept and continued by the next read.
    bool ReceiveMessage(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                        std::vector<char>& payload, int limitMs) override;
    bool SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text) override;
    void AwaitClose(SOCKET socket, bool& disconnected, bool& guestLeft, int ms) override;
    void SendFinalMessage(std::uint8_t type, std::string_view text) override;
    void CloseSession() override;
    void CloseSessionOf(unsigned serial) override;
    // Drops the relay connection: a guest that the PC cannot reach any more
    // leaves the relay connection unusable too.
    void DropSession() override { DropConnection(); }
    bool SendFileChunk(SOCKET socket, std::string_view binMessage, const char* bytes, std::size_t count) override;

protected:
    bool HasSessionSocket() const override;

private:
    using Clock = std::chrono::steady_clock;

    void ConnectionLoop();
    bool StopRequested() const;
    // Waits up to `limit` for Stop; true when it was asked for.
    bool WaitForStop(std::chrono::milliseconds limit);
    bool LogIn(SOCKET socket);
    bool BeginConnection(SOCKET socket, const std::string& address, std::uint16_t port);

    void ReceiveLoop(SOCKET socket);
    bool HandleRelayRecord(SOCKET socket);
    bool HandleGuestArrival(SOCKET socket);
    bool TurnAwayGuest(SOCKET socket, CDarIdadodHostHandler* handler);
    bool EndFailedGuestLogin(bool disconnected, bool guestLeft);
    void HandleGuestLeft();
    void DropUnconfirmedBan();
    void EndConnection(SOCKET socket);
    // Marks the connection dropped and shuts the socket down; safe under the
    // socket lock. The receive thread then ends the connection.
    void ShutdownConnection();

    void SendLoop(unsigned generation, Clock::time_point lastWrite);
    void FileLoop(unsigned generation);
    bool ConnectionIsCurrent(unsigned generation) const;
    Clock::time_point KeepAliveNow() const;

    // Writes one record on the relay connection under the socket lock; with
    // `onlyFor`, only while that connection is still the current one, so a
    // send thread of an ended connection never writes on the next.
    bool WriteRecordNow(std::string_view record, std::optional<unsigned> onlyFor = std::nullopt);

    void ReportSessionEnded(CDarIdadodHostHandler* handler);
    void ReportHostDown(CDarIdadodHostHandler* handler);

    const std::string udid_;
    const CRelayWebApi webApi_;
    RelayClientOptions options_;
    bool configured_ = false;  // an API server was given or configured

    std::atomic<RelayState> state_{RelayState::Offline};

    // Held by every writer of the relay connection (records, login replies,
    // frames, file chunks with their raw bytes) and while the connection
    // changes. Recursive because a file transfer holds it across the header
    // it writes with SendMessageNow. Taken before the message lock and the
    // handle lock.
    std::recursive_mutex socketLock_;
    // Guards closing the relay socket against other threads shutting it
    // down, so that Stop and DropConnection end a blocked write at once
    // instead of waiting for the socket lock its writer holds. No lock is
    // taken under it.
    std::mutex handleLock_;
    std::atomic<SOCKET> relay_{Platform::INVALID_SOCKET};
    // Cleared as soon as the connection is being dropped; the receive
    // thread then closes the socket.
    std::atomic<bool> connectionOpen_{false};
    // Distinguishes connections, so that a send or file thread of an earlier
    // connection never writes on a later one.
    std::atomic<unsigned> generation_{0};

    mutable std::mutex relayAddressLock_;  // guards relayAddress_ and relayPort_
    std::string relayAddress_;
    std::uint16_t relayPort_ = 0;

    // Read by the receive thread only (it runs the guest's login too): the
    // current record line, and a guest frame announced by a "relay" record
    // that has not arrived whole yet.
    RecordLineReader lineReader_;
    FrameReader guestFrame_;
    bool guestFrameAnnounced_ = false;

    // When a requested ban must have been confirmed with "disconnectguest";
    // 0 when none is outstanding (steady clock, milliseconds).
    std::atomic<std::int64_t> banDeadlineMs_{0};

    mutable std::mutex stopLock_;  // guards stopRequested_ and connectionThreadRunning_
    std::condition_variable stopChanged_;
    bool stopRequested_ = false;
    // Raised together with stopRequested_, so that a connect in progress
    // ends at once.
    Platform::WakeSignal stopWake_;
    bool connectionThreadRunning_ = false;

    // Each is reported to the handler once: by the thread that ends the
    // session or the connection, or by Stop when it had detached the handler.
    std::atomic<bool> sessionEndPending_{false};
    std::atomic<bool> hostUp_{false};

    Platform::ThreadGroup threads_;
};

}  // namespace DarIdadod::Controller
