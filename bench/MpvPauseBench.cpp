// The time from the phone's "pause" to mpv's pause property changing: the
// real companion and the mpv video player (headless, on a file made with
// ffmpeg) in a private network namespace with a temporary home. The phone
// sends "play" while playing, which the companion turns into the player's
// "pause"; a connection of our own to mpv sees the property change. Median
// and slowest over the runs.
//
//   mpv_pause_bench [runs (20)]

#include "BenchSupport.h"

#include "MpvIpcClient.h"
#include "MpvProcess.h"
#include "support/ChildProcess.h"
#include "support/NetworkNamespace.h"
#include "support/TestPhone.h"

#include <json/json.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace DarIdadod;
using Clock = std::chrono::steady_clock;

Json::Value Command(std::initializer_list<Json::Value> parts)
{
    Json::Value command(Json::arrayValue);
    for (const Json::Value& part : parts)
        command.append(part);
    return command;
}

std::unique_ptr<Mpv::MpvIpcClient> ConnectObserver(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    for (int attempt = 0; attempt < 300; ++attempt) {
        Platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return std::make_unique<Mpv::MpvIpcClient>(std::move(fd));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

// Waits for mpv's change of the observed pause property to `paused`.
bool AwaitPause(Mpv::MpvIpcClient& mpv, bool paused, Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        while (const auto event = mpv.NextEvent()) {
            if ((*event)["event"] == "property-change" && (*event)["name"] == "pause" && (*event)["data"] == paused)
                return true;
        }
        pollfd entry{mpv.Fd(), POLLIN, 0};
        ::poll(&entry, 1, 100);
        if (!mpv.ReadAvailable())
            return false;
    }
    return false;
}

// The next message; the file bytes that follow a "bin" message (the
// player's playlist) are read past, so that the stream stays in step.
Controller::RemoteMessage ReadPhoneMessage(Test::TestPhone& phone)
{
    Controller::RemoteMessage message = Bench::ReadMessage(phone);
    if (message.Command() == "bin") {
        const auto start = std::strtoull(message.GetParam("startpos").value_or("0").c_str(), nullptr, 10);
        const auto end = std::strtoull(message.GetParam("endpos").value_or("0").c_str(), nullptr, 10);
        if (end < start || !phone.ReadRaw(static_cast<std::size_t>(end - start + 1)))
            return {};
    }
    return message;
}

// Reads the phone's messages until a video state says `playstate`.
bool AwaitState(Test::TestPhone& phone, const std::string& playstate)
{
    for (int i = 0; i < 50; ++i) {
        const auto message = ReadPhoneMessage(phone);
        if (message.Command().empty())
            return false;
        if (message.Command() == "state" && message.GetParam("playstate") == playstate)
            return true;
    }
    return false;
}

int Fail(const char* why)
{
    std::fprintf(stderr, "mpv_pause_bench: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    if (!Mpv::ProgramOnPath("mpv") || !Mpv::ProgramOnPath("ffmpeg"))
        return Fail("needs mpv and ffmpeg (scripts/setup.sh installs them)");
    if (const std::string failure = Test::EnterPrivateNetworkNamespace(); !failure.empty())
        return Fail(failure.c_str());
    const std::string home = Bench::MakeHome();
    const std::vector<std::string> environment = Bench::HomeEnvironment(home);
    const std::string media = home + "/clip.mp4";
    const std::string observer = home + "/mpv-observer";
    if (std::system(("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=duration=600:size=160x120:rate=10 -c:v mpeg4 '"
                     + media + "'")
                        .c_str())
        != 0)
        return Fail("ffmpeg could not make the clip");
    Test::ChildProcess installer;
    installer.Start({Test::BinaryPath("daridadod2-player"), "install", "--kind", "video64", "--backend", "mpv",
                     "--mpv-option=--vo=null", "--mpv-option=--ao=null", "--mpv-option=--input-ipc-server=" + observer},
                    environment);
    const auto installed = installer.WaitExit(std::chrono::seconds(30));
    if (!installed || !WIFEXITED(*installed) || WEXITSTATUS(*installed) != 0)
        return Fail("cannot install the mpv player");

    Test::ChildProcess companion;
    if (!companion.Start({Test::BinaryPath("daridadod2")}, environment))
        return Fail("cannot start the companion");
    const auto ready = companion.WaitForLineStartingWith("DarIdadod2 ready: ", std::chrono::seconds(30));
    unsigned tcp = 0;
    unsigned udp = 0;
    if (!ready || std::sscanf(ready->c_str(), "DarIdadod2 ready: TCP port %u, discovery port %u", &tcp, &udp) != 2)
        return Fail("the companion did not start");
    Test::TestPhone phone;
    if (!Bench::PairPhone(companion, phone, static_cast<std::uint16_t>(tcp)))
        return Fail("the phone was not admitted");
    phone.SendText("{\"cmd\":\"playwithplaylist\",\"param\":{\"ppathlist\":[\"" + media
                   + "\"]},\"targetapp\":\"kivplayer\"}");
    if (!AwaitState(phone, "play"))
        return Fail("the player never played");
    auto mpv = ConnectObserver(observer);
    if (!mpv || !mpv->Command(Command({"observe_property", 1, "pause"})).Ok())
        return Fail("cannot watch mpv");

    // The first run comes right after the start: the companion's launch
    // waits up to 3 s for the new player on the session's thread, so the
    // phone's next command waits too. It is shown on its own; the median is
    // of the runs after it.
    std::vector<double> millis;
    double first = 0;
    for (int run = 0; run <= runs; ++run) {
        // "play" while the companion knows the player plays means pause.
        const auto start = Clock::now();
        phone.SendText("{\"cmd\":\"play\",\"targetapp\":\"kivplayer\"}");
        if (!AwaitPause(*mpv, true, start + std::chrono::seconds(10)))
            return Fail("mpv did not pause");
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (run == 0)
            first = elapsed;
        else
            millis.push_back(elapsed);
        mpv->Command(Command({"set_property", "pause", false}));
        if (!AwaitPause(*mpv, false, Clock::now() + std::chrono::seconds(10)))
            return Fail("mpv did not play again");
        if (!AwaitState(phone, "play"))
            return Fail("the phone was not told that the player plays again");
    }
    std::printf("phone \"pause\" to mpv paused: first after the start %.2f ms; then %d runs: median %.2f ms, "
                "slowest %.2f ms\n",
                first, runs, Bench::Percentile(millis, 0.5), Bench::Percentile(millis, 1.0));

    phone.SendText("{\"cmd\":\"run\",\"targetapp\":\"kivplayer\"}");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    companion.Signal(SIGTERM);
    companion.WaitExit(std::chrono::seconds(10));
    std::system(("rm -rf '" + home + "'").c_str());
    return 0;
}
