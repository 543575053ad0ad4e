/*
 * Tests CRelayClient against a scripted web API, a scripted relay on loopback and a fake host
 * handler that counts host ups and downs, sessions and logins. SetUp points findRelay at the
 * scripted relay's port. MakeClient builds a client with a fake keep-alive clock. LoggedIn plays
 * the relay's side of the login handshake. AdmitGuest walks a guest through connectguest and its
 * login frame. Each test then scripts what the relay sends and checks the records, frames and
 * handler counts that result.
 */
#include "discovery/RelayClient.h"

#include "ScriptedRelay.h"
#include "session/BinaryTransfer.h"
#include "session/FakeHostHandler.h"
#include "session/Frame.h"
#include "session/RemoteMessage.h"
#include "support/FeedFile.h"
#include "support/LoopbackListener.h"
#include "support/ScriptedHttpServer.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace DarIdadod::Test {
namespace {

using namespace Controller;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kUdid = "pc-udid";

class RelayClientTest : public testing::Test {
protected:
    // Runs before every test, so each client finds the scripted relay unless a test answers
    // findRelay again with another port.
    void SetUp() override { AnswerFindRelay(relay.Port()); }

    void AnswerFindRelay(std::uint16_t port)
    {
        // findRelay answers are XML with ip and port; the client asks for them on every connection
        // attempt, so later Answer calls change where the next attempt goes.
        api.Answer("/remote/findRelay.php",
                   {200, "text/xml", XmlRoot({{"ip", "127.0.0.1"}, {"port", std::to_string(port)}})});
    }

    std::unique_ptr<CRelayClient> MakeClient()
    {
        RelayClientOptions options;
        options.apiBaseUrl = api.BaseUrl();
        // Always reporting a network keeps network state out of the client's decisions in these
        // tests.
        options.isConnected = [] { return true; };
        // The keep-alive clock advances only when a test stores into fakeSeconds, so a test can
        // jump 590 seconds at once; the atomic lets the client's thread read it safely.
        options.keepAliveClock = [this] { return clockBase + std::chrono::seconds(fakeSeconds.load()); };
        // Both limits are copied when the client is built, so a test must change
        // firstMessageLimitMs or sendLimitMs before its first LoggedIn or MakeClient.
        options.firstMessageLimitMs = firstMessageLimitMs;
        options.sendLimitMs = sendLimitMs;
        return std::make_unique<CRelayClient>(&handler, kUdid, std::move(options));
    }

    // Starts the client and accepts its login; the client is then Online.
    std::unique_ptr<RelayPeer> LoggedIn()
    {
        // The client is built and started once; later calls reuse it and only wait for its next
        // connection, as after a lost connection the client logs in again by itself.
        if (!client) {
            client = MakeClient();
            EXPECT_TRUE(client->StartConnectionThread());
        }
        // Taken before accepting, so the wait below is for exactly one more host up from this
        // login.
        const int ups = handler.hostUps;
        auto peer = relay.Accept();
        EXPECT_TRUE(peer) << "the PC did not connect to the relay";
        if (!peer)
            return nullptr;
        // The client's login record is "loginhost,0," followed by its udid.
        EXPECT_EQ(peer->ReadLine(), std::string("loginhost,0,") + kUdid);
        // A third piece of 0 accepts the login; see the first test for the answers that do not.
        peer->WriteLine("loginhost,0,0");
        EXPECT_TRUE(WaitUntil([&] { return handler.hostUps == ups + 1; }));
        EXPECT_EQ(client->State(), RelayState::Online);
        return peer;
    }

    void AdmitGuest(RelayPeer& peer, const std::string& udid)
    {
        // Counted before the guest is let in, so the wait is for this guest's session alone.
        const int started = handler.sessionsStarted;
        peer.WriteLine("connectguest,0");
        // The guest's first frame is its login; the fake handler starts a session only when that
        // login succeeds.
        peer.SendFrameToHost(LoginMessage(udid));
        EXPECT_TRUE(WaitUntil([&] { return handler.sessionsStarted == started + 1; })) << udid << " not admitted";
        EXPECT_EQ(client->State(), RelayState::GuestSession);
    }

    // Member order matters: api and relay exist before SetUp and MakeClient use their URL and
    // port.
    ScriptedHttpServer api;
    ScriptedRelay relay;
    FakeHostHandler handler;
    const Clock::time_point clockBase = Clock::now();
    // Seconds added to clockBase by the fake keep-alive clock.
    std::atomic<std::int64_t> fakeSeconds{0};
    int firstMessageLimitMs = kFirstMessageLimitMs;
    int sendLimitMs = kSendLimitMs;
    std::unique_ptr<CRelayClient> client;
};

// Each case uses a fresh client; only a complete line whose pieces are loginhost, 0 and 0 is
// accepted.
TEST_F(RelayClientTest, LoginIsAcceptedOnlyWhenTheThirdPieceIsZero)
{
    struct Case {
        // A null answer leaves the client to give up on its own.
        const char* answer;  // nullptr: the relay says nothing
        bool accepted;
    };
    const Case cases[] = {
        {"loginhost,0,0\n", true},
        {",,loginhost,,0,,0\n", true},  // empty pieces are dropped
        {"loginhost,0,1\n", false},
        {"loginhost,0\n", false},
        {"loginhost,0,0", false},  // never completed
        {nullptr, false},
    };
    for (const Case& item : cases) {
        auto attempt = MakeClient();
        // Connect blocks until the relay answers or it gives up, so it runs on another thread
        // while the test plays the relay.
        auto connected = std::async(std::launch::async, [&] { return attempt->Connect(); });
        auto peer = relay.Accept();
        ASSERT_TRUE(peer);
        EXPECT_EQ(peer->ReadLine(), "loginhost,0,pc-udid");
        if (item.answer)
            peer->Link().SendRaw(item.answer);
        // get waits for Connect to return; an incomplete line or silence must end in false, not a
        // hang.
        EXPECT_EQ(connected.get(), item.accepted) << (item.answer ? item.answer : "(silence)");
        EXPECT_EQ(attempt->State(), item.accepted ? RelayState::Online : RelayState::Offline);
        // A failed login leaves RelayPort at 0, an accepted one reports the relay's port.
        EXPECT_EQ(attempt->RelayPort(), item.accepted ? relay.Port() : 0);
    }
}

TEST_F(RelayClientTest, UnreachableRelayIsRetriedThreeTimesQuicklyThenEveryThreeSeconds)
{
    // Port 1 on loopback has no listener, so every connect fails at once.
    AnswerFindRelay(1);  // nothing listens there
    client = MakeClient();
    ASSERT_TRUE(client->StartConnectionThread());
    // Each attempt asks findRelay again, so the request times show the retry rhythm; five requests
    // take at least two 3-second waits, hence 20 s.
    ASSERT_TRUE(WaitUntil([&] { return api.Requests().size() >= 5; }, 20s));
    const auto requests = api.Requests();
    const auto gap = [&](std::size_t i) { return requests[i + 1].when - requests[i].when; };
    // The first three attempts follow one another within a second.
    EXPECT_LT(gap(0), 1s);
    EXPECT_LT(gap(1), 1s);
    // After three failures the wait is about three seconds, checked loosely between 2.5 and 6 s.
    EXPECT_GT(gap(2), 2500ms);
    EXPECT_LT(gap(2), 6s);
    EXPECT_GT(gap(3), 2500ms);
    // No attempt ever came up.
    EXPECT_EQ(handler.hostUps, 0);
}

TEST_F(RelayClientTest, StopDuringTheThreeSecondWaitEndsPromptly)
{
    AnswerFindRelay(1);
    client = MakeClient();
    ASSERT_TRUE(client->StartConnectionThread());
    // Three failed attempts put the client into its 3-second wait before Stop is called.
    ASSERT_TRUE(WaitUntil([&] { return api.Requests().size() >= 3; }));
    const auto start = Clock::now();
    client->Stop();
    EXPECT_LT(Clock::now() - start, 1s) << "Stop must not sit out the 3-second wait";
    EXPECT_EQ(handler.hostDowns, 0) << "the client was never up";
}

TEST_F(RelayClientTest, StopWhileTheRelayDoesNotAnswerTheConnectEndsPromptly)
{
    // The port accepts no connection, so the client's connect hangs instead of failing.
    UnansweredPort silent;
    ASSERT_NE(silent.Port(), 0);
    AnswerFindRelay(silent.Port());
    client = MakeClient();
    ASSERT_TRUE(client->StartConnectionThread());
    // The connect follows the relay's address at once.
    ASSERT_TRUE(WaitUntil([&] { return api.Requests().size() >= 1; }));
    const auto start = Clock::now();
    client->Stop();
    // Destroying the client is timed too: it must not wait for the hanging connect either.
    client.reset();
    EXPECT_LT(Clock::now() - start, 1s) << "Stop and the end of the client must not sit out the connect";
    EXPECT_EQ(handler.hostDowns, 0) << "the client was never up";
}

TEST_F(RelayClientTest, GuestWhileAnotherPhoneIsConnectedIsTurnedAwayAndBannedUnlessItLeft)
{
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    // Holding a login through the handler makes it busy, as when a phone on the LAN has the
    // session.
    ASSERT_TRUE(handler.TryBeginLogin(nullptr));  // a LAN phone holds the session

    peer->WriteLine("connectguest,0");
    std::size_t announced = 0;
    // The refusal goes to the guest as a relayed frame; its record's count is the whole frame,
    // header included.
    auto reply = peer->ReadRelayedFrame(&announced);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload, NoMoreConnectReply());
    EXPECT_EQ(announced, reply->payload.size() + kFrameHeaderSize);
    const auto refused = Clock::now();
    EXPECT_EQ(peer->ReadLine(), "banguest,0");
    // The ban comes only after about a second, so a guest that leaves first is not banned.
    EXPECT_GT(Clock::now() - refused, 900ms) << "the guest gets about a second to leave first";

    peer->WriteLine("connectguest,0");
    ASSERT_TRUE(peer->ReadRelayedFrame());
    peer->WriteLine("disconnectguest,0");
    // disconnectguest within that second cancels the ban, so no record follows for 1.5 s.
    EXPECT_TRUE(peer->Link().StaysQuiet(1500)) << "a guest that left is not banned";
    // Both guests were answered busy, one per connectguest.
    EXPECT_EQ(handler.busyAnswers, 2);
    EXPECT_EQ(client->State(), RelayState::Online);
}

TEST_F(RelayClientTest, GuestSessionCarriesFramesAndFilesAndEndsOnceOnDisconnectguest)
{
    TempHome home;
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    AdmitGuest(*peer, "guest");
    EXPECT_EQ(client->GetSessionInfo().udid, "guest");

    ASSERT_TRUE(peer->SendFrameToHost("{\"cmd\":\"one\"}\n"));
    // A record without its fields still announces a frame: the frame's own
    // length is what counts.
    ASSERT_TRUE(peer->Link().SendRaw("relay\n" + FrameHeader(1, 14) + "{\"cmd\":\"two\"}\n"));
    ASSERT_TRUE(WaitUntil([&] { return handler.Messages().size() == 2; }));
    EXPECT_EQ(handler.Messages()[1], "{\"cmd\":\"two\"}\n");

    ASSERT_TRUE(client->QueueMessage(1, "{\"cmd\":\"to phone\"}\n"));
    std::size_t announced = 0;
    auto frame = peer->ReadRelayedFrame(&announced);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"to phone\"}\n");
    EXPECT_EQ(announced, frame->payload.size() + kFrameHeaderSize);

    const std::string path = home.File("capture.jpg");
    // Each byte is its index times 7, so a chunk sent out of order or twice shows up in the
    // comparison.
    std::string content(20000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    WriteTextFile(path, content);
    ASSERT_TRUE(client->QueueFile(1, "{\"cmd\":\"capture\"}\n", path, "binid", true, "kivplayer"));
    auto header = peer->ReadRelayedFrame();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->payload, "{\"cmd\":\"capture\"}\n");
    std::string received;
    // 20000 bytes go out as chunks at 0, 8192 and 16384 of 8192, 8192 and 3616 bytes.
    for (std::size_t start : {0u, 8192u, 16384u}) {
        const std::size_t length = std::min<std::size_t>(8192, content.size() - start);
        auto bin = peer->ReadRelayedFrame(&announced);
        ASSERT_TRUE(bin);
        EXPECT_EQ(bin->payload, MakeBinMessage("kivplayer", "binid", content.size(), start, length));
        // A chunk's record counts header, bin payload and the raw bytes sent after the frame.
        EXPECT_EQ(announced, bin->payload.size() + kFrameHeaderSize + length) << "the record counts the raw bytes";
        auto bytes = peer->Link().ReadRaw(length);
        ASSERT_TRUE(bytes);
        received += *bytes;
    }
    EXPECT_EQ(received, content);
    // The true passed to QueueFile has the file deleted once sent.
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(path); })) << "deleted after sending";

    peer->WriteLine("disconnectguest,0");
    // The second disconnectguest must not end the session again; sessionsEnded stays at 1.
    peer->WriteLine("disconnectguest,0");
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return client->State() == RelayState::Online; }));
    EXPECT_EQ(client->GetSessionInfo().udid, "");

    // Queued while no guest is in, so the client accepts it but must not send it to the next
    // guest.
    EXPECT_TRUE(client->QueueMessage(1, "{\"cmd\":\"stale\"}\n"));
    AdmitGuest(*peer, "next");
    // With the stale message dropped, the first frame the next guest reads is this one.
    client->QueueMessage(1, "{\"cmd\":\"fresh\"}\n");
    frame = peer->ReadRelayedFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"fresh\"}\n") << "nothing queued for an earlier guest reaches the next";
    EXPECT_EQ(handler.sessionsEnded, 1);
    // Guest comings and goings never cost the relay connection.
    EXPECT_EQ(handler.hostDowns, 0);
}

TEST_F(RelayClientTest, TransferOfAnEndedGuestSessionSendsNothingToTheNextGuest)
{
    TempHome home;
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    AdmitGuest(*peer, "guest");
    const std::string path = home.File("growing.jpg");
    // FeedFile lets the test write the file while the client reads it, so the transfer can outlive
    // the session.
    FeedFile feed(path);
    ASSERT_TRUE(feed.IsValid());
    ASSERT_TRUE(client->QueueFile(1, "{\"cmd\":\"capture\"}\n", path, "binid", true, "kivplayer"));
    // The client has opened the file; only then does the header frame and first chunk follow.
    ASSERT_TRUE(feed.WaitForReader());
    ASSERT_TRUE(peer->ReadRelayedFrame());
    ASSERT_TRUE(feed.Write(std::string(kFileChunkSize, 'a')));
    auto bin = peer->ReadRelayedFrame();
    ASSERT_TRUE(bin);
    ASSERT_TRUE(peer->Link().ReadRaw(kFileChunkSize));

    // The guest leaves in the middle of the file and the next one comes in;
    // only then does the rest of the file turn up.
    peer->WriteLine("disconnectguest,0");
    // The session is over and the client Online again before the second guest comes.
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1 && client->State() == RelayState::Online; }));
    AdmitGuest(*peer, "next");
    // The file's second chunk appears only after the next guest is in; it must not reach that
    // guest.
    feed.Write(std::string(kFileChunkSize, 'b'));
    feed.Close();

    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(path); })) << "a file cut short is deleted all the same";
    client->QueueMessage(1, "{\"cmd\":\"fresh\"}\n");
    auto frame = peer->ReadRelayedFrame();
    ASSERT_TRUE(frame);
    // A leftover chunk of the old file would be read here instead of the fresh message.
    EXPECT_EQ(frame->payload, "{\"cmd\":\"fresh\"}\n") << "the next guest got a chunk of the previous guest's file";
}

TEST_F(RelayClientTest, FailedGuestLoginIsBannedUnlessTheGuestLeftDuringIt)
{
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    peer->WriteLine("connectguest,0");
    // The first frame is not a login, so the guest login fails and the guest is banned.
    peer->SendFrameToHost("{\"cmd\":\"auth\"}\n");
    EXPECT_EQ(peer->ReadLine(), "banguest,0");
    EXPECT_TRUE(WaitUntil([&] { return client->State() == RelayState::Online; }));

    peer->WriteLine("connectguest,0");
    // This guest leaves before its login frame; the client returns to Online without a ban.
    peer->WriteLine("disconnectguest,0");
    EXPECT_TRUE(peer->Link().StaysQuiet(1000));
    EXPECT_EQ(client->State(), RelayState::Online);
    EXPECT_EQ(handler.sessionsStarted, 0);
    // A later guest is still admitted after both failures.
    AdmitGuest(*peer, "after");
}

TEST_F(RelayClientTest, CloseSessionBansTheGuestAndEndsWhenTheRelayConfirms)
{
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    AdmitGuest(*peer, "guest");
    // The final message reaches the guest before the ban; the message queued after it is accepted,
    // but the next frame is still the final one.
    client->SendFinalMessage(1, "{\"cmd\":\"disconnect\"}\n");
    EXPECT_TRUE(client->QueueMessage(1, "{\"cmd\":\"later\"}\n"));
    auto final = peer->ReadRelayedFrame();
    ASSERT_TRUE(final);
    EXPECT_EQ(final->payload, "{\"cmd\":\"disconnect\"}\n");

    // CloseSession only asks the relay to ban the guest; the session ends when the relay confirms
    // with disconnectguest.
    client->CloseSession();
    EXPECT_EQ(peer->ReadLine(), "banguest,0");
    EXPECT_EQ(handler.sessionsEnded, 0) << "the session lasts until the relay confirms";
    peer->WriteLine("disconnectguest,0");
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    // Confirmation ends the closing state as well.
    EXPECT_FALSE(client->IsClosing());

    // A relay that never confirms the ban loses the connection; the PC logs in again.
    AdmitGuest(*peer, "second");
    client->CloseSession();
    EXPECT_EQ(peer->ReadLine(), "banguest,0");
    // Without confirmation the client closes the relay connection within 15 s, ending the session
    // and counting a host down.
    EXPECT_TRUE(peer->Link().WaitClosed(15000));
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 2 && handler.hostDowns == 1; }));
    // The client then logs in again on its own.
    EXPECT_TRUE(LoggedIn());
}

TEST_F(RelayClientTest, KeepAlivePingAfter590SecondsOfSilencePostponedByEachMessage)
{
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    // At 589 fake seconds of silence no ping is due yet.
    fakeSeconds = 589;
    EXPECT_TRUE(peer->Link().StaysQuiet(1500));
    // At 590 seconds the client sends "ping,0".
    fakeSeconds = 590;
    EXPECT_EQ(peer->ReadLine(), "ping,0");

    AdmitGuest(*peer, "guest");
    fakeSeconds = 900;
    // A message at 900 s restarts the count, so the next ping is due at 1490 s.
    client->QueueMessage(1, "{\"cmd\":\"state\"}\n");
    ASSERT_TRUE(peer->ReadRelayedFrame());
    fakeSeconds = 900 + 589;
    EXPECT_TRUE(peer->Link().StaysQuiet(1500)) << "the message at 900 s postpones the ping";
    fakeSeconds = 900 + 590;
    EXPECT_EQ(peer->ReadLine(), "ping,0");
}

TEST_F(RelayClientTest, HostileRelayStreamsCostTheConnectionAndTheClientLogsInAgain)
{
    const std::string hostile[] = {
        std::string(2000, 'a'),                                        // a line that never ends
        "relay,0,5\n" + std::string("\0\0\0\0\1", 5),                  // frame of length 0
        "relay,0,5\n" + std::string("\xff\xff\xff\xff\x01", 5),         // absurd length
        "connectguest,0\nrelay,0,9\n" + std::string("\0\0\0\0\1", 5),  // malformed login frame
    };
    int downs = 0;
    // Each stream costs one connection; LoggedIn accepts the client's next connection and logs it
    // in for the next stream.
    for (const std::string& bytes : hostile) {
        auto peer = LoggedIn();
        ASSERT_TRUE(peer);
        ASSERT_TRUE(peer->Link().SendRaw(bytes));
        EXPECT_TRUE(peer->Link().WaitClosed(10000)) << bytes.substr(0, 20);
        ++downs;
        EXPECT_TRUE(WaitUntil([&] { return handler.hostDowns == downs; }));
        // The malformed login frame must not leave a login begun in the handler.
        EXPECT_TRUE(WaitUntil([&] { return handler.IsIdle(); })) << "a failed guest login leaves the PC idle";
    }

    // A relay that accepts and never answers the login is tried again.
    auto silent = relay.Accept();
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->ReadLine(), "loginhost,0,pc-udid");
    // The client gives up on the silent relay and connects once more, and that login is accepted.
    EXPECT_TRUE(LoggedIn());
}

TEST_F(RelayClientTest, StopDuringAGuestSessionEndsSessionAndConnectionOnceEach)
{
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    AdmitGuest(*peer, "guest");
    client->Stop();
    // Stop ends the guest session and the relay connection once each before it returns.
    EXPECT_EQ(handler.sessionsEnded, 1);
    EXPECT_EQ(handler.hostDowns, 1);
    EXPECT_EQ(client->State(), RelayState::Offline);
    EXPECT_TRUE(peer->Link().WaitClosed(10000));
    client.reset();
    // Destroying the stopped client adds no second end or down.
    EXPECT_EQ(handler.sessionsEnded, 1);
    EXPECT_EQ(handler.hostDowns, 1);
}

TEST_F(RelayClientTest, GuestFirstMessageHasOneDeadlineAndHoldsNoLoginMeanwhile)
{
    // Set before LoggedIn, since MakeClient copies the limit.
    firstMessageLimitMs = 1000;
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    peer->WriteLine("connectguest,0");
    const auto silentFrom = Clock::now();
    // A silent guest is banned once its first message is about one second late.
    EXPECT_EQ(peer->ReadLine(), "banguest,0");
    EXPECT_GT(Clock::now() - silentFrom, 900ms);
    EXPECT_LT(Clock::now() - silentFrom, 3000ms);
    // While the client waits for the first message, the handler's login is never begun.
    EXPECT_EQ(handler.logins, 0);
    EXPECT_TRUE(WaitUntil([&] { return client->State() == RelayState::Online; }));

    // A guest whose first frame trickles in, each byte in time: the frame is
    // not, and the relay stream is out of step after it.
    peer->WriteLine("connectguest,0");
    // The record announces a 105-byte frame whose header promises a 100-byte payload, then the
    // payload trickles in.
    peer->Link().SendRaw("relay,0,105\n" + FrameHeader(1, 100));
    const auto trickleFrom = Clock::now();
    std::atomic<bool> closed{false};
    // At one byte every 200 ms the payload would take 20 s; the one deadline for the whole first
    // message cuts it short long before.
    std::thread trickle([&] {
        for (int byte = 0; byte < 100 && !closed; ++byte) {
            std::this_thread::sleep_for(200ms);
            peer->Link().SendRaw("x");
        }
    });
    EXPECT_TRUE(peer->Link().WaitClosed(10000));
    // closed stops the thread's loop once the client has dropped the connection, so join does not
    // wait for all 100 bytes.
    closed = true;
    trickle.join();
    // Ending under 3 s shows the deadline is for the whole frame, not renewed by each byte.
    EXPECT_LT(Clock::now() - trickleFrom, 3000ms);
    EXPECT_EQ(handler.logins, 0);
    // The stream is out of step, so the whole connection is dropped and the client logs in again.
    EXPECT_TRUE(WaitUntil([&] { return handler.hostDowns == 1; }));
    EXPECT_TRUE(LoggedIn());
}

TEST_F(RelayClientTest, RelayThatStopsReadingCostsTheConnection)
{
    struct Case {
        const char* label;
        int sendLimitMs;
        std::size_t queuedMegabytes;
    };
    const Case cases[] = {
        {"a write waits out the send limit", 500, 24},
        {"the queue outgrows its bound", kSendLimitMs, 4 * kMaxQueuedBytes / (1 << 20)},
    };
    for (const Case& item : cases) {
        // Set before LoggedIn creates the client, which copies it.
        sendLimitMs = item.sendLimitMs;
        auto peer = LoggedIn();
        ASSERT_TRUE(peer);
        AdmitGuest(*peer, "deaf");
        const int downs = handler.hostDowns;
        const int ended = handler.sessionsEnded;
        // Until the connection goes: the socket buffers take an unknown share.
        const std::string large(1 << 20, 'x');
        // Queuing stops as soon as the connection is lost, so the loop is an upper bound and not
        // an exact count.
        for (std::size_t i = 0; i < item.queuedMegabytes && handler.hostDowns == downs; ++i)
            client->QueueMessage(1, large);
        EXPECT_TRUE(WaitUntil([&] { return handler.hostDowns == downs + 1; })) << item.label;
        // Losing the connection ends the guest's session once.
        EXPECT_EQ(handler.sessionsEnded, ended + 1) << item.label;
        EXPECT_TRUE(peer->Link().WaitClosed(10000)) << item.label;
        EXPECT_TRUE(LoggedIn()) << item.label << ": the client logs in again";
        // Stop and reset let the next case's LoggedIn build a new client with that case's send
        // limit.
        client->Stop();
        client.reset();
    }
}

}  // namespace
}  // namespace DarIdadod::Test
