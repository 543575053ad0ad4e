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
#include <thread>
#include <vector>

namespace {

using namespace DarIdadod;
using Clock = std::chrono::steady_clock;

constexpr const char* kSecret = "bench secret";

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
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

void MeasureIdleHosts(Servers::RelayServer& relay, int hosts)
{
    const long rssBefore = ResidentKilobytes();
    const long pagesBefore = TcpBufferPages();
    std::vector<Platform::UniqueSocket> connections;
    connections.reserve(static_cast<std::size_t>(hosts));
    const auto start = Clock::now();
    for (int i = 0; i < hosts; ++i) {
        Platform::UniqueSocket socket = Connect(relay.Port());
        if (!socket.IsValid()) {
            std::printf("connection %d failed; stopping there\n", i);
            break;
        }
        Controller::WriteRecord(socket.Get(), "loginhost,0,idle-host-" + std::to_string(i));
        connections.push_back(std::move(socket));
    }
    std::string answer;
    int loggedIn = 0;
    for (auto& socket : connections)
        loggedIn += ReadLine(socket.Get(), answer) && answer == "loginhost,0,0";
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long rssAfter = ResidentKilobytes();
    const long pagesAfter = TcpBufferPages();
    std::printf("idle hosts logged in: %d of %d (server counts %zu) in %.2f s\n", loggedIn, hosts, relay.HostCount(),
                seconds);
    std::printf("resident memory: +%ld KiB = %.0f bytes per host (server and client ends in one process)\n",
                rssAfter - rssBefore, 1024.0 * static_cast<double>(rssAfter - rssBefore) / std::max(loggedIn, 1));
    std::printf("kernel TCP buffers: +%ld pages (both ends; idle sockets hold almost none)\n", pagesAfter - pagesBefore);
}

// One PC and its guest joined at the relay; returns the two sockets.
bool JoinPair(Servers::RelayServer& relay, Platform::UniqueSocket& host, Platform::UniqueSocket& guest)
{
    std::string line;
    host = Connect(relay.Port());
    if (!host.IsValid() || !Controller::WriteRecord(host.Get(), "loginhost,0,bench-pc") || !ReadLine(host.Get(), line))
        return false;
    guest = Connect(relay.Port());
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

    Servers::RelayServer relay(Servers::RelayServerOptions{"127.0.0.1", 0, kSecret});
    if (!relay.Listen()) {
        std::perror("relay");
        return 1;
    }
    std::thread serving([&relay] { relay.Run(); });

    MeasureIdleHosts(relay, hosts);

    Platform::UniqueSocket host, guest;
    if (!JoinPair(relay, host, guest)) {
        std::fprintf(stderr, "cannot join a PC and its guest\n");
        relay.Stop();
        serving.join();
        return 1;
    }
    const std::string small = R"({"cmd":"state","param":{"position":"1234","duration":"5678","state":"play"},"targetapp":"kivplayer"})"
                              "\n";
    const double frames = Throughput(host.Get(), guest.Get(), RelayedUnit(small, 0), seconds);
    std::printf("PC -> guest, %zu-byte frames: %.0f frames/s\n", small.size(), frames);
    const std::string bin = R"({"cmd":"bin","param":{"binid":"0000000000000000000000000000000000000000000000000000000000000000","endpos":"8191","startpos":"0","totalsize":"1000000"},"targetapp":"kivplayer"})"
                            "\n";
    const double chunks = Throughput(host.Get(), guest.Get(), RelayedUnit(bin, 8192), seconds);
    std::printf("PC -> guest, 8 KiB file chunks: %.0f chunks/s = %.1f MB/s\n", chunks, chunks * 8192 / 1e6);

    relay.Stop();
    serving.join();
    return 0;
}
