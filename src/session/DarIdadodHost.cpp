/*
 * Implements the transport-independent half of a host: a message queue and a file queue, each with
 * its own mutex and condition variable, filled by QueueMessage and QueueFile from any thread and
 * drained one item per step through SendOneQueued, PopMessage and PopFile. The message queue
 * counts its bytes. Once a message would pass kMaxQueuedBytes, it latches an overflow flag that
 * discards further messages until OpenQueueForSession. SendFinalMessages sets the closing flag
 * under the socket lock, and from then on QueueMessage and QueueFile drop what they are given.
 */
#include "session/DarIdadodHost.h"

#include "platform/Diagnostics.h"
#include "session/Frame.h"

namespace DarIdadod::Controller {

CDarIdadodHost::CDarIdadodHost(CDarIdadodHostHandler* handler) : handler_(handler) {}

CDarIdadodHost::~CDarIdadodHost() = default;

bool CDarIdadodHost::ReceiveMessageText(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                                        std::string& text, int limitMs)
{
    std::vector<char> payload;
    const bool received = ReceiveMessage(socket, disconnected, guestLeft, type, payload, limitMs);
    // Only a received frame is converted; on failure the text is emptied rather than left holding
    // an earlier value.
    text = received ? PayloadText(payload) : std::string();
    return received;
}

bool CDarIdadodHost::SendOneQueued()
{
    // The socket lock is taken before popping, so a message leaves the queue only when a session
    // socket exists to write it to; without one it stays queued.
    LockedSocket socket(*this);
    if (!socket.IsValid())
        return false;
    std::uint8_t type = 0;
    std::string text;
    if (!PopMessage(type, text))
        return false;
    return SendMessageNow(socket.Get(), type, text);
}

bool CDarIdadodHost::QueueMessage(std::uint8_t type, std::string_view text)
{
    // Only this case returns false; dropped messages and overflow still report true.
    if ((type != 1 && type != 2) || text.empty())
        return false;
    {
        std::lock_guard lock(messageLock_);
        if (closing_.load() || queueOverflowed_)
            return true;
        // The room left is the limit minus the bytes waiting: with 100 bytes short of the limit
        // queued, a 100-byte text still fits and a 101-byte one overflows.
        if (text.size() <= kMaxQueuedBytes - queuedBytes_) {
            messages_.emplace_back(type, std::string(text));
            queuedBytes_ += text.size();
            messageQueued_.notify_one();
            return true;
        }
        // Overflow discards everything already queued, and the flag makes later QueueMessage and
        // ReplaceMessagesWith calls discard their texts too.
        queueOverflowed_ = true;
        messages_.clear();
        queuedBytes_ = 0;
    }
    Platform::DiagnosticLine("session", "the phone does not read what is sent to it; the session ends");
    // Outside the message lock: ending the session takes the socket lock.
    DropSession();
    return true;
}

std::size_t CDarIdadodHost::QueuedBytes() const
{
    std::lock_guard lock(messageLock_);
    return queuedBytes_;
}

bool CDarIdadodHost::QueueFile(std::uint8_t type, std::string_view header, std::string_view path,
                               std::string_view binid, bool deleteAfter, std::string_view targetapp)
{
    if (!HasSessionSocket() || header.empty() || path.empty() || binid.empty() || targetapp.empty())
        return false;
    {
        std::lock_guard lock(fileLock_);
        if (closing_.load())
            return true;
        // The job carries the serial of the session it was queued for, so that SendOneFile can
        // drop it once a later session has begun.
        files_.push_back(FileJob{type, std::string(header), std::string(path), std::string(targetapp),
                                 std::string(binid), deleteAfter, SessionSerial()});
    }
    fileQueued_.notify_one();
    return true;
}

SessionInfo CDarIdadodHost::GetSessionInfo() const
{
    std::lock_guard lock(sessionInfoLock_);
    return sessionInfo_;
}

void CDarIdadodHost::SetSessionInfo(const SessionInfo& info)
{
    std::lock_guard lock(sessionInfoLock_);
    // An empty udid resets all four fields to empty strings, so no partial identity is ever
    // stored.
    sessionInfo_ = info.udid.empty() ? SessionInfo{} : info;
}

bool CDarIdadodHost::PopMessage(std::uint8_t& type, std::string& text)
{
    std::lock_guard lock(messageLock_);
    if (messages_.empty())
        return false;
    type = messages_.front().first;
    text = std::move(messages_.front().second);
    messages_.pop_front();
    // The moved-out text's size is subtracted so that queuedBytes_ stays the sum of what still
    // waits.
    queuedBytes_ -= text.size();
    return true;
}

bool CDarIdadodHost::PopFile(FileJob& job)
{
    std::lock_guard lock(fileLock_);
    if (files_.empty())
        return false;
    job = std::move(files_.front());
    files_.pop_front();
    return true;
}

void CDarIdadodHost::ClearMessages()
{
    std::lock_guard lock(messageLock_);
    messages_.clear();
    queuedBytes_ = 0;
}

void CDarIdadodHost::OpenQueueForSession()
{
    std::lock_guard lock(messageLock_);
    messages_.clear();
    queuedBytes_ = 0;
    // Unlike ClearMessages, this also lifts the overflow latch.
    queueOverflowed_ = false;
}

void CDarIdadodHost::ClearFiles()
{
    std::lock_guard lock(fileLock_);
    files_.clear();
}

void CDarIdadodHost::ReplaceMessagesWith(std::uint8_t type, std::string_view text)
{
    ReplaceMessagesWith(type, std::vector<std::string>{std::string(text)});
}

void CDarIdadodHost::ReplaceMessagesWith(std::uint8_t type, const std::vector<std::string>& texts)
{
    {
        std::lock_guard lock(messageLock_);
        messages_.clear();
        queuedBytes_ = 0;
        // After an overflow the queue stays empty and no waiter is notified.
        if (queueOverflowed_)
            return;  // the session is ending already
        for (const std::string& text : texts) {
            // Bad types and empty texts are skipped silently, and no byte limit is checked here.
            if ((type == 1 || type == 2) && !text.empty()) {
                messages_.emplace_back(type, text);
                queuedBytes_ += text.size();
            }
        }
    }
    messageQueued_.notify_one();
}

void CDarIdadodHost::SendFinalMessages(std::uint8_t type, const std::vector<std::string>& texts)
{
    // Under the socket lock, like every write: a message being written
    // finishes first, and the send thread then takes the sequence whole.
    LockedSocket socket(*this);
    if (!socket.IsValid())
        return;
    // Closing is set before the queue is replaced, both under the socket lock, so a racing
    // QueueMessage either lands before the replacement and is cleared, or sees closing_ and is
    // dropped.
    SetClosing(true);
    ReplaceMessagesWith(type, texts);
}

void CDarIdadodHost::WakeQueueWaiters()
{
    // Taking each lock once orders the state change before the waiters'
    // predicate checks, so no wake-up is lost.
    { std::lock_guard lock(messageLock_); }
    messageQueued_.notify_all();
    { std::lock_guard lock(fileLock_); }
    fileQueued_.notify_all();
}

}  // namespace DarIdadod::Controller
