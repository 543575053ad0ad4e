#pragma once

// The TCP server through which phones on the local network reach the PC. One
// accept thread takes connections: while a phone is logging in or connected
// a newcomer is turned away at once ("No More Connect", on a bounded number
// of turn-away threads); otherwise it waits among the pending connections
// until its first message has arrived whole. Only then is the login claimed
// and run on a login thread, and an admitted phone gets a receive thread (it
// runs every command handler), a send thread and a file thread.

#include "platform/ThreadGroup.h"
#include "session/DarIdadodHost.h"
#include "session/Frame.h"
#include "session/FrameReader.h"
#include "session/PendingConnections.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace DarIdadod::Controller {

// The bounds that keep one peer from holding the host for every other.
struct LocalHostLimits {
    int firstMessageMs = kFirstMessageLimitMs;  // from acceptance to a whole first message
    int sendMs = kSendLimitMs;                  // for each frame (or file chunk) written to a phone
    int pendingPerAddress = 16;                 // connections waiting for their first message
    int pendingTotal = 128;
    int turnAwaysAtOnce = 32;                   // "No More Connect" answers served together
};

class CLocalHost final : public CDarIdadodHost {
public:
    explicit CLocalHost(CDarIdadodHostHandler* handler, LocalHostLimits limits = {});
    ~CLocalHost() override;

    // Listens on the first free port at or above `port` (16000 for a port
    // outside 1025..39999). 0, or the error number when no socket could be made.
    int Start(std::uint16_t port);

    // Ends every thread of the host (waiting up to about a second, and one
    // more for a login that still writes) and reports the end of the session
    // and of listening to the handler.
    void Stop();

    std::uint16_t Port() const { return port_.load(); }

    SOCKET LockSocket() override;
    void UnlockSocket(SOCKET socket) override;
    // With a limit, a frame that has not completed when the time runs out is
    // kept and continued by the next call on the same connection.
    bool ReceiveMessage(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                        std::vector<char>& payload, int limitMs) override;
    // A frame the phone does not take within the send limit ends the connection.
    bool SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text) override;
    void AwaitClose(SOCKET socket, bool& disconnected, bool& guestLeft, int ms) override;
    void SendFinalMessage(std::uint8_t type, std::string_view text) override;
    void CloseSession() override;
    void CloseSessionOf(unsigned serial) override;
    bool SendFileChunk(SOCKET socket, std::string_view binMessage, const char* bytes, std::size_t count) override;

protected:
    bool HasSessionSocket() const override;

private:
    void AcceptLoop(SOCKET listening);
    void Welcome(Platform::UniqueSocket connection, std::uint32_t peerAddress);
    void OnFirstMessage(Platform::UniqueSocket connection, std::uint8_t type, const std::string& text);
    void TurnAway(Platform::UniqueSocket connection);
    void ServeTurnAway(SOCKET connection);
    void RunLogin(SOCKET connection, std::uint8_t type, const std::string& text);
    bool BeginSession(SOCKET connection);
    void ReceiveLoop(SOCKET socket);
    // `generation` is the session's serial: a send or file thread of an
    // ended session never serves the next phone.
    void SendLoop(unsigned generation);
    void FileLoop(unsigned generation);
    bool SessionIsCurrent(unsigned generation) const;
    // Empties a handle slot only while it still holds `own`: a thread that
    // ends a login, session or listening may find the slot taken by the
    // next one already. Under the handle lock; true when it was emptied.
    static bool ReleaseSlot(std::atomic<SOCKET>& slot, SOCKET own);
    // Closes the session's own socket, and empties the session slot only
    // while it still holds that socket.
    void EndSession(SOCKET socket);
    void ShutdownLogin();
    void ReportSessionEnded(CDarIdadodHostHandler* handler);
    void ReportHostDown(CDarIdadodHostHandler* handler);

    const LocalHostLimits limits_;
    std::atomic<std::uint16_t> port_{0};

    // Held by whoever writes to the session socket (one message, or one file
    // chunk with its raw bytes) and while the session socket changes. Taken
    // before the message lock and before the handle lock, never after them.
    std::mutex socketLock_;

    // Guards closing the handles below against other threads shutting them
    // down: Stop and CloseSession wake a thread that blocks on one of them
    // without waiting for the socket lock that a blocked writer holds. Taken
    // after the socket lock when both are needed; no lock is taken under it.
    std::mutex handleLock_;
    std::atomic<SOCKET> listening_{Platform::INVALID_SOCKET};
    std::atomic<SOCKET> session_{Platform::INVALID_SOCKET};
    std::atomic<SOCKET> loggingIn_{Platform::INVALID_SOCKET};
    std::vector<SOCKET> turningAway_;

    // Continues the login's messages across its short reads. Only ever held
    // alone.
    std::mutex loginReaderLock_;
    FrameReader loginReader_;
    SOCKET loginReaderSocket_ = Platform::INVALID_SOCKET;

    // Each is reported to the handler once: by the thread that ends the
    // session or the listening, or by Stop when it had detached the handler.
    std::atomic<bool> sessionEndPending_{false};
    std::atomic<bool> hostUp_{false};

    Platform::ThreadGroup threads_;

    // Last: its thread calls into everything above, and ends first.
    PendingConnections pending_;
};

}  // namespace DarIdadod::Controller
