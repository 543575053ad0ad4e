// What one relay server process holds and moves, measured on loopback inside
// a private network namespace:
//   - idle PCs: N host connections logged in and kept (default 10,000), with
//     the process's resident memory and the kernel's TCP buffer pages before
//     and after, per host;
//   - frames per second relayed from one PC to its guest (small JSON frames,
//     written back to back), and the byte rate of 8 KiB file chunks.
// Usage: relay_server_bench [hosts] [seconds per throughput run]

#include "GuestTicket.h"
#include "RelayServer.h"
#include "discovery/RelayGuestProtocol.h"
#include "discovery/RelayRecord.h"
#include "platform/ClientSockets.h"
#include "session/Frame.h"
#include "support/NetworkNamespace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace DarIdadod;
using Clock = std::chrono::steady_clock;

constexpr const char* kSecret = "bench secret";

// The resident memory of a process, in KiB.
long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// Pages the kernel holds for TCP buffers in this network namespace.
long TcpBufferPages()
{
    std::ifstream sockstat("/proc/net/sockstat");
    std::string word;
    while (sockstat >> word) {
        if (word == "mem") {
            long pages = 0;
            sockstat >> pages;
            return pages;
        }
    }
    return 0;
}

void RaiseDescriptorLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

Platform::UniqueSocket Connect(std::uint16_t port)
{
    int error = 0;
    return Platform::ConnectTcp("127.0.0.1", port, 5000, error);
}

bool ReadLine(Platform::SOCKET socket, std::string& line)
{
    Controller::RecordLineReader reader;
    return reader.Read(socket, line, 10000) == Controller::RecordLineReader::Result::Line;
}

void MeasureIdleHosts(pid_t relayProcess, std::uint16_t relayPort, int hosts,
                      std::vector<Platform::UniqueSocket>& connections)
{
    const long rssBefore = ResidentKilobytes(relayProcess);
    const long pagesBefore = TcpBufferPages();
    connections.reserve(static_cast<std::size_t>(hosts));
    const auto start = Clock::now();
    int loggedIn = 0;
    std::string answer;
    for (int i = 0; i < hosts; ++i) {
        Platform::UniqueSocket socket = Connect(relayPort);
        if (!socket.IsValid()) {
            std::printf("connection %d failed; stopping there\n", i);
            break;
        }
        Controller::WriteRecord(socket.Get(), "loginhost,0,idle-host-" + std::to_string(i));
        loggedIn += ReadLine(socket.Get(), answer) && answer == "loginhost,0,0";
        connections.push_back(std::move(socket));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long rssAfter = ResidentKilobytes(relayProcess);
    const long pagesAfter = TcpBufferPages();
    std::printf("idle hosts logged in and held: %d of %d, in %.2f s\n", loggedIn, hosts, seconds);
    std::printf("relay process resident memory: %ld KiB -> %ld KiB, %.0f bytes per idle host\n", rssBefore, rssAfter,
                1024.0 * static_cast<double>(rssAfter - rssBefore) / std::max(loggedIn, 1));
    std::printf("kernel TCP buffer pages (both ends): %ld -> %ld\n", pagesBefore, pagesAfter);
}

// One PC and its guest joined at the relay; returns the two sockets.
bool JoinPair(std::uint16_t relayPort, Platform::UniqueSocket& host, Platform::UniqueSocket& guest)
{
    std::string line;
    host = Connect(relayPort);
    if (!host.IsValid() || !Controller::WriteRecord(host.Get(), "loginhost,0,bench-pc") || !ReadLine(host.Get(), line))
        return false;
    guest = Connect(relayPort);
    const std::string ticket = Servers::SignGuestTicket(kSecret, "bench-pc", Servers::UnixSeconds() + 60);
    return guest.IsValid() && Controller::WriteRecord(guest.Get(), "loginguest,0," + ticket) && ReadLine(guest.Get(), line)
        && line == "loginguest,0,0" && ReadLine(host.Get(), line) && line == "connectguest,0";
}

// The host writes `unit` (a record and what it announces) as fast as the
// relay takes it; the guest counts whole units. Units per second.
double Throughput(Platform::SOCKET host, Platform::SOCKET guest, const std::string& unit, double seconds)
{
    std::atomic<bool> writing{true};
    std::atomic<long> written{0};
    std::thread writer([&] {
        std::string batch;
        for (int i = 0; i < 64; ++i)
            batch += unit;
        bool disconnected = false;
        int error = 0;
        while (writing.load()) {
            if (Controller::SendAll(host, batch.data(), static_cast<long>(batch.size()), disconnected, error) < 0)
                break;
            written += 64;
        }
    });
    std::vector<char> buffer(1 << 20);
    long bytes = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const long received = Platform::ReceiveSome(guest, buffer.data(), buffer.size(), false);
        if (received <= 0)
            break;
        bytes += received;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    writing = false;
    // Let the writer finish its batch: drain what is still on its way.
    while (Platform::WaitReadable(guest, 200) == Platform::WaitResult::Ready
           && Platform::ReceiveSome(guest, buffer.data(), buffer.size(), false) > 0) {
    }
    writer.join();
    return static_cast<double>(bytes / static_cast<long>(unit.size())) / elapsed;
}

std::string RelayedUnit(const std::string& payload, std::size_t rawBytes)
{
    const std::string frame = Controller::FrameHeader(1, static_cast<std::uint32_t>(payload.size())) + payload;
    return Controller::RelayRecordLine(frame.size() + rawBytes) + frame + std::string(rawBytes, 'x');
}

// The relay server runs in a child process of its own, so that its memory is
// measured apart from the thousands of client ends.
pid_t StartRelayProcess(std::uint16_t& port)
{
    int ports[2];
    if (::pipe(ports) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ports[0]);
        Servers::RelayServer relay(Servers::RelayServerOptions{"127.0.0.1", 0, kSecret});
        const std::uint16_t bound = relay.Listen() ? relay.Port() : 0;
        [[maybe_unused]] const auto written = ::write(ports[1], &bound, sizeof bound);
        ::close(ports[1]);
        if (bound != 0)
            relay.Run();
        ::_exit(0);
    }
    ::close(ports[1]);
    port = 0;
    [[maybe_unused]] const auto read = ::read(ports[0], &port, sizeof port);
    ::close(ports[0]);
    return child;
}

}  // namespace

int main(int argc, char** argv)
{
    const int hosts = argc > 1 ? std::atoi(argv[1]) : 10000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    if (const std::string failure = Test::EnterPrivateNetworkNamespace(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    RaiseDescriptorLimit();
    std::uint16_t port = 0;
    const pid_t relay = StartRelayProcess(port);
    if (relay < 0 || port == 0) {
        std::fprintf(stderr, "cannot start the relay server\n");
        return 1;
    }

    std::vector<Platform::UniqueSocket> idle;
    MeasureIdleHosts(relay, port, hosts, idle);

    Platform::UniqueSocket host, guest;
    int status = 1;
    if (JoinPair(port, host, guest)) {
        const std::string small = R"({"cmd":"state","param":{"position":"1234","duration":"5678","state":"play"},"targetapp":"kivplayer"})"
                                  "\n";
        const double frames = Throughput(host.Get(), guest.Get(), RelayedUnit(small, 0), seconds);
        std::printf("PC -> guest, %zu-byte frames: %.0f frames/s\n", small.size(), frames);
        const std::string bin = R"({"cmd":"bin","param":{"binid":"0000000000000000000000000000000000000000000000000000000000000000","endpos":"8191","startpos":"0","totalsize":"1000000"},"targetapp":"kivplayer"})"
                                "\n";
        const double chunks = Throughput(host.Get(), guest.Get(), RelayedUnit(bin, 8192), seconds);
        std::printf("PC -> guest, 8 KiB file chunks: %.0f chunks/s = %.1f MB/s\n", chunks, chunks * 8192 / 1e6);
        status = 0;
    } else {
        std::fprintf(stderr, "cannot join a PC and its guest\n");
    }
    ::kill(relay, SIGKILL);
    ::waitpid(relay, nullptr, 0);
    return status;
}
