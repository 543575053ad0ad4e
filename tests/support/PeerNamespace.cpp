/*
 * Builds a second network namespace on a thread of its own and links it to the caller's namespace
 * with a veth pair made by the ip tool. The constructor starts Serve and waits until that thread
 * has unshared and published its thread id. It then creates the pair with the peer end placed in
 * that thread's namespace. Run passes work to the thread through work_ under lock_, so peer-side
 * commands and sockets run in that namespace. The destructor deletes the pair and sets ending_
 * before it joins.
 */
#include "support/PeerNamespace.h"

#include "support/Waiting.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace DarIdadod::Test {

namespace {

// Numbers each pair made in this process, so that the interface names of objects alive at once
// differ.
std::atomic<int> pairsMade{0};

}  // namespace

bool RunIp(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"ip"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // The child inherits the calling thread's network namespace, which is how the same RunIp acts
    // on either side depending on the thread that calls it.
    if (::posix_spawnp(&child, "ip", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // Retries when a signal interrupts waitpid; any other failure counts as the command failing.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool InterfaceIsRunning(const std::string& name)
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    const bool known = ::ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    ::close(probe);
    return known && (request.ifr_flags & IFF_UP) && (request.ifr_flags & IFF_RUNNING);
}

PeerNamespace::PeerNamespace(VethSetup setup)
{
    const int number = pairsMade++;
    local_ = "ddlocal" + std::to_string(number);
    peer_ = "ddpeer" + std::to_string(number);
    thread_ = std::thread([this] { Serve(); });
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return ready_; });
    if (!entered_) {
        failure_ = std::string("cannot make the peer network namespace: ") + std::strerror(enterError_);
        return;
    }
    lock.unlock();
    if (!SetUpLink(setup) && failure_.empty())
        failure_ = "cannot set up the veth pair " + local_ + "/" + peer_;
}

PeerNamespace::~PeerNamespace()
{
    // Deleting one end deletes the other, in whichever namespace it is.
    if (linkCreated_)
        RunIp({"link", "del", "dev", local_});
    {
        std::lock_guard lock(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PeerNamespace::Serve()
{
    // unshare here moves only this thread into the new namespace. errno is saved at once, because
    // the constructor reports it later.
    const bool entered = ::unshare(CLONE_NEWNET) == 0;
    const int error = errno;
    {
        std::lock_guard lock(lock_);
        entered_ = entered;
        enterError_ = error;
        threadId_ = ::gettid();
        ready_ = true;
    }
    changed_.notify_all();
    std::unique_lock lock(lock_);
    for (;;) {
        // work_ points at the caller's function, which stays alive while Run waits. Clearing it
        // and notifying wakes Run.
        changed_.wait(lock, [this] { return ending_ || work_; });
        if (ending_)
            return;
        (*work_)();
        work_ = nullptr;
        changed_.notify_all();
    }
}

void PeerNamespace::Run(const std::function<void()>& work)
{
    std::unique_lock lock(lock_);
    work_ = &work;
    changed_.notify_all();
    changed_.wait(lock, [this] { return work_ == nullptr; });
}

bool PeerNamespace::SetUpLink(const VethSetup& setup)
{
    // Given the Serve thread's id as its netns argument, ip creates the peer end directly in that
    // thread's namespace.
    linkCreated_ = RunIp({"link", "add", local_, "address", setup.localHardwareAddress, "type", "veth", "peer", "name",
                          peer_, "netns", std::to_string(threadId_)});
    if (!linkCreated_)
        return false;
    if (!RunIp({"addr", "add", setup.localAddress, "dev", local_}) || !RunIp({"link", "set", "dev", local_, "up"}))
        return false;
    bool peerReady = false;
    Run([&] {
        peerReady = RunIp({"link", "set", "dev", "lo", "up"});
        for (const std::string& address : setup.peerAddresses)
            peerReady = peerReady && RunIp({"addr", "add", address, "dev", peer_});
        peerReady = peerReady && RunIp({"link", "set", "dev", peer_, "up"})
            && WaitUntil([&] { return InterfaceIsRunning(peer_); });
    });
    // The carrier comes up a moment after both ends are set up.
    if (!peerReady || !WaitUntil([&] { return InterfaceIsRunning(local_); })) {
        failure_ = "the veth pair " + local_ + "/" + peer_ + " did not come up";
        return false;
    }
    return true;
}

}  // namespace DarIdadod::Test
