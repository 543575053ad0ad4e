// The single-instance socket in a fresh runtime folder: claiming it and
// finding it claimed, a crashed companion's file, racing starts, entries
// that are not the user's own socket, hostile records, and the stop.

#include "platform/InstancePipe.h"
#include "platform/InstanceRecord.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace DarIdadod::Platform::Test {
namespace {

using DarIdadod::Test::kEventLimit;
using DarIdadod::Test::TempHome;
using DarIdadod::Test::WaitUntil;
using Claim = InstancePipe::Claim;

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A socket bound at `path`: listening (backlog as given) or not at all,
// as a companion that crashed leaves it.
UniqueSocket BoundSocket(const std::string& path, bool listening, int backlog = 16)
{
    UniqueSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(path);
    EXPECT_EQ(::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    if (listening) {
        EXPECT_EQ(::listen(socket.Get(), backlog), 0);
    }
    return socket;
}

UniqueSocket Connected(const std::string& path)
{
    UniqueSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(path);
    EXPECT_EQ(::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    return socket;
}

bool HasPendingConnection(const UniqueSocket& listener)
{
    pollfd entry{listener.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

class InstancePipeTest : public ::testing::Test {
protected:
    // Counts "show" as the server hands it on.
    InstancePipe::ShowHandler Counter()
    {
        return [this] { ++shows; };
    }

    TempHome home;
    const std::string path = InstancePipePath();
    std::atomic<int> shows{0};
};

TEST_F(InstancePipeTest, FirstStartServesALaterStartsShowAndTheStopRemovesTheSocket)
{
    EXPECT_EQ(path, home.File("run/daridadod2/DarIdadod2_PIPE"));
    InstancePipe first(path);
    ASSERT_EQ(first.ClaimSocket(), Claim::Ours) << first.Problem();
    // Before the server runs a start already finds the socket claimed; its
    // request waits in the queue.
    InstancePipe second(path);
    EXPECT_EQ(second.ClaimSocket(), Claim::Running) << second.Problem();
    ASSERT_TRUE(SendInstanceCode(path, kInstanceShow, ::getuid()));
    ASSERT_TRUE(first.Serve(Counter()));
    ASSERT_TRUE(WaitUntil([this] { return shows == 1; }));
    ASSERT_TRUE(SendInstanceCode(path, kInstanceShow, ::getuid()));
    ASSERT_TRUE(WaitUntil([this] { return shows == 2; }));

    // The stop record ends the server; the 10-second fallback is not needed.
    const auto before = std::chrono::steady_clock::now();
    first.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the socket file stays after the stop";
    InstancePipe next(path);
    EXPECT_EQ(next.ClaimSocket(), Claim::Ours) << next.Problem();
}

TEST_F(InstancePipeTest, ASocketNobodyListensAtIsReplacedAndRacingStartsClaimItOnce)
{
    for (int round = 0; round < 100; ++round) {
        {
            UniqueSocket crashed = BoundSocket(path, false);
        }
        ASSERT_TRUE(std::filesystem::exists(path));
        std::vector<std::unique_ptr<InstancePipe>> starts;
        for (int i = 0; i < 8; ++i)
            starts.push_back(std::make_unique<InstancePipe>(path));
        std::vector<Claim> claims(starts.size(), Claim::Failed);
        std::vector<std::thread> racing;
        for (std::size_t i = 0; i < starts.size(); ++i)
            racing.emplace_back([&, i] { claims[i] = starts[i]->ClaimSocket(); });
        for (std::thread& start : racing)
            start.join();
        EXPECT_EQ(std::count(claims.begin(), claims.end(), Claim::Ours), 1) << "round " << round;
        EXPECT_EQ(std::count(claims.begin(), claims.end(), Claim::Running), 7) << "round " << round;
    }
}

// Never connected to, never removed: the claim fails (the start says why)
// and the client does not deliver.
TEST_F(InstancePipeTest, AnEntryThatIsNotTheUsersOwnSocketIsNeverUsed)
{
    const uid_t me = ::getuid();
    struct Case {
        const char* label;
        // Plants the entry; returns the listener that must not be reached.
        std::function<UniqueSocket()> plant;
        uid_t owner;
        std::string problem;
        bool needsRoot;
    };
    const Case cases[] = {
        {"a symbolic link to a live socket",
         [&] {
             UniqueSocket target = BoundSocket(home.File("tmp/target.socket"), true);
             std::filesystem::create_symlink(home.File("tmp/target.socket"), path);
             return target;
         },
         me, "a symbolic link", false},
        {"a regular file",
         [&] {
             DarIdadod::Test::WriteTextFile(path, "x");
             return UniqueSocket();
         },
         me, "not a socket", false},
        // The socket and its folder are ours; the instance is another user's.
        {"a live socket in another user's folder", [&] { return BoundSocket(path, true); }, me + 1,
         "belongs to user " + std::to_string(me), false},
        {"a live socket of another user",
         [&] {
             UniqueSocket other = BoundSocket(path, true);
             EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
             return other;
         },
         me, "belongs to user 65534", true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && me != 0) {
            std::cout << "skipped without root: " << c.label << "\n";
            continue;
        }
        std::filesystem::remove(path);
        std::filesystem::remove(home.File("tmp/target.socket"));
        const UniqueSocket live = c.plant();
        InstancePipe pipe(path, c.owner);
        EXPECT_EQ(pipe.ClaimSocket(), Claim::Failed) << c.label;
        EXPECT_NE(pipe.Problem().find(c.problem), std::string::npos) << c.label << ": " << pipe.Problem();
        EXPECT_FALSE(SendInstanceCode(path, kInstanceShow, c.owner)) << c.label;
        EXPECT_FALSE(HasPendingConnection(live)) << c.label << ": it was connected to";
        EXPECT_NE(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::not_found)
            << c.label << ": it was removed";
    }
}

TEST_F(InstancePipeTest, TheClientWritesOneRecordAndGivesUpOnAServerThatStaysBusy)
{
    UniqueSocket raw = BoundSocket(path, true, 0);
    ASSERT_TRUE(SendInstanceCode(path, kInstanceShow, ::getuid()));
    UniqueSocket accepted(::accept(raw.Get(), nullptr, nullptr));
    std::string bytes(300, '?');
    std::size_t have = 0;
    for (long got; (got = ::recv(accepted.Get(), bytes.data() + have, bytes.size() - have, 0)) > 0;)
        have += static_cast<std::size_t>(got);
    bytes.resize(have);
    EXPECT_EQ(bytes, std::string("\x02\0\0\0", 4) + std::string(132, '\0'));

    // Fill the queue of a server that never accepts.
    std::vector<UniqueSocket> queued;
    for (int i = 0; i < 64; ++i) {
        UniqueSocket connection;
        if (ConnectInstanceSocket(path, connection) != InstanceConnect::Connected)
            break;
        queued.push_back(std::move(connection));
    }
    UniqueSocket probe;
    ASSERT_EQ(ConnectInstanceSocket(path, probe), InstanceConnect::Busy);
    InstancePipe start(path);
    EXPECT_EQ(start.ClaimSocket(), Claim::Running) << "a busy companion is a running one";
    EXPECT_FALSE(SendInstanceCode(path, kInstanceShow, ::getuid(), 3));
}

// Connections are handled one at a time, in order: each below comes before
// the real "show", and a silent peer comes last. Once the server has given
// up on that one, everything before it has been handled.
TEST_F(InstancePipeTest, HostileConnectionsAreIgnoredAndTheServerGoesOn)
{
    InstancePipe pipe(path);
    ASSERT_EQ(pipe.ClaimSocket(), Claim::Ours);
    ASSERT_TRUE(pipe.Serve(Counter()));
    const std::string show = EncodeInstanceRecord(kInstanceShow);
    std::string tail = show;
    tail[100] = '\x01';
    const std::pair<const char*, std::string> sent[] = {
        {"nothing", ""},
        {"a short record", show.substr(0, 135)},
        {"a record and one byte more", show + "x"},
        {"two records", show + show},
        {"an unknown code", EncodeInstanceRecord(3)},
        {"a tail that is not zero", tail},
        {"a stop while the owner is not stopping", EncodeInstanceRecord(kInstanceStop)},
    };
    for (const auto& [label, bytes] : sent) {
        UniqueSocket peer = Connected(path);
        ASSERT_EQ(::send(peer.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<long>(bytes.size()))
            << label;
    }
    ASSERT_TRUE(SendInstanceCode(path, kInstanceShow, ::getuid()));
    // Connected and silent, and never closed by this side.
    UniqueSocket silent = Connected(path);
    const timeval limit{std::chrono::duration_cast<std::chrono::seconds>(kEventLimit).count(), 0};
    ASSERT_EQ(::setsockopt(silent.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit), 0);
    char byte;
    EXPECT_EQ(::recv(silent.Get(), &byte, 1, 0), 0) << "the server did not get to the silent peer and drop it";
    EXPECT_EQ(shows, 1) << "a hostile connection counted as a show, or the real one was lost";
}

// A peer of another user cannot reach the private folder; should it get
// there (a folder opened up by mistake), its records still count for nothing.
TEST_F(InstancePipeTest, RecordsOfAnotherUserAreIgnored)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to be another user";
    InstancePipe pipe(path);
    ASSERT_EQ(pipe.ClaimSocket(), Claim::Ours);
    ASSERT_TRUE(pipe.Serve(Counter()));
    ASSERT_EQ(::chmod(home.File("run").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(home.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(std::filesystem::path(path).parent_path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string show = EncodeInstanceRecord(kInstanceShow);
    const sockaddr_un address = AddressOf(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here: the child of a threaded process.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        // The server may have dropped the connection already: that is its answer.
        [[maybe_unused]] const long sent = ::send(socket, show.data(), show.size(), MSG_NOSIGNAL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not connect: " << status;
    ASSERT_TRUE(SendInstanceCode(path, kInstanceShow, ::getuid()));
    // The stop record comes after both.
    pipe.Stop();
    EXPECT_EQ(shows, 1) << "the other user's show was taken";
}

// The socket file is removed while the companion runs (a cleaner of /tmp)
// and another start claims the path: the stop still ends the server at
// once and leaves the other start's socket alone.
TEST_F(InstancePipeTest, StopEndsTheServerWhenItsSocketFileWasReplaced)
{
    InstancePipe first(path);
    ASSERT_EQ(first.ClaimSocket(), Claim::Ours);
    ASSERT_TRUE(first.Serve(Counter()));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    InstancePipe second(path);
    ASSERT_EQ(second.ClaimSocket(), Claim::Ours);
    const auto before = std::chrono::steady_clock::now();
    first.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_TRUE(std::filesystem::exists(path)) << "the other start's socket was removed";
    InstancePipe third(path);
    EXPECT_EQ(third.ClaimSocket(), Claim::Running);
    EXPECT_EQ(shows, 0) << "the stop went to the other start";
}

}  // namespace
}  // namespace DarIdadod::Platform::Test
