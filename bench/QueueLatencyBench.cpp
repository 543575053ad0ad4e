// Time from QueueMessage on the LAN host to the phone having the whole frame,
// over loopback, in a private network namespace when one can be made.
// Prints the median and the 99th percentile.

#include "BenchSupport.h"
#include "session/DarIdadodHostHandler.h"
#include "session/Frame.h"
#include "session/LocalHost.h"
#include "session/RemoteMessage.h"
#include "support/NetworkNamespace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

using namespace DarIdadod::Controller;
using Clock = std::chrono::steady_clock;

// Admits every phone at once.
class AdmitAll final : public CDarIdadodHostHandler {
public:
    // busy is a one-login gate. exchange(true) returns the old value, so only the first caller
    // gets true until AbandonLogin or OnSessionEnded clears the flag.
    bool IsIdle() override { return !busy; }
    bool TryBeginLogin(CDarIdadodHost*) override { return !busy.exchange(true); }
    void AbandonLogin(CDarIdadodHost*) override { busy = false; }
    bool OnConnect(SOCKET, std::uint8_t, const std::string&, bool&, bool&, CDarIdadodHost* host) override
    {
        // Every connection is accepted with fixed session details. No check is made on the login.
        host->SetSessionInfo({"bench", "bench", "android", "1.6"});
        return true;
    }
    void OnBusy(SOCKET, bool&, bool&, CDarIdadodHost*) override {}
    void OnSessionStarted(CDarIdadodHost*) override { started = true; }
    void OnSessionEnded(CDarIdadodHost*) override { busy = false; }
    void OnMessage(std::uint8_t, const std::string&, CDarIdadodHost*) override {}
    void OnHostUp(CDarIdadodHost*) override {}
    void OnHostDown(CDarIdadodHost*) override {}

    // Both flags are atomic because the main thread polls started while the host sets it.
    std::atomic<bool> busy{false};
    std::atomic<bool> started{false};
};


}  // namespace

int main(int argc, char** argv)
{
    const int messages = argc > 1 ? std::atoi(argv[1]) : 5000;
    // Without a private namespace the run still continues, only noting that the shared loopback is
    // used.
    if (const std::string failure = DarIdadod::Test::EnterPrivateNetworkNamespace(); !failure.empty())
        std::fprintf(stderr, "note: %s; measuring on the machine's loopback\n", failure.c_str());

    AdmitAll handler;
    CLocalHost host(&handler);
    // A nonzero result is failure. The port actually bound is read back through Port().
    if (host.Start(16000) != 0)
        return 1;

    const int phone = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(host.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(phone, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 1;
    // The host claims the login only once a whole first message arrived.
    if (!SendFrame(phone, 1, "{\"cmd\":\"login\",\"udid\":\"bench\"}\n"))
        return 1;
    // Waits with no timeout, in 1 ms steps, until the host reports the session started, so timing
    // begins only on a live session.
    while (!handler.started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    RemoteMessage ping;
    ping.SetCommand("ping");
    ping.SetField("targetapp", "daridadod");
    ping.SetParam("pingid", "123456789");
    // The message is serialised once, outside the loop, so each sample covers only queuing,
    // sending and receiving.
    const std::string text = ping.Serialize();

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(messages));
    for (int i = 0; i < messages; ++i) {
        const auto start = Clock::now();
        // Exactly one frame is in flight at a time: the next is queued only after the previous one
        // was read in full.
        host.QueueMessage(1, text);
        bool disconnected = false;
        std::uint8_t type = 0;
        std::vector<char> payload;
        // Any receive failure ends the benchmark with 1 and prints no partial figures.
        if (!ReceiveFrame(phone, disconnected, type, payload, 0))
            return 1;
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("QueueMessage to frame received, %d messages: median %.1f us, p99 %.1f us\n", messages,
                DarIdadod::Bench::Percentile(micros, 0.5), DarIdadod::Bench::Percentile(micros, 0.99));
    ::close(phone);
    host.Stop();
    return 0;
}
