// Soak of the headless companion with the real programs, in a private network
// namespace with a temporary home (input and power go to recorder files):
// phone sessions in a row over the LAN, relay guests in a row through a local
// daridadod2-servers, and the stand-in players started by the phone's "run"
// and closed again. The companion's resident memory, open descriptors and
// threads are sampled at start, after a warm-up, along the way and at the
// end; "flat" means the end is within a small margin of the warm-up figures.
//
//   soak_bench [LAN sessions (10000)] [relay guests (1000)] [player cycles (200)]
//
// SOAK_TRACE=1 prints every message the phone waited through, for a run
// that stops on a missing answer.

#include "BenchSupport.h"
#include "phone/RelayGuestLink.h"
#include "platform/WindowChannel.h"
#include "session/RemoteMessage.h"
#include "support/ChildProcess.h"
#include "support/NetworkNamespace.h"
#include "support/PeerNamespace.h"
#include "support/TestPhone.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using namespace DarIdadod;
using Clock = std::chrono::steady_clock;
using Controller::RemoteMessage;

// Bounds every wait for a printed line from a child process, for an installer's exit, and for the
// companion's exit in the destructor.
constexpr std::chrono::seconds kLineLimit{15};
// Per-message wait on the phone side, in milliseconds; it also bounds the relay guest's connect.
// Await adds its own 30-second limit across messages.
constexpr int kMessageLimitMs = 15000;
// Each link kind keeps one identity in every round, so the timed rounds log in as the phones
// already paired in PairBoth.
const std::string kLanUdid = "soak-lan-phone";
const std::string kGuestUdid = "soak-relay-guest";

// One phone's end of a session, over the LAN or through the relay.
class PhoneLink {
public:
    virtual ~PhoneLink() = default;
    // LanLink sends the JSON as text through the test phone; RelayLink sends it as a frame of type
    // 1.
    virtual bool Send(const std::string& json) = 0;
    // The next message, with the raw bytes after a "bin" frame passed over;
    // an empty message when none came in time.
    virtual RemoteMessage Receive() = 0;
};

// Talks to the companion's TCP port directly, so it must read past the raw bytes that follow a bin
// frame itself.
class LanLink : public PhoneLink {
public:
    bool Connect(std::uint16_t port) { return phone_.Connect(port); }
    bool Send(const std::string& json) override { return phone_.SendText(json); }
    RemoteMessage Receive() override
    {
        // Stays empty when no frame arrives in time, so Command() is empty, which callers take as
        // a timeout.
        RemoteMessage message;
        if (auto frame = phone_.ReadFrame(kMessageLimitMs))
            message.Parse(frame->payload);
        // A bin frame is followed by endpos - startpos + 1 raw bytes; startpos 0 and endpos 8191
        // give 8192. They are read and dropped so the next read starts at a frame. A missing param
        // counts as 0, and an end before start or bytes that don't arrive in time give an empty
        // message, as a timeout does.
        if (message.Command() == "bin") {
            const auto start = std::strtoull(message.GetParam("startpos").value_or("0").c_str(), nullptr, 10);
            const auto end = std::strtoull(message.GetParam("endpos").value_or("0").c_str(), nullptr, 10);
            if (end < start || !phone_.ReadRaw(end - start + 1, kMessageLimitMs))
                return {};
        }
        return message;
    }

private:
    Test::TestPhone phone_;
};

// Joins through the servers' HTTP address with the pairing key; Receive parses only each unit's
// payload.
class RelayLink : public PhoneLink {
public:
    bool Connect(const std::string& apiUrl, const std::string& key)
    {
        // Any result other than Connected counts as a failure to join.
        return link_.Connect(apiUrl, key, kMessageLimitMs) == Phone::CRelayGuestLink::Result::Connected;
    }
    bool Send(const std::string& json) override { return link_.SendFrame(1, json); }
    RemoteMessage Receive() override
    {
        RemoteMessage message;
        if (auto unit = link_.Receive(kMessageLimitMs))
            message.Parse(unit->payload);
        return message;
    }

private:
    Phone::CRelayGuestLink link_;
};

// The next message that satisfies `wanted`; the players' presence and
// state reports on the way are passed over. Empty when none came in time.
RemoteMessage Await(PhoneLink& link, const std::function<bool(const RemoteMessage&)>& wanted)
{
    // An overall limit besides each Receive's own wait: without it, a steady stream of unwanted
    // messages would keep the loop going forever.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        RemoteMessage message = link.Receive();
        // Read on every message, so SOAK_TRACE can be set without changing the code path.
        if (std::getenv("SOAK_TRACE"))
            std::fprintf(stderr, "TRACE %s\n", message.Serialize().c_str());
        // An empty command is a Receive timeout and goes back to the caller at once; callers test
        // Command().empty() for both that and the deadline.
        if (message.Command().empty() || wanted(message))
            return message;
        if (Clock::now() >= deadline)
            return {};
    }
}

// One row of the printed table: its label, seconds since the companion said it was ready, and the
// companion's figures at that moment.
struct Sample {
    std::string point;
    double seconds = 0;
    Bench::ProcessFigures figures;
};

// Holds the namespace, the temporary home and both child processes for the whole run. Start must
// succeed first, because every step uses the TCP port, API address and pairing key it records.
class Soak {
public:
    ~Soak();

    // Starts the servers and the companion; empty on success, else what failed.
    std::string Start();
    // Pairs the LAN phone and the relay guest once with the shown code.
    std::string PairBoth();

    // Each step runs one round and returns an empty string on success or what failed; Repeat calls
    // them through a member pointer with the round number.
    std::string LanSession(int round);
    std::string RelayGuest(int round);
    std::string PlayerCycle(int round);

    // Runs `step` `count` times, sampling `samples` times along the way.
    std::string Repeat(const std::string& name, int count, int samples, std::string (Soak::*step)(int),
                       double* seconds);

    void TakeSample(const std::string& point);
    void PrintTable() const;
    const std::vector<Sample>& Samples() const { return samples_; }

private:
    std::vector<std::string> Environment() const;
    std::string Login(PhoneLink& link, const std::string& udid);
    std::string Commands(PhoneLink& link, int round, bool search);
    std::string Leave();
    // Sends run for targetapp and waits for that app's run report with the given state.
    std::string ToggleAndAwait(PhoneLink& link, const std::string& targetapp, const std::string& state);

    Test::PeerNamespace network_;
    std::string home_;
    Test::ChildProcess servers_;
    Test::ChildProcess companion_;
    std::uint16_t tcpPort_ = 0;
    std::string apiUrl_;
    std::string pairingKey_;
    // Restarted once the companion is ready, so sample times count from then.
    Clock::time_point started_ = Clock::now();
    std::vector<Sample> samples_;
    Clock::duration sampling_{};  // spent taking samples
};

Soak::~Soak()
{
    // Only if the companion was started; it gets SIGTERM and up to kLineLimit to exit before the
    // players are swept.
    if (companion_.Pid() > 0) {
        companion_.Signal(SIGTERM);
        companion_.WaitExit(kLineLimit);
    }
    // Stand-in players are detached from the companion; end any left behind.
    std::error_code error;
    // WindowProcessId turns each entry's file name into a pid; non-positive results and this
    // process's own pid are passed over. Iterator errors go into error, so a missing folder just
    // ends the loop.
    for (const auto& entry : std::filesystem::directory_iterator(Platform::WindowFolder(), error)) {
        const auto pid = static_cast<pid_t>(Platform::WindowProcessId(entry.path().filename().string()));
        if (pid > 0 && pid != ::getpid())
            ::kill(pid, SIGKILL);
    }
    // Removed last, once the companion and players are ended, and only if Start got as far as
    // making it.
    if (!home_.empty())
        std::filesystem::remove_all(home_, error);
}

std::vector<std::string> Soak::Environment() const
{
    // Built from home_ on each call, so it means something only once Start has made the home.
    std::vector<std::string> environment = Bench::HomeEnvironment(home_);
    environment.push_back("DARIDADOD2_INPUT_LOG=" + home_ + "/input.log");
    environment.push_back("DARIDADOD2_POWER_LOG=" + home_ + "/power.log");
    return environment;
}

std::string Soak::Start()
{
    // A real adapter besides loopback: without one the companion thinks it
    // is offline and never tries the relay.
    if (!network_.Failure().empty())
        return network_.Failure();
    home_ = Bench::MakeHome();
    // This process finds the players' windows in the same runtime folder.
    ::setenv("XDG_RUNTIME_DIR", (home_ + "/run").c_str(), 1);
    // Small media files under the home; Commands expects the video root's listing to report
    // totalcount 3 and a search for clip to finish.
    for (const char* name : {"Videos/Holiday/holiday clip.mp4", "Videos/Holiday/beach.mkv", "Videos/trailer.mp4"}) {
        std::filesystem::create_directories(std::filesystem::path(home_ + "/" + name).parent_path());
        std::ofstream(home_ + "/" + name) << "1234";
    }
    for (const auto& [kind, version] : {std::pair{"video64", "2, 3, 5, 5258"}, std::pair{"audio", "2, 2, 0, 0"}}) {
        Test::ChildProcess installer;
        if (!installer.Start({Test::BinaryPath("daridadod2-player"), "install", "--kind", kind, "--file-version", version},
                             Environment()))
            return "cannot start daridadod2-player install";
        const auto status = installer.WaitExit(kLineLimit);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            return std::string("cannot install the stand-in player ") + kind;
    }

    // Port 0 for both lets the servers pick free ports, read back from the lines they print. 86400
    // seconds is one day.
    if (!servers_.Start({Test::BinaryPath("daridadod2-servers"), "--http-port", "0", "--relay-port", "0",
                         "--pincode-validity", "86400", "--log-file", home_ + "/usage.log"}))
        return "cannot start daridadod2-servers";
    const auto relay = servers_.WaitForLineStartingWith("Relay on 127.0.0.1:", kLineLimit);
    const auto http = servers_.WaitForLineStartingWith("HTTP on 127.0.0.1:", kLineLimit);
    if (!relay || !http)
        return "the servers did not say where they listen";
    apiUrl_ = "http://127.0.0.1:" + http->substr(http->rfind(':') + 1);
    // Beside the players' entries that the installer wrote to the machine hive.
    std::ofstream(home_ + "/etc-xdg/QUARVEX/registry.ini", std::ios::app)
        << "\n[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=" << apiUrl_ << "\n";

    // Started only after the ApiServer entry is appended, so that entry is already in the file
    // when the companion starts.
    if (!companion_.Start({Test::BinaryPath("daridadod2")}, Environment()))
        return "cannot start daridadod2";
    const auto ready = companion_.WaitForLineStartingWith("DarIdadod2 ready: ", kLineLimit);
    unsigned tcp = 0;
    unsigned udp = 0;
    // The ready line must carry both ports; only the TCP port is kept. The clock restarts and the
    // first sample is taken right after.
    if (!ready || std::sscanf(ready->c_str(), "DarIdadod2 ready: TCP port %u, discovery port %u", &tcp, &udp) != 2)
        return "the companion did not say it was ready";
    tcpPort_ = static_cast<std::uint16_t>(tcp);
    started_ = Clock::now();
    TakeSample("start");

    // The relay login may come before the ready line, among the lines read.
    const std::string loggedIn = "Relay: logged in at ";
    bool atRelay = false;
    for (const std::string& line : companion_.Transcript())
        atRelay = atRelay || line.starts_with(loggedIn);
    if (!atRelay && !companion_.WaitForLineStartingWith(loggedIn, kLineLimit))
        return "the companion did not log in at the relay";
    // Asked for on the companion's console; the four characters after the prefix become the key
    // that every relay guest joins with.
    if (!companion_.WriteLine("pairing-key"))
        return "cannot ask for a pairing key";
    const auto keyLine = companion_.WaitForLineStartingWith("Pairing key: ", kLineLimit);
    if (!keyLine)
        return "no pairing key";
    pairingKey_ = keyLine->substr(std::string("Pairing key: ").size(), 4);
    return {};
}

// Logs in as udid. A resultcode of 3 is answered with the authorisation code the companion prints,
// and the reply to that auth decides. Any result other than 0 fails, and the companion must also
// print that the phone connected.
std::string Soak::Login(PhoneLink& link, const std::string& udid)
{
    RemoteMessage login;
    login.SetCommand("login");
    login.SetField("udid", udid);
    login.SetField("name", "Soak " + udid);
    login.SetField("platform", "android");
    login.SetField("protocolver", "1.6");
    if (!link.Send(login.Serialize()))
        return "cannot send the login";
    // A timed-out reply has no fields, so it fails below as a refused login.
    RemoteMessage reply = link.Receive();
    if (reply.GetField("resultcode") == "3") {
        const auto codeLine = companion_.WaitForLineStartingWith("Authorisation code: ", kLineLimit);
        if (!codeLine)
            return "no authorisation code shown";
        RemoteMessage auth;
        auth.SetCommand("auth");
        // The four characters after the prefix, as with the pairing key.
        auth.SetField("authcode", codeLine->substr(std::string("Authorisation code: ").size(), 4));
        if (!link.Send(auth.Serialize()))
            return "cannot send the code";
        reply = link.Receive();
    }
    if (reply.GetField("resultcode") != "0")
        return "login refused: " + reply.Serialize();
    if (!companion_.WaitForLineStartingWith("Phone connected: ", kLineLimit))
        return "the companion did not say the phone connected";
    return {};
}

std::string Soak::Commands(PhoneLink& link, int round, bool search)
{
    // The round number is also the ping id and search id, so a stale pong from an earlier round
    // cannot satisfy this round's wait.
    const std::string pingid = std::to_string(round);
    if (!link.Send(R"({"cmd":"ping","param":{"pingid":")" + pingid + R"("},"targetapp":"daridadod"})"))
        return "cannot send ping";
    if (Await(link, [&](const RemoteMessage& m) {
            return m.Command() == "pong" && m.GetParam("pingid") == pingid;
        }).Command().empty())
        return "no pong";
    if (!link.Send(R"json({"cmd":"navi","param":{"root":"$(video)","rpath":"\\"},"targetapp":"kivplayer"})json"))
        return "cannot send navi";
    // A timeout here has no totalcount and so fails the check below rather than an empty-command
    // test.
    const RemoteMessage listing = Await(link, [](const RemoteMessage& m) { return m.Command() == "navi"; });
    if (listing.GetParam("totalcount") != "3")
        return "unexpected listing: " + listing.Serialize();
    // Relay guests stop here; only LAN sessions also search.
    if (!search)
        return {};
    if (!link.Send(R"json({"cmd":"search","param":{"root":"$(video)","rpath":"\\","searchid":")json" + pingid
                   + R"(","searchword":"clip","type":"video"},"targetapp":"kivplayer"})"))
        return "cannot send search";
    // Search results can span several messages; the wait ends at the one whose moredata is n.
    if (Await(link, [](const RemoteMessage& m) {
            return m.Command() == "search" && m.GetParam("moredata") == "n";
        }).Command().empty())
        return "the search did not end";
    return {};
}

std::string Soak::Leave()
{
    // Callers drop their link first, by leaving a block or resetting the pointer, so the
    // disconnect has already happened when this waits.
    return companion_.WaitForLineStartingWith("Phone disconnected", kLineLimit)
        ? std::string()
        : "the companion did not notice the phone leave";
}

std::string Soak::PairBoth()
{
    // Each link logs in once, is then destroyed, and its departure awaited, so the companion has
    // met both udids before any timed round.
    auto lan = std::make_unique<LanLink>();
    if (!lan->Connect(tcpPort_))
        return "cannot connect to the companion";
    if (std::string failure = Login(*lan, kLanUdid); !failure.empty())
        return failure;
    // Reset before Leave: waiting while still connected would only run into kLineLimit.
    lan.reset();
    if (std::string failure = Leave(); !failure.empty())
        return failure;
    auto guest = std::make_unique<RelayLink>();
    if (!guest->Connect(apiUrl_, pairingKey_))
        return "the relay guest could not join";
    if (std::string failure = Login(*guest, kGuestUdid); !failure.empty())
        return failure;
    guest.reset();
    return Leave();
}

std::string Soak::LanSession(int round)
{
    {
        // Destroyed at the end of the inner block, before Leave waits for the disconnect line.
        LanLink link;
        if (!link.Connect(tcpPort_))
            return "cannot connect to the companion";
        if (std::string failure = Login(link, kLanUdid); !failure.empty())
            return failure;
        if (std::string failure = Commands(link, round, true); !failure.empty())
            return failure;
    }
    return Leave();
}

std::string Soak::RelayGuest(int round)
{
    {
        RelayLink link;
        if (!link.Connect(apiUrl_, pairingKey_))
            return "the relay guest could not join";
        if (std::string failure = Login(link, kGuestUdid); !failure.empty())
            return failure;
        if (std::string failure = Commands(link, round, false); !failure.empty())
            return failure;
    }
    return Leave();
}

std::string Soak::ToggleAndAwait(PhoneLink& link, const std::string& targetapp, const std::string& state)
{
    // A run message toggles the player; the wait skips reports of the other state and of the other
    // app.
    if (!link.Send(R"({"cmd":"run","targetapp":")" + targetapp + R"("})"))
        return "cannot send run";
    const RemoteMessage presence = Await(link, [&](const RemoteMessage& m) {
        return m.Command() == "run" && m.GetField("targetapp") == targetapp && m.GetParam("state") == state;
    });
    return presence.Command().empty() ? targetapp + " never turned " + state : std::string();
}

std::string Soak::PlayerCycle(int round)
{
    // Video and audio take turns.
    const std::string targetapp = round % 2 == 0 ? "kivplayer" : "kivaudio";
    {
        LanLink link;
        if (!link.Connect(tcpPort_))
            return "cannot connect to the companion";
        if (std::string failure = Login(link, kLanUdid); !failure.empty())
            return failure;
        // On, then off within one login, so each cycle ends with the player reported off before
        // the phone leaves.
        if (std::string failure = ToggleAndAwait(link, targetapp, "on"); !failure.empty())
            return failure;
        if (std::string failure = ToggleAndAwait(link, targetapp, "off"); !failure.empty())
            return failure;
    }
    return Leave();
}

std::string Soak::Repeat(const std::string& name, int count, int samples, std::string (Soak::*step)(int),
                         double* seconds)
{
    const auto start = Clock::now();
    // sampling_ grows inside TakeSample, so the difference at the end is the time this run spent
    // sampling.
    const Clock::duration samplingBefore = sampling_;
    // Spreads samples evenly: count 10000 and samples 5 give every 2000, so samples follow rounds
    // 2000, 4000, 6000 and 8000; the last round is left to the caller's own sample. With samples
    // 0, every is count + 1 and no sample is taken; a count below samples gives every 1.
    const int every = samples > 0 ? std::max(1, count / samples) : count + 1;
    for (int round = 0; round < count; ++round) {
        // The first failure ends the run, labelled with name and round, e.g. "LAN 17: no pong".
        if (std::string failure = (this->*step)(round); !failure.empty())
            return name + " " + std::to_string(round) + ": " + failure;
        if ((round + 1) % every == 0 && round + 1 < count)
            TakeSample(name + " " + std::to_string(round + 1));
    }
    // The samples' own waits are not the companion's work.
    if (seconds)
        *seconds = std::chrono::duration<double>(Clock::now() - start - (sampling_ - samplingBefore)).count();
    return {};
}

void Soak::TakeSample(const std::string& point)
{
    // Worker threads and sockets of the session just ended may take a moment
    // to go; sample once two readings a little apart agree.
    const auto start = Clock::now();
    // Up to 20 more readings 100 ms apart, about two seconds at most; the loop stops when
    // descriptors and threads match the previous reading. Resident memory is not compared, and the
    // last reading is kept either way.
    Bench::ProcessFigures figures = Bench::ReadProcessFigures(companion_.Pid());
    for (int tries = 0; tries < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Bench::ProcessFigures again = Bench::ReadProcessFigures(companion_.Pid());
        const bool settled = again.descriptors == figures.descriptors && again.threads == figures.threads;
        figures = again;
        if (settled)
            break;
    }
    // The sample's own duration is added to sampling_ so Repeat can subtract it from the step
    // timings.
    samples_.push_back({point, std::chrono::duration<double>(Clock::now() - started_).count(), figures});
    sampling_ += Clock::now() - start;
}

void Soak::PrintTable() const
{
    std::printf("%-22s %9s %10s %6s %8s\n", "point", "time s", "RSS KiB", "fds", "threads");
    for (const Sample& sample : samples_)
        std::printf("%-22s %9.1f %10ld %6d %8d\n", sample.point.c_str(), sample.seconds, sample.figures.residentKiB,
                    sample.figures.descriptors, sample.figures.threads);
}

// Returns the first sample with that label, or null; the pointer points into samples and is valid
// only while that vector is unchanged.
const Sample* FindSample(const std::vector<Sample>& samples, const std::string& point)
{
    for (const Sample& sample : samples)
        if (sample.point == point)
            return &sample;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for a non-numeric argument, so that stage runs no rounds.
    const int lanSessions = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int relayGuests = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int playerCycles = argc > 3 ? std::atoi(argv[3]) : 200;
    if (const std::string failure = Test::EnterPrivateNetworkNamespace(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    const auto begin = Clock::now();
    Soak soak;
    double lanSeconds = 0;
    double relaySeconds = 0;
    double playerSeconds = 0;
    // Each stage runs only while failure is empty: the first failure skips all later work, but the
    // table so far is still printed.
    std::string failure = soak.Start();
    if (failure.empty())
        failure = soak.PairBoth();
    // Warm-up: every kind of work once over, so that caches, pools and the
    // allocator's arenas have their working size before the baseline.
    if (failure.empty())
        failure = soak.Repeat("warm-up LAN", 50, 0, &Soak::LanSession, nullptr);
    if (failure.empty())
        failure = soak.Repeat("warm-up relay", 10, 0, &Soak::RelayGuest, nullptr);
    if (failure.empty())
        failure = soak.Repeat("warm-up players", 4, 0, &Soak::PlayerCycle, nullptr);
    if (failure.empty()) {
        // The baseline for the final check is taken here, after the warm-up, not at start.
        soak.TakeSample("after warm-up");
        failure = soak.Repeat("LAN", lanSessions, 5, &Soak::LanSession, &lanSeconds);
    }
    if (failure.empty()) {
        soak.TakeSample("after LAN");
        failure = soak.Repeat("relay", relayGuests, 4, &Soak::RelayGuest, &relaySeconds);
    }
    if (failure.empty()) {
        soak.TakeSample("after relay");
        failure = soak.Repeat("players", playerCycles, 4, &Soak::PlayerCycle, &playerSeconds);
    }
    if (failure.empty())
        soak.TakeSample("end");
    // Printed whether or not a stage failed, so the figures up to the failure stay visible.
    soak.PrintTable();
    if (!failure.empty()) {
        std::fprintf(stderr, "soak_bench: %s\n", failure.c_str());
        return 1;
    }

    const double total = std::chrono::duration<double>(Clock::now() - begin).count();
    // A stage with zero timed seconds, as with zero rounds, shows a rate of 0 instead of dividing
    // by zero.
    auto rate = [](int count, double seconds) { return seconds > 0 ? count / seconds : 0.0; };
    std::printf("LAN sessions:  %d in %.1f s (%.1f/s)\n", lanSessions, lanSeconds, rate(lanSessions, lanSeconds));
    std::printf("relay guests:  %d in %.1f s (%.1f/s)\n", relayGuests, relaySeconds, rate(relayGuests, relaySeconds));
    std::printf("player cycles: %d in %.1f s (%.1f/s)\n", playerCycles, playerSeconds, rate(playerCycles, playerSeconds));
    std::printf("total: %.1f s\n", total);

    // Both are present here: reaching this point means no stage failed, so both samples were
    // taken.
    const Sample* base = FindSample(soak.Samples(), "after warm-up");
    const Sample* end = FindSample(soak.Samples(), "end");
    const long rssGrowth = end->figures.residentKiB - base->figures.residentKiB;
    const int fdGrowth = end->figures.descriptors - base->figures.descriptors;
    const int threadGrowth = end->figures.threads - base->figures.threads;
    // A margin for the allocator's own rounding; a leak per session would
    // show as many times this over thousands of sessions.
    const long rssMargin = std::max(1024L, base->figures.residentKiB / 20);
    // Descriptors and threads get no margin: any net growth counts. The exit status is 0 either
    // way; only the printed word tells flat from GROWS.
    const bool flat = rssGrowth <= rssMargin && fdGrowth <= 0 && threadGrowth <= 0;
    std::printf("end against after warm-up: RSS %+ld KiB (margin %ld), fds %+d, threads %+d: %s\n", rssGrowth,
                rssMargin, fdGrowth, threadGrowth, flat ? "flat" : "GROWS");
    return 0;
}
