/*
 * Test host that feeds scripted text messages to the controller's login code and records its
 * replies. Deliver queues a message, and Leave marks the phone as gone. ReceiveMessage, called by
 * the code under test, takes queued messages one at a time. SendMessageNow writes a real frame to
 * the socket and records the reply's result code. One mutex and condition variable guard the
 * queue, the flag and the replies, so test threads can wait on either side; SocketPair and
 * FillSendBuffer supply connected sockets and a full send buffer.
 */
#include "LoginHost.h"

#include "session/Frame.h"
#include "session/RemoteMessage.h"
#include "support/Waiting.h"

#include <sys/socket.h>

namespace DarIdadod::Test {

void LoginHost::Deliver(const std::string& text)
{
    std::lock_guard lock(lock_);
    incoming_.push_back(text);
    changed_.notify_all();
}

void LoginHost::Leave()
{
    std::lock_guard lock(lock_);
    left_ = true;
    changed_.notify_all();
}

bool LoginHost::WaitUntilAllRead()
{
    std::unique_lock lock(lock_);
    // Returns false if the queue has not drained within kEventLimit.
    return changed_.wait_for(lock, kEventLimit, [&] { return incoming_.empty(); });
}

std::vector<std::string> LoginHost::WaitForReplies(std::size_t count)
{
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, kEventLimit, [&] { return replyCodes_.size() >= count; });
    // After the time limit this returns whatever replies exist, which may be fewer than count.
    return replyCodes_;
}

bool LoginHost::ReceiveMessage(SOCKET, bool& disconnected, bool&, std::uint8_t& type, std::vector<char>& payload,
                               int limitMs)
{
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return !incoming_.empty() || left_; });
    // Queued messages are handed out before a departure is reported.
    if (incoming_.empty()) {
        disconnected = left_;
        return false;
    }
    const std::string text = std::move(incoming_.front());
    incoming_.pop_front();
    // Wakes WaitUntilAllRead, which waits for the queue to empty.
    changed_.notify_all();
    type = 1;
    payload.assign(text.begin(), text.end());
    // A terminating zero lets the payload be read as a C string.
    payload.push_back('\0');
    return true;
}

bool LoginHost::SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text)
{
    const bool sent = Controller::SendFrame(socket, type, text);
    Controller::RemoteMessage reply;
    reply.Parse(text);
    std::lock_guard lock(lock_);
    if (sent)
        replyCodes_.push_back(reply.GetField("resultcode").value_or("none"));
    changed_.notify_all();
    return sent;
}

SocketPair::SocketPair()
{
    int ends[2] = {-1, -1};
    // If socketpair fails, both ends stay unset.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
        pc.Reset(ends[0]);
        phone.Reset(ends[1]);
    }
}

void FillSendBuffer(Platform::SOCKET socket)
{
    // Large pieces first, then single bytes into whatever room is left.
    for (const std::size_t size : {std::size_t{4096}, std::size_t{1}}) {
        const std::string piece(size, 'x');
        // Non-blocking sends stop once the buffer refuses more, and MSG_NOSIGNAL keeps a closed
        // peer from raising SIGPIPE.
        while (::send(socket, piece.data(), piece.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
        }
    }
}

}  // namespace DarIdadod::Test
