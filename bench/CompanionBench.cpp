// Whole-process figures of the headless companion, in a private network
// namespace with a temporary home: resident memory after start, CPU used
// while idle, and the time from "ping" to "pong" and from "find" to "ack" over
// loopback (median and 99th percentile).
//
//   companion_bench [idle seconds (60)] [pings (2000)] [finds (60)]

#include "BenchSupport.h"
#include "session/Frame.h"
#include "session/RemoteMessage.h"
#include "support/ChildProcess.h"
#include "support/NetworkNamespace.h"
#include "support/TestPhone.h"
#include "support/UdpPhone.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace DarIdadod;
using Clock = std::chrono::steady_clock;


// User plus system CPU time of the process, in clock ticks.
long long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::atoll(field.c_str());
        if (index == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}



}  // namespace

int main(int argc, char** argv)
{
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int pings = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int finds = argc > 3 ? std::atoi(argv[3]) : 60;
    if (const std::string failure = Test::EnterPrivateNetworkNamespace(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    const std::string home = Bench::MakeHome();
    Test::ChildProcess companion;
    if (!companion.Start({Test::BinaryPath("daridadod2")},
                         {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_CONFIG_DIRS=" + home + "/etc-xdg",
                          "XDG_RUNTIME_DIR=" + home + "/run", "DISPLAY=", "WAYLAND_DISPLAY="})) {
        return 1;
    }
    const auto ready = companion.WaitForLineStartingWith("DarIdadod2 ready: ", std::chrono::seconds(30));
    unsigned tcp = 0;
    unsigned udp = 0;
    if (!ready || std::sscanf(ready->c_str(), "DarIdadod2 ready: TCP port %u, discovery port %u", &tcp, &udp) != 2)
        return 1;
    std::printf("resident memory after start: %ld KiB\n", Bench::ReadProcessFigures(companion.Pid()).residentKiB);

    // Idle means after start-up: the relay client's first attempt and the
    // first look for the players are over.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long long before = CpuTicks(companion.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const long long used = CpuTicks(companion.Pid()) - before;
    std::printf("idle CPU over %d s: %lld ticks of 1/%ld s (%.3f %% of one core)\n", idleSeconds, used,
                ::sysconf(_SC_CLK_TCK),
                100.0 * static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / idleSeconds);

    Test::UdpPhone finder;
    finder.Open();
    std::vector<double> findMicros;
    for (int i = 0; i < finds; ++i) {
        const auto start = Clock::now();
        finder.Send("127.0.0.1", static_cast<std::uint16_t>(udp), "{\"cmd\":\"find\",\"target\":\"host\"}\n");
        if (finder.Receive(2000))
            findMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // Each sender gets at most ten answers a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(110));
    }
    std::printf("find to ack, %zu answers: median %.1f us, p99 %.1f us\n", findMicros.size(),
                Bench::Percentile(findMicros, 0.5), Bench::Percentile(findMicros, 0.99));

    Test::TestPhone phone;
    if (!Bench::PairPhone(companion, phone, static_cast<std::uint16_t>(tcp)))
        return 1;
    // The players' presence opens every session; let it pass before timing.
    phone.SendText("{\"cmd\":\"ping\",\"param\":{\"pingid\":\"start\"},\"targetapp\":\"daridadod\"}\n");
    for (int skipped = 0; Bench::ReadMessage(phone).Command() != "pong"; ++skipped) {
        if (skipped == 20)
            return 1;
    }
    std::vector<double> pingMicros;
    for (int i = 0; i < pings; ++i) {
        const auto start = Clock::now();
        phone.SendText("{\"cmd\":\"ping\",\"param\":{\"pingid\":\"" + std::to_string(i) + "\"},\"targetapp\":\"daridadod\"}\n");
        if (Bench::ReadMessage(phone).Command() != "pong")
            return 1;
        pingMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("ping to pong, %d messages: median %.1f us, p99 %.1f us\n", pings, Bench::Percentile(pingMicros, 0.5),
                Bench::Percentile(pingMicros, 0.99));

    companion.Signal(SIGTERM);
    companion.WaitExit(std::chrono::seconds(10));
    std::system(("rm -rf '" + home + "'").c_str());
    return 0;
}
