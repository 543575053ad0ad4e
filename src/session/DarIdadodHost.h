#pragma once

// A host is one way in which a phone reaches the PC. It owns what a session
// needs regardless of the transport: the phone's identity, the outgoing
// message and file queues, and the handler that learns of connections,
// messages and session ends.

#include "platform/Socket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Controller {

using Platform::SOCKET;

class CDarIdadodHostHandler;

// Bytes of messages a session may have waiting to be written. More means the
// phone has stopped reading; its session then ends instead of the process
// growing without end.
inline constexpr std::size_t kMaxQueuedBytes = 32 * 1024 * 1024;

// Identity of the phone in the current session, as it sent it at login.
struct SessionInfo {
    std::string udid;
    std::string name;
    std::string platform;
    std::string protocolver;
};

// One queued file transfer.
struct FileJob {
    std::uint8_t type = 1;
    std::string header;     // the announcing message, serialised
    std::string path;       // UTF-8 bytes
    std::string targetapp;
    std::string binid;
    bool deleteAfter = false;
    unsigned session = 0;   // the session it was queued for
};

class CDarIdadodHost {
public:
    explicit CDarIdadodHost(CDarIdadodHostHandler* handler);
    virtual ~CDarIdadodHost();

    CDarIdadodHost(const CDarIdadodHost&) = delete;
    CDarIdadodHost& operator=(const CDarIdadodHost&) = delete;

    // Enters the socket lock and returns the session socket, or returns the
    // invalid socket without locking when there is no session.
    virtual SOCKET LockSocket() = 0;
    virtual void UnlockSocket(SOCKET socket) = 0;

    virtual bool ReceiveMessage(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                                std::vector<char>& payload, int limitMs) = 0;
    bool ReceiveMessageText(SOCKET socket, bool& disconnected, bool& guestLeft, std::uint8_t& type,
                            std::string& text, int limitMs);
    virtual bool SendMessageNow(SOCKET socket, std::uint8_t type, std::string_view text) = 0;

    // After a rejection, gives the phone the chance to close first.
    virtual void AwaitClose(SOCKET socket, bool& disconnected, bool& guestLeft, int ms) = 0;

    // False unless the type is 1 or 2 and the text is not empty; dropped (but
    // true) while closing. A message that would take the queue past
    // kMaxQueuedBytes empties it and ends the session (DropSession); nothing
    // more is queued until the next session begins.
    virtual bool QueueMessage(std::uint8_t type, std::string_view text);

    // Bytes of the messages now waiting.
    std::size_t QueuedBytes() const;

    // False without a session or with an empty header, path, binid or
    // targetapp; dropped (but true) while closing.
    virtual bool QueueFile(std::uint8_t type, std::string_view header, std::string_view path, std::string_view binid,
                           bool deleteAfter, std::string_view targetapp);

    // Replaces everything queued by one last message; nothing queued later is
    // accepted until the next session.
    virtual void SendFinalMessage(std::uint8_t type, std::string_view text) = 0;
    // The same with a short sequence of last messages, written in order: what
    // the phone must learn before the final one (why the session ends).
    void SendFinalMessages(std::uint8_t type, const std::vector<std::string>& texts);
    virtual void CloseSession() = 0;
    // The same for the session numbered `serial` only: nothing once another
    // has begun, so that a late end of one phone's session never ends the
    // next one's.
    virtual void CloseSessionOf(unsigned serial)
    {
        if (SessionSerial() == serial)
            CloseSession();
    }

    // Ends the session at once, without a word to the phone, from any thread
    // and without waiting for a write in progress.
    virtual void DropSession() { CloseSession(); }

    // Writes one chunk of a file transfer: the "bin" frame and its raw bytes,
    // as one unit. False when any write failed.
    virtual bool SendFileChunk(SOCKET socket, std::string_view binMessage, const char* bytes, std::size_t count) = 0;

    // One step of the file thread: takes the oldest file job and streams it.
    void SendOneFile();

    // One step of the send thread: writes the oldest queued message.
    bool SendOneQueued();

    SessionInfo GetSessionInfo() const;
    // Copies all four texts when the udid is not empty, clears them otherwise.
    void SetSessionInfo(const SessionInfo& info);

    bool IsClosing() const { return closing_.load(); }

    // Names the current session; each new session gets a new number, so
    // that what was meant for one phone never reaches the next.
    unsigned SessionSerial() const { return sessionSerial_.load(); }

protected:
    CDarIdadodHostHandler* Handler() const { return handler_.load(); }
    CDarIdadodHostHandler* DetachHandler() { return handler_.exchange(nullptr); }
    void AttachHandler(CDarIdadodHostHandler* handler) { handler_.store(handler); }

    void SetClosing(bool closing) { closing_.store(closing); }

    // Called by a host under its socket lock as a session begins, before any
    // write can reach the new phone; returns the new session's number.
    unsigned BeginSessionSerial() { return ++sessionSerial_; }

    // The session socket's presence, for QueueFile.
    virtual bool HasSessionSocket() const = 0;

    // Queue access for the hosts' threads. The message lock is taken after
    // the socket lock, never before; the file lock is never held with another.
    bool PopMessage(std::uint8_t& type, std::string& text);
    bool PopFile(FileJob& job);
    void ClearMessages();
    // Empties the message queue for a new session and lifts the end that an
    // overflow put to the previous one.
    void OpenQueueForSession();
    void ClearFiles();
    void ReplaceMessagesWith(std::uint8_t type, std::string_view text);
    void ReplaceMessagesWith(std::uint8_t type, const std::vector<std::string>& texts);

    // Sleeps until a message (or file job) is queued or WakeQueueWaiters is
    // called; the predicate is checked under the queue's lock.
    template <typename Predicate>
    void WaitForMessage(Predicate stop)
    {
        std::unique_lock lock(messageLock_);
        messageQueued_.wait(lock, [&] { return !messages_.empty() || stop(); });
    }
    // Sleeps until `wake(queued)` holds (`queued`: a message waits, read under
    // the queue's lock), WakeQueueWaiters is called, or the deadline passes.
    template <typename Wake>
    void WaitForMessageUntil(std::chrono::steady_clock::time_point deadline, Wake wake)
    {
        std::unique_lock lock(messageLock_);
        messageQueued_.wait_until(lock, deadline, [&] { return wake(!messages_.empty()); });
    }
    template <typename Predicate>
    void WaitForFile(Predicate stop)
    {
        std::unique_lock lock(fileLock_);
        fileQueued_.wait(lock, [&] { return !files_.empty() || stop(); });
    }
    // The file thread's work: streams queued files for as long as
    // `sessionIsCurrent` holds.
    template <typename Predicate>
    void SendFilesWhile(Predicate sessionIsCurrent)
    {
        for (;;) {
            WaitForFile([&] { return !sessionIsCurrent(); });
            if (!sessionIsCurrent())
                return;
            SendOneFile();
        }
    }

    // Wakes the send and file threads after the session's state changed.
    void WakeQueueWaiters();

private:
    std::atomic<CDarIdadodHostHandler*> handler_;
    std::atomic<bool> closing_{false};
    std::atomic<unsigned> sessionSerial_{0};

    mutable std::mutex sessionInfoLock_;  // guards sessionInfo_
    SessionInfo sessionInfo_;

    mutable std::mutex messageLock_;  // guards messages_, queuedBytes_ and queueOverflowed_
    std::condition_variable messageQueued_;
    std::deque<std::pair<std::uint8_t, std::string>> messages_;
    std::size_t queuedBytes_ = 0;
    bool queueOverflowed_ = false;

    std::mutex fileLock_;  // guards files_
    std::condition_variable fileQueued_;
    std::deque<FileJob> files_;
};

// Holds a host's socket lock for one scope, when there is a session socket.
class LockedSocket {
public:
    explicit LockedSocket(CDarIdadodHost& host) : host_(host), socket_(host.LockSocket()) {}
    ~LockedSocket()
    {
        if (Platform::IsValidSocket(socket_))
            host_.UnlockSocket(socket_);
    }
    LockedSocket(const LockedSocket&) = delete;
    LockedSocket& operator=(const LockedSocket&) = delete;

    SOCKET Get() const { return socket_; }
    bool IsValid() const { return Platform::IsValidSocket(socket_); }

private:
    CDarIdadodHost& host_;
    SOCKET socket_;
};

}  // namespace DarIdadod::Controller
