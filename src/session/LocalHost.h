#pragma once

// The TCP server through which phones on the local network reach the PC. One
// accept thread admits connections; while the handler is idle a session
// thread runs the login, and an admitted phone gets a receive thread (it runs
// every command handler), a send thread and a file thread.

#include "platform/ThreadGroup.h"
#include "session/DarIdadodHost.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace DarIdadod::Controller {

class CLocalHost final : public CDarIdadodHost {
public:
    explicit CLocalHost(CDarIdadodHostHandler* handler);
    ~CLocalHost() override;

    // Listens on the first free port at or above `port` (16000 for a port
    // outside 1025..39999). 0, or the error number when no socket could be made.
    int Start(std::uint16_t port);

    // Ends every thread of the host (waiting up to about a second) and reports
    // the end of the session and of listening to the handler.
    void Stop();

    std::uint16_t Port() const { return port_.load(); }


    SOCKET LockSocket() override;
    void UnlockSocket(SOCKET socket) override;
    bool ReceiveMessage(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                        std::vector<char>& payload, int limitMs) override;
    bool SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text) override;
    void AwaitClose(SOCKET socket, bool& disconnected, bool& guestLeft, int ms) override;
    void SendFinalMessage(std::uint8_t type, std::string_view text) override;
    void CloseSession() override;
    bool SendFileChunk(SOCKET socket, std::string_view binMessage, const char* bytes, std::size_t count) override;

protected:
    bool HasSessionSocket() const override;

private:
    void AcceptLoop(SOCKET listening);
    void AdmitOrTurnAway(SOCKET connection);
    void RunLogin(SOCKET connection);
    void BeginSession(SOCKET connection);
    void ReceiveLoop();
    void SendLoop(unsigned generation);
    void FileLoop(unsigned generation);
    bool SessionIsCurrent(unsigned generation) const;
    void EndSession();
    void ReportSessionEnded(CDarIdadodHostHandler* handler);
    void ReportHostDown(CDarIdadodHostHandler* handler);

    std::atomic<std::uint16_t> port_{0};

    // Held by whoever writes to the session socket (one message, or one file
    // chunk with its raw bytes) and while the session socket changes. Taken
    // before the message lock, never after it.
    std::mutex socketLock_;

    std::atomic<SOCKET> listening_{Platform::INVALID_SOCKET};
    std::atomic<SOCKET> session_{Platform::INVALID_SOCKET};
    std::atomic<SOCKET> loggingIn_{Platform::INVALID_SOCKET};

    // Distinguishes sessions, so that a send or file thread of an ended
    // session can never serve the next phone.
    std::atomic<unsigned> generation_{0};

    // Each is reported to the handler once: by the thread that ends the
    // session or the listening, or by Stop when it had detached the handler.
    std::atomic<bool> sessionEndPending_{false};
    std::atomic<bool> hostUp_{false};

    Platform::ThreadGroup threads_;
};

}  // namespace DarIdadod::Controller
