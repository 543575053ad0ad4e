#pragma once

// A second network namespace for tests, joined to the test's own private
// namespace by a veth pair, so that two hosts can talk over a real link
// without anything leaving the test's namespaces. The namespace lives on a
// thread of its own: sockets made by work handed to Run belong to it. The
// pair is deleted when the object goes away, and with the test process's
// namespaces should the process die.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace DarIdadod::Test {

struct VethSetup {
    std::string localAddress = "10.213.0.1/24";
    // Globally administered (from the range set aside for documentation), so
    // that the adapter rules take the local end as a real adapter.
    std::string localHardwareAddress = "00:00:5e:00:53:01";
    std::vector<std::string> peerAddresses = {"10.213.0.2/24", "10.213.0.3/24"};
};

class PeerNamespace {
public:
    explicit PeerNamespace(VethSetup setup = {});
    ~PeerNamespace();

    PeerNamespace(const PeerNamespace&) = delete;
    PeerNamespace& operator=(const PeerNamespace&) = delete;

    // Empty when both ends are up with their addresses, else what went wrong.
    const std::string& Failure() const { return failure_; }

    const std::string& LocalInterface() const { return local_; }
    const std::string& PeerInterface() const { return peer_; }

    // Runs `work` on the peer namespace's thread and waits for it.
    void Run(const std::function<void()>& work);

private:
    void Serve();
    bool SetUpLink(const VethSetup& setup);

    std::string local_;
    std::string peer_;
    std::string failure_;
    bool linkCreated_ = false;

    std::mutex lock_;  // guards everything below
    std::condition_variable changed_;
    bool ready_ = false;
    bool entered_ = false;
    int enterError_ = 0;
    pid_t threadId_ = 0;
    const std::function<void()>* work_ = nullptr;
    bool ending_ = false;
    std::thread thread_;
};

// Runs `ip` with the arguments in the calling thread's network namespace;
// true when it succeeded.
bool RunIp(const std::vector<std::string>& arguments);

// True when the interface is up with a carrier in the calling thread's namespace.
bool InterfaceIsRunning(const std::string& name);

}  // namespace DarIdadod::Test
