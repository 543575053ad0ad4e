#include "controller/PendingLogin.h"

namespace DarIdadod::Controller {

using namespace Platform;

void CPendingLogin::Begin(SOCKET socket)
{
    std::lock_guard lock(lock_);
    socket_ = socket;
    writing_ = false;
    cancelled_ = false;
}

void CPendingLogin::End()
{
    std::lock_guard lock(lock_);
    socket_ = INVALID_SOCKET;
    writing_ = false;
    writeEnded_.notify_all();
}

bool CPendingLogin::BeginReply()
{
    std::lock_guard lock(lock_);
    if (cancelled_)
        return false;
    writing_ = true;
    return true;
}

void CPendingLogin::EndReply()
{
    std::lock_guard lock(lock_);
    writing_ = false;
    writeEnded_.notify_all();
}

bool CPendingLogin::MayWriteLastReply()
{
    SOCKET socket;
    {
        std::lock_guard lock(lock_);
        socket = socket_;
    }
    // A login reply is far smaller than the room a writable socket has.
    return IsValidSocket(socket) && WaitWritable(socket, 0) == WaitResult::Ready;
}

void CPendingLogin::Cancel()
{
    std::unique_lock lock(lock_);
    if (!IsValidSocket(socket_))
        return;
    cancelled_ = true;
    // A write to a phone that reads ends within the grace, and the phone
    // still learns why the login ended.
    if (writeEnded_.wait_for(lock, kWriteGrace, [&] { return !writing_ || !IsValidSocket(socket_); }))
        return;
    ShutdownSocket(socket_);
}

}  // namespace DarIdadod::Controller
