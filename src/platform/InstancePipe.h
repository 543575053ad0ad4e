#pragma once

// The server side of the single-instance socket (records: InstanceRecord.h).
// The first start claims the socket; a later start finds it listening and
// hands over. A socket file left by a companion that crashed (nobody
// listens) is replaced. Starts that race are put in order by a lock file
// beside the socket, so that exactly one of them claims it.
//
// The server thread only reads records: "show" calls the handler on that
// thread (the caller hands it on to its main thread); "stop" ends the
// thread, but only once its owner is stopping it, so that no other process
// can take the single instance away. Records from another user, of another
// length, with an unknown code or not complete within a second are ignored.

#include "platform/Socket.h"
#include "platform/WakeSignal.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace DarIdadod::Platform {

class InstancePipe {
public:
    enum class Claim {
        Ours,     // this process listens at the path now
        Running,  // another process of the owner listens there
        Failed,   // no socket can be made there (Problem() says why)
    };
    using ShowHandler = std::function<void()>;

    // `owner` is the user whose instance this is: a socket, folder or peer
    // of anyone else is refused.
    explicit InstancePipe(std::string path, uid_t owner = ::getuid());
    // Stops the server and removes the socket it made.
    ~InstancePipe();

    InstancePipe(const InstancePipe&) = delete;
    InstancePipe& operator=(const InstancePipe&) = delete;

    Claim ClaimSocket();
    const std::string& Path() const { return path_; }
    uid_t Owner() const { return owner_; }
    const std::string& Problem() const { return problem_; }

    // Starts the server thread once the socket is ours; connections made
    // since the claim are served then. False when it could not start.
    bool Serve(ShowHandler onShow);
    // Sends "stop" to the server and joins its thread (the wait is ended by
    // a signal of its own when the record cannot reach the server or does
    // not end it within 10 s); then the socket file goes, unless another
    // start's socket has replaced it.
    void Stop();

private:
    void ServerLoop();
    // Whether the socket file at the path is still the one this process made.
    bool IsOwnSocketFile() const;
    // One connection's record, read with a deadline; false when the
    // server must end.
    bool HandleConnection(UniqueSocket peer);
    void RemoveSocket();

    const std::string path_;
    const uid_t owner_;
    std::string problem_;
    UniqueSocket listener_;
    // The socket file this process made, so that it never removes one that
    // replaced it.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    ShowHandler onShow_;
    WakeSignal wake_;
    std::atomic<bool> stopping_{false};
    std::mutex endLock_;  // guards ended_
    std::condition_variable endSignal_;
    bool ended_ = false;
    std::thread server_;
};

}  // namespace DarIdadod::Platform
