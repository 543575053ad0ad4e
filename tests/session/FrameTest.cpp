/*
 * Tests the frame functions over a Unix socket pair. A frame is a four-byte big-endian length, one
 * type byte and the payload, as SendFrame's test shows byte for byte. ReceiveFrame runs with limit
 * 0 and with a positive limit in several tests, covering both of its modes. It is checked for the
 * accepted length range, reassembly of split bytes, one deadline per frame, a buffer that grows
 * with arriving bytes, and peer closes. SendAll and SendFrame are checked for partial writes,
 * timeouts and closed peers.
 */
#include "session/Frame.h"

#include "platform/ClientSockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/socket.h>
#include <thread>

namespace DarIdadod::Controller {
namespace {

using namespace Platform;

// Two connected stream sockets: `pc` reads frames, `phone` writes bytes.
struct SocketPair {
    SocketPair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        pc.Reset(fds[0]);
        phone.Reset(fds[1]);
    }
    void Write(const std::string& bytes)
    {
        ASSERT_EQ(::send(phone.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    UniqueSocket pc;
    UniqueSocket phone;
};

// Takes length and type in the opposite order to FrameHeader, and the length need not match the
// payload, so rejected lengths can be sent with an empty payload.
std::string Frame(std::uint32_t length, std::uint8_t type, const std::string& payload)
{
    return FrameHeader(type, length) + payload;
}

struct ReceiveCase {
    const char* label;
    std::uint32_t length;
    bool accepted;
};

void PrintTo(const ReceiveCase& c, std::ostream* out)
{
    *out << c.label;
}

class FrameLengthTest : public testing::TestWithParam<ReceiveCase> {};

TEST_P(FrameLengthTest, AcceptsOnlyLengthsFromOneToTenMillion)
{
    const ReceiveCase& c = GetParam();
    for (const int limitMs : {0, 2000}) {
        SocketPair pair;
        std::thread writer([&] {
            // Rejected lengths send only the header. The 10,000,000-byte payload is written on its
            // own thread because send on the blocking pair waits until ReceiveFrame drains it.
            const std::string payload(c.accepted ? c.length : 0, 'x');
            pair.Write(Frame(c.length, 1, payload));
        });
        // Starts true so the check below shows ReceiveFrame clears it.
        bool disconnected = true;
        std::uint8_t type = 0;
        std::vector<char> payload;
        const bool received = ReceiveFrame(pair.pc.Get(), disconnected, type, payload, limitMs);
        writer.join();
        EXPECT_EQ(received, c.accepted) << c.label << " limit " << limitMs;
        EXPECT_FALSE(disconnected) << c.label;
        if (c.accepted) {
            // An accepted payload holds one byte more than the length, a trailing NUL; for "one"
            // that is 2 bytes.
            ASSERT_EQ(payload.size(), c.length + 1u);
            EXPECT_EQ(payload.back(), '\0');
            EXPECT_EQ(type, 1);
        } else {
            // Rejected without reading further: the type byte is still unread.
            char next;
            EXPECT_EQ(::recv(pair.pc.Get(), &next, 1, MSG_DONTWAIT), 1) << c.label;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, FrameLengthTest,
                         testing::Values(ReceiveCase{"zero", 0, false}, ReceiveCase{"one", 1, true},
                                         ReceiveCase{"maximum", 10'000'000, true},
                                         ReceiveCase{"above maximum", 10'000'001, false}),
                         [](const auto& info) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so "above maximum" becomes above_maximum.
                             std::string name = info.param.label;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST(FrameTest, LengthArrivingByteByByteIsAssembledInBothModes)
{
    for (const int limitMs : {0, 500}) {
        SocketPair pair;
        const std::string frame = Frame(5, 1, "hello");
        std::thread writer([&] {
            for (char byte : frame) {
                pair.Write(std::string(1, byte));
                // Ten bytes at 20 ms each take about 200 ms, inside the 500 ms limit, so only
                // reassembly is under test.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        bool disconnected = false;
        std::uint8_t type = 0;
        std::vector<char> payload;
        EXPECT_TRUE(ReceiveFrame(pair.pc.Get(), disconnected, type, payload, limitMs)) << "limit " << limitMs;
        writer.join();
        EXPECT_EQ(PayloadText(payload), "hello");
    }
}

TEST(FrameTest, SilenceWithinLimitLeavesPeerConnectedAndSocketBlocking)
{
    SocketPair pair;
    bool disconnected = true;
    std::uint8_t type = 0;
    std::vector<char> payload;
    EXPECT_FALSE(ReceiveFrame(pair.pc.Get(), disconnected, type, payload, 100));
    EXPECT_FALSE(disconnected) << "the caller may simply try again";
    // socketpair creates blocking sockets, so this shows the timed receive leaves that mode
    // unchanged.
    EXPECT_TRUE(IsBlocking(pair.pc.Get()));
}

TEST(FrameTest, LimitIsOneDeadlineForTheWholeFrameHoweverSteadyThePeer)
{
    // One byte per interval, each well within the limit: the frame as a
    // whole is not, and the stream is out of step after it.
    SocketPair pair;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Type 1 with 50 payload bytes, which at 50 ms each would take about 2.5 s against the 300
        // ms limit.
        pair.Write(FrameHeader(1, 50));
        for (int byte = 0; byte < 50 && !done; ++byte) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::send(pair.phone.Get(), "p", 1, MSG_NOSIGNAL);
        }
    });
    bool disconnected = false;
    std::uint8_t type = 0;
    std::vector<char> received;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ReceiveFrame(pair.pc.Get(), disconnected, type, received, 300));
    const auto took = std::chrono::steady_clock::now() - start;
    // done stops the writer early so join does not wait out the remaining bytes.
    done = true;
    writer.join();
    EXPECT_TRUE(disconnected) << "part of a frame cannot be continued";
    EXPECT_LT(took, std::chrono::milliseconds(1500));
}

TEST(FrameTest, AnnouncedLengthIsNotAllocatedBeforeItsBytesArrive)
{
    SocketPair pair;
    // Only 10 payload bytes follow a header announcing kMaxFrameLength, so the receive times out
    // after 200 ms with those bytes kept in payload.
    pair.Write(FrameHeader(1, kMaxFrameLength) + "0123456789");
    bool disconnected = false;
    std::uint8_t type = 0;
    std::vector<char> payload;
    EXPECT_FALSE(ReceiveFrame(pair.pc.Get(), disconnected, type, payload, 200));
    EXPECT_LT(payload.capacity(), std::size_t{64 * 1024}) << "the buffer follows the bytes, not the header";
    EXPECT_EQ(std::string(payload.data(), 10), "0123456789");
}

TEST(FrameTest, PeerEndingTheStreamIsReported)
{
    struct Case {
        const char* label;
        std::string bytes;
    };
    // Each case closes the writing end at a different point. These are: before any byte, after two
    // of the four length bytes, after the length but before the type, and after two of four
    // payload bytes.
    const Case cases[] = {
        {"closed before anything", ""},
        {"closed inside the length", std::string("\0\0", 2)},
        {"closed before the type", FrameHeader(1, 4).substr(0, 4)},
        {"closed inside the payload", FrameHeader(1, 4) + "ab"},
    };
    for (const Case& c : cases) {
        for (const int limitMs : {0, 500}) {
            SocketPair pair;
            pair.Write(c.bytes);
            // Resetting the phone end closes it, so the reader meets end of stream right after the
            // written bytes.
            pair.phone.Reset();
            bool disconnected = false;
            std::uint8_t type = 0;
            std::vector<char> payload;
            EXPECT_FALSE(ReceiveFrame(pair.pc.Get(), disconnected, type, payload, limitMs)) << c.label;
            EXPECT_TRUE(disconnected) << c.label << " limit " << limitMs;
        }
    }
}

TEST(FrameTest, PayloadTextEndsAtFirstNul)
{
    SocketPair pair;
    // Seven bytes with a NUL at index 3: the payload keeps all seven, while PayloadText stops at
    // "abc".
    pair.Write(Frame(7, 1, std::string("abc\0def", 7)));
    bool disconnected = false;
    std::uint8_t type = 0;
    std::vector<char> payload;
    ASSERT_TRUE(ReceiveFrame(pair.pc.Get(), disconnected, type, payload, 0));
    EXPECT_EQ(PayloadText(payload), "abc");
}

TEST(FrameTest, SendAllContinuesWithTheRemainderAfterPartialWrites)
{
    SocketPair pair;
    // A 4096-byte send buffer on a non-blocking socket makes each send take only part of the 1
    // MiB, forcing SendAll through many partial writes.
    const int small = 4096;
    ::setsockopt(pair.pc.Get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ASSERT_TRUE(SetBlocking(pair.pc.Get(), false));
    std::string data(1 << 20, '\0');
    // A varying byte pattern, so a chunk sent twice or skipped makes the final comparison fail.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);

    std::string received;
    std::thread reader([&] {
        char buffer[1500];
        while (received.size() < data.size()) {
            const ssize_t n = ::recv(pair.phone.Get(), buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    bool disconnected = false;
    int error = 0;
    const long sent = SendAll(pair.pc.Get(), data.data(), static_cast<long>(data.size()), disconnected, error);
    reader.join();
    EXPECT_EQ(sent, static_cast<long>(data.size()));
    EXPECT_TRUE(received == data) << "bytes were re-sent or lost after a partial write";
}

TEST(FrameTest, SendAllToAPeerThatNeverReadsGivesUpAtItsDeadline)
{
    SocketPair pair;
    // 8 MiB is more than the pair buffers and nothing reads the phone end, so SendAll can only
    // stop at its 300 ms limit.
    const std::string data(8 << 20, 'x');
    bool disconnected = false;
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendAll(pair.pc.Get(), data.data(), static_cast<long>(data.size()), disconnected, error, 300), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(error, SocketError::TimedOut);
    EXPECT_FALSE(disconnected);
    // The lower bound shows SendAll waited out the limit rather than failing at once.
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::milliseconds(3000));
}

TEST(FrameTest, SendAllToClosedPeerReportsDisconnected)
{
    SocketPair pair;
    pair.phone.Reset();
    bool disconnected = false;
    int error = 0;
    const std::string data(100, 'x');
    EXPECT_EQ(SendAll(pair.pc.Get(), data.data(), 100, disconnected, error), -1);
    EXPECT_TRUE(disconnected);
    // A zero length still returns 0 on the closed socket.
    EXPECT_EQ(SendAll(pair.pc.Get(), data.data(), 0, disconnected, error), 0);
}

TEST(FrameTest, SendFrameWritesLengthTypeAndPayload)
{
    SocketPair pair;
    ASSERT_TRUE(SendFrame(pair.pc.Get(), 1, "{}\n"));
    char bytes[8] = {};
    ASSERT_EQ(::recv(pair.phone.Get(), bytes, sizeof bytes, MSG_WAITALL), 8);
    // Length 3 as four big-endian bytes, type 1, then the three payload bytes: eight in all, which
    // MSG_WAITALL waits for.
    EXPECT_EQ(std::string(bytes, 8), std::string("\0\0\0\3\1{}\n", 8));
    EXPECT_FALSE(SendFrame(INVALID_SOCKET, 1, "x"));
}

}  // namespace
}  // namespace DarIdadod::Controller
