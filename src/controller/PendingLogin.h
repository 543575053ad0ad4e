#pragma once

// The login that waits for its code, as far as other threads need to know
// it: its socket, and whether its thread is writing a reply. A cancel (from
// the window or the console) must free the login slot at once, also when the
// phone does not read and a reply write blocks: such a write is ended by
// shutting the socket down, which is safe from another thread because the
// login's own thread still closes it, and only after the login ended here.

#include "platform/Socket.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace DarIdadod::Controller {

class CPendingLogin {
public:
    // How long a cancel lets a reply that is being written finish; a write
    // that takes longer is one to a phone that does not read.
    static constexpr std::chrono::milliseconds kWriteGrace{100};

    // The login of `socket` begins; nothing of an earlier login carries over.
    void Begin(Platform::SOCKET socket);
    // The login ended; its socket is forgotten before its thread closes it.
    void End();

    // Around each reply the login writes. BeginReply is false once the login
    // was cancelled; then nothing may be written (and EndReply not called).
    bool BeginReply();
    void EndReply();
    // Before the reply that says why the login ended (after a cancel or a
    // stop): true when it cannot block, so a phone that does not read cannot
    // keep the login.
    bool MayWriteLastReply();

    // From any thread: the login is to end at once.
    void Cancel();

    // Ends the login of the current scope, whatever way the scope is left.
    class Scope {
    public:
        Scope(CPendingLogin& login, Platform::SOCKET socket) : login_(login) { login_.Begin(socket); }
        ~Scope() { login_.End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CPendingLogin& login_;
    };

private:
    std::mutex lock_;  // guards everything below
    std::condition_variable writeEnded_;
    Platform::SOCKET socket_ = Platform::INVALID_SOCKET;
    bool writing_ = false;
    bool cancelled_ = false;
};

}  // namespace DarIdadod::Controller
