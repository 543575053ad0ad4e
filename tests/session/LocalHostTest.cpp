/*
 * Drives a listening CLocalHost from TestPhone clients, with a FakeHostHandler whose counters and
 * held calls show what the host did and when. The fixture starts each host on port 16000 and waits
 * for its OnHostUp before the test body runs. AdmittedPhone logs a phone in and waits for its
 * session to start. The tests cover port choice, message order both ways, turning away extra
 * phones, stale and final messages, Stop and CloseSession, one login at a time, bad and slow
 * input, and the send and queue limits.
 */
#include "session/LocalHost.h"

#include "FakeHostHandler.h"
#include "platform/Socket.h"
#include "session/Frame.h"
#include "support/TestPhone.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <thread>

namespace DarIdadod::Test {
namespace {

using namespace Controller;
using namespace std::chrono_literals;

class LocalHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(host->Start(16000), 0);
        ASSERT_TRUE(WaitUntil([&] { return handler.hostUps == 1; }));
    }

    // Replaces the host by one with other limits, listening.
    void Restart(LocalHostLimits limits)
    {
        // The old host is destroyed first and hostUps read only then, so the wait counts the new
        // host's OnHostUp alone.
        host.reset();
        const int ups = handler.hostUps;
        host = std::make_unique<CLocalHost>(&handler, limits);
        ASSERT_EQ(host->Start(16000), 0);
        ASSERT_TRUE(WaitUntil([&] { return handler.hostUps == ups + 1; }));
    }

    // A phone that has logged in and whose session has started.
    std::unique_ptr<TestPhone> AdmittedPhone(const std::string& udid)
    {
        auto phone = std::make_unique<TestPhone>();
        // Counting from the current number of starts lets one test admit several phones in turn.
        const int started = handler.sessionsStarted;
        EXPECT_TRUE(phone->Connect(host->Port()));
        EXPECT_TRUE(phone->SendText(LoginMessage(udid)));
        EXPECT_TRUE(WaitUntil([&] { return handler.sessionsStarted == started + 1; })) << udid << " was not admitted";
        return phone;
    }

    FakeHostHandler handler;
    std::unique_ptr<CLocalHost> host = std::make_unique<CLocalHost>(&handler);
};

TEST_F(LocalHostTest, PortOutsideTheAllowedRangeBecomesSixteenThousandOrTheNextFree)
{
    EXPECT_EQ(host->Port(), 16000);
    FakeHostHandler otherHandler;
    // 80 and 40000 both fall outside the allowed range, and the fixture's host holds 16000, so
    // each gets 16001. other is destroyed at the end of each pass, freeing 16001 for the next.
    for (const std::uint16_t asked : {80, 40000}) {
        CLocalHost other(&otherHandler);
        ASSERT_EQ(other.Start(asked), 0);
        EXPECT_EQ(other.Port(), 16001) << "asked for " << asked << " while 16000 is taken";
    }
}

TEST_F(LocalHostTest, MessagesFlowBothWaysInOrder)
{
    auto phone = AdmittedPhone("a");
    ASSERT_TRUE(phone->SendText("{\"cmd\":\"one\"}\n"));
    ASSERT_TRUE(phone->SendText("{\"cmd\":\"two\"}\n"));
    ASSERT_TRUE(WaitUntil([&] { return handler.Messages().size() == 2; }));
    EXPECT_EQ(handler.Messages()[1], "{\"cmd\":\"two\"}\n");

    // Fifty messages queued back to back must arrive as fifty frames in the same order.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(host->QueueMessage(1, "{\"cmd\":\"m" + std::to_string(i) + "\"}\n"));
    for (int i = 0; i < 50; ++i) {
        auto frame = phone->ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->payload, "{\"cmd\":\"m" + std::to_string(i) + "\"}\n");
    }
    EXPECT_FALSE(host->QueueMessage(3, "x")) << "only types 1 and 2 are queued";
    EXPECT_FALSE(host->QueueMessage(1, ""));
    EXPECT_EQ(host->GetSessionInfo().udid, "a");
}

TEST_F(LocalHostTest, BusyPhoneGetsNoMoreConnectAndIsClosedAboutOneSecondLaterWhenSilent)
{
    auto first = AdmittedPhone("first");
    TestPhone second;
    ASSERT_TRUE(second.Connect(host->Port()));
    auto reply = second.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload, "{\"cmd\":\"login\",\"protocolver\":\"1.6\",\"resultcode\":\"5\",\"resultmsg\":\"No More Connect\"}\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(second.WaitClosed(10000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms) << "the phone must get about a second to close first";
    // logins stays 1 because a turned-away phone reaches OnBusy, never OnConnect.
    EXPECT_EQ(handler.logins, 1);
    EXPECT_EQ(handler.withoutKeepAlive, 0) << "keep-alive is on from acceptance, for the login and the turned away";
}

TEST_F(LocalHostTest, MessagesQueuedBeforeASessionNeverReachTheNextPhone)
{
    auto first = AdmittedPhone("first");
    first->Close();
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return handler.IsIdle(); }));

    // Queued with no session, the message is accepted yet must not be the new phone's first frame.
    EXPECT_TRUE(host->QueueMessage(1, "{\"cmd\":\"stale\"}\n"));
    auto second = AdmittedPhone("second");
    host->QueueMessage(1, "{\"cmd\":\"fresh\"}\n");
    auto frame = second->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"fresh\"}\n");
}

TEST_F(LocalHostTest, PhoneAdmittedWhileThePreviousSessionStillEndsKeepsItsConnection)
{
    auto first = AdmittedPhone("first");
    // The first session's end is reported, and returns only once the next
    // phone is in: whatever the ending thread does after it must leave the
    // new session alone.
    handler.holdSessionEnd = true;
    first->Close();
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1 && handler.IsIdle(); }));
    auto second = AdmittedPhone("second");
    // Once the held end has returned, the rounds below show the ending thread left the second
    // session's reading and writing working; sessionsEnded stays 1.
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionEndsReturned == 1; }));
    handler.holdSessionEnd = false;

    for (int round = 0; round < 2; ++round) {
        const std::string question = "{\"cmd\":\"q" + std::to_string(round) + "\"}\n";
        ASSERT_TRUE(second->SendText(question));
        EXPECT_TRUE(WaitUntil([&] { return handler.Messages().size() == static_cast<std::size_t>(round + 1); }))
            << "the PC no longer hears the second phone";
        host->QueueMessage(1, "{\"cmd\":\"answer\"}\n");
        auto answer = second->ReadFrame();
        ASSERT_TRUE(answer) << "the second phone gets no answer";
        EXPECT_EQ(answer->payload, "{\"cmd\":\"answer\"}\n");
    }
    EXPECT_EQ(host->GetSessionInfo().udid, "second");
    EXPECT_EQ(handler.sessionsEnded, 1);
}

TEST_F(LocalHostTest, AfterTheFinalMessageNothingElseIsSent)
{
    auto phone = AdmittedPhone("a");
    host->SendFinalMessage(1, "{\"cmd\":\"disconnect\"}\n");
    EXPECT_TRUE(host->QueueMessage(1, "{\"cmd\":\"later\"}\n")) << "accepted, but dropped";
    auto frame = phone->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"disconnect\"}\n");
    // StaysQuiet for 300 ms shows "later" did not follow the final message.
    EXPECT_TRUE(phone->StaysQuiet(300));

    // CloseSession then ends the session: the phone is closed, OnSessionEnded runs, the udid is
    // cleared and IsClosing is false again.
    host->CloseSession();
    EXPECT_TRUE(phone->WaitClosed(10000));
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    EXPECT_EQ(host->GetSessionInfo().udid, "");
    EXPECT_FALSE(host->IsClosing());
}

TEST_F(LocalHostTest, FinalSequenceArrivesWholeAndInOrderAfterWhateverWasAlreadyWritten)
{
    auto phone = AdmittedPhone("a");
    for (int i = 0; i < 200; ++i)
        host->QueueMessage(1, "{\"cmd\":\"filler\"}\n");
    host->SendFinalMessages(1, {"{\"cmd\":\"execute\"}\n", "{\"cmd\":\"disconnect\"}\n"});
    host->QueueMessage(1, "{\"cmd\":\"later\"}\n");

    std::optional<ReceivedFrame> frame;
    int fillers = 0;
    // Any number of fillers is accepted, since queued ones may be sent or dropped before the final
    // pair. What must hold is that execute and disconnect come next, in order, with nothing after
    // them.
    while ((frame = phone->ReadFrame()) && frame->payload == "{\"cmd\":\"filler\"}\n")
        ++fillers;
    ASSERT_TRUE(frame) << "the announcement never arrived, after " << fillers << " fillers";
    EXPECT_EQ(frame->payload, "{\"cmd\":\"execute\"}\n");
    frame = phone->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"disconnect\"}\n");
    EXPECT_TRUE(phone->StaysQuiet(300));
}

TEST_F(LocalHostTest, StopWithAPhoneConnectedEndsSessionAndListeningOnceEach)
{
    auto phone = AdmittedPhone("a");
    // Stop must have ended the session and reported host down by the time it returns; destroying
    // the host afterwards must not report either again.
    host->Stop();
    EXPECT_EQ(handler.sessionsEnded, 1);
    EXPECT_EQ(handler.hostDowns, 1);
    EXPECT_TRUE(phone->WaitClosed(10000));
    host.reset();
    EXPECT_EQ(handler.sessionsEnded, 1);
    EXPECT_EQ(handler.hostDowns, 1);
}

TEST_F(LocalHostTest, ConcurrentConnectsAdmitExactlyOnePhone)
{
    constexpr int kPhones = 16;
    std::vector<TestPhone> phones(kPhones);
    // Every phone logs in at once; the one admitted is greeted once all
    // others were turned away.
    constexpr std::chrono::milliseconds kHammerLimit{30000};
    std::atomic<int> turnedAway{0};
    std::atomic<int> welcomed{0};
    std::vector<std::thread> phoneThreads;
    for (int i = 0; i < kPhones; ++i) {
        phoneThreads.emplace_back([&, i] {
            TestPhone& phone = phones[static_cast<std::size_t>(i)];
            EXPECT_TRUE(phone.Connect(host->Port()));
            phone.SendText(LoginMessage(std::to_string(i)));
            // Each phone waits up to 30 s for its first frame: a No More Connect reply or, for the
            // admitted one, the welcome queued below.
            auto frame = phone.ReadFrame(static_cast<int>(kHammerLimit.count()));
            if (frame && frame->payload == NoMoreConnectReply()) {
                ++turnedAway;
                phone.Close();
            } else if (frame) {
                ++welcomed;
            }
        });
    }
    // The welcome is queued only once all 15 others were answered, so the admitted phone's first
    // frame cannot come before the refusals are done.
    EXPECT_TRUE(WaitUntil([&] { return handler.busyAnswers == kPhones - 1; }, kHammerLimit));
    host->QueueMessage(1, "{\"cmd\":\"welcome\"}\n");
    for (auto& thread : phoneThreads)
        thread.join();
    EXPECT_EQ(welcomed, 1);
    EXPECT_EQ(turnedAway, kPhones - 1);
    EXPECT_EQ(handler.logins, 1);
    // A peak of 1 shows the host never ran two OnConnect calls at once.
    EXPECT_EQ(handler.mostConcurrentLogins, 1);
    EXPECT_EQ(handler.sessionsStarted, 1);
}

TEST_F(LocalHostTest, BadInputEndsOnlyThatSession)
{
    // Three length headers the frame reader rejects: zero, one above the maximum, and all bits
    // set, the last followed by stray bytes.
    const std::string badStreams[] = {
        std::string("\0\0\0\0\1", 5),                       // length 0
        std::string("\x00\x98\x96\x81\x01", 5),             // 10,000,001
        std::string("\xff\xff\xff\xff\x01garbage", 12),     // absurd length
    };
    int sessions = 0;
    for (const std::string& bad : badStreams) {
        auto phone = AdmittedPhone("bad");
        ++sessions;
        ASSERT_TRUE(phone->SendRaw(bad));
        // Each bad stream must end its own session and close that phone; the next AdmittedPhone
        // then shows the host still admits.
        EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == sessions; }));
        EXPECT_TRUE(phone->WaitClosed(10000));
    }

    auto resetter = AdmittedPhone("reset");
    // A header for 100 bytes followed by only 7, then a hard close, ends a session in the middle
    // of a payload.
    ASSERT_TRUE(resetter->SendRaw(FrameHeader(1, 100) + "partial"));
    HardClose(resetter->Socket());
    resetter->Release();
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == sessions + 1; }));

    auto good = AdmittedPhone("good");
    // Text that is not JSON is still handed on as a message and does not end the session.
    ASSERT_TRUE(good->SendText("not json at all"));
    ASSERT_TRUE(good->SendText("{\"cmd\":\"after\"}\n"));
    EXPECT_TRUE(WaitUntil([&] { return handler.Messages().size() == 2; }));
    host->QueueMessage(1, "{\"cmd\":\"still here\"}\n");
    EXPECT_TRUE(good->ReadFrame());
}

TEST_F(LocalHostTest, FirstMessageTricklingInOneByteAtATimeIsCutOffAtItsDeadline)
{
    // With a 1000 ms first-message limit, a 100-byte payload trickled at one byte per 200 ms would
    // need 20 s, so the cut must come between 900 ms and 3 s.
    Restart({.firstMessageMs = 1000});
    TestPhone phone;
    ASSERT_TRUE(phone.Connect(host->Port()));
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> closed{false};
    std::thread trickle([&] {
        phone.SendRaw(FrameHeader(1, 100));
        for (int byte = 0; byte < 100 && !closed; ++byte) {
            std::this_thread::sleep_for(200ms);
            phone.SendRaw("x");
        }
    });
    EXPECT_TRUE(phone.WaitClosed(10000));
    const auto took = std::chrono::steady_clock::now() - start;
    closed = true;
    trickle.join();
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 3000ms) << "every byte came in time, the message did not";
    // logins stays 0 because the login never reached OnConnect.
    EXPECT_EQ(handler.logins, 0);
    EXPECT_TRUE(handler.IsIdle()) << "a connection without a whole first message never holds the login";
}

TEST_F(LocalHostTest, LoginFrameStraddlingTwoShortReadsIsReadOn)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    Platform::UniqueSocket pc(fds[0]);
    TestPhone phone(fds[1]);
    const std::string auth = "{\"cmd\":\"auth\"}\n";
    // disconnected starts true so the first call is seen to clear it.
    bool disconnected = true;
    bool guestLeft = false;
    std::uint8_t type = 0;
    std::vector<char> payload;
    ASSERT_TRUE(phone.SendRaw(FrameHeader(1, static_cast<std::uint32_t>(auth.size()))));
    // With a 100 ms limit the header alone is read without error, and the payload sent next
    // completes the frame on the following call.
    EXPECT_FALSE(host->ReceiveMessage(pc.Get(), disconnected, guestLeft, type, payload, 100));
    EXPECT_FALSE(disconnected) << "a header without its payload yet is no reason to end the login";
    ASSERT_TRUE(phone.SendRaw(auth));
    ASSERT_TRUE(host->ReceiveMessage(pc.Get(), disconnected, guestLeft, type, payload, 100));
    EXPECT_EQ(PayloadText(payload), auth);
}

TEST_F(LocalHostTest, FiveHundredSilentConnectionsFromOneAddressDoNotKeepAPhoneOut)
{
    std::vector<Platform::UniqueSocket> silent;
    for (int i = 0; i < 500; ++i) {
        silent.push_back(OpenSilentConnection("127.0.0.2", host->Port()));
        ASSERT_TRUE(silent.back().IsValid());
    }
    // Waiting until each is writable makes sure all 500 were connected, or already closed, before
    // the phone tries.
    for (const auto& socket : silent)
        Platform::WaitWritable(socket.Get(), 5000);  // connected, or already closed by the PC

    const auto start = std::chrono::steady_clock::now();
    TestPhone phone;
    ASSERT_TRUE(phone.Connect(host->Port()));
    ASSERT_TRUE(phone.SendText(LoginMessage("phone")));
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsStarted == 1; }, 2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    EXPECT_EQ(handler.logins, 1);
}

TEST_F(LocalHostTest, LoginWritingToAPhoneThatNeverReadsEndsWithinTheSendLimit)
{
    // With a 500 ms send limit, the flood login's write loop must end within 5 s. The phone must
    // then be closed and the handler idle again before the next phone is admitted.
    Restart({.sendMs = 500});
    TestPhone flood;
    ASSERT_TRUE(flood.Connect(host->Port()));
    ASSERT_TRUE(flood.SendText(LoginMessage(kFloodUdid)));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return handler.floodLoginsEnded == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5000ms);
    EXPECT_TRUE(flood.WaitClosed(10000)) << "a phone that takes nothing loses the connection";
    EXPECT_TRUE(WaitUntil([&] { return handler.IsIdle(); }));
    AdmittedPhone("next");
}

TEST_F(LocalHostTest, StopCutsOffALoginThatBeganWhileARefusedOneWasStillEnding)
{
    // The refused login returns only once the next one writes to a phone
    // that never reads: Stop must still find and cut off the writing one.
    TestPhone refused;
    ASSERT_TRUE(refused.Connect(host->Port()));
    ASSERT_TRUE(refused.SendText(LoginMessage(kSlowRefusalUdid)));
    // The slow refusal has set Idle and now waits in OnConnect for another login; the flood login
    // supplies it and starts writing to a phone that never reads.
    ASSERT_TRUE(WaitUntil([&] { return handler.logins == 1 && handler.IsIdle(); }));
    TestPhone flood;
    ASSERT_TRUE(flood.Connect(host->Port()));
    ASSERT_TRUE(flood.SendText(LoginMessage(kFloodUdid)));
    ASSERT_TRUE(WaitUntil([&] { return handler.logins == 2; }));

    host->Stop();
    // Checked right after Stop returns: Stop must have ended the flood login's writes, not left
    // them to run on.
    EXPECT_EQ(handler.floodLoginsEnded, 1) << "the login still writes after Stop";
    EXPECT_TRUE(flood.WaitClosed(10000));
}

TEST_F(LocalHostTest, CloseSessionAndStopEndAWriteBlockedOnAPhoneThatDoesNotRead)
{
    const std::function<void(CLocalHost&)> actions[] = {
        [](CLocalHost& blocked) { blocked.CloseSession(); },
        [](CLocalHost& blocked) { blocked.Stop(); },
    };
    int ended = 0;
    for (const auto& action : actions) {
        // A fresh host per action; the handler persists, so ended counts session ends across both
        // passes.
        Restart({});
        auto phone = AdmittedPhone("deaf");
        // More than any socket buffers hold: once its first bytes arrive,
        // the send thread is inside the write and stays there.
        ASSERT_TRUE(host->QueueMessage(1, std::string(16 << 20, 'x')));
        // Readable data on the phone shows the send thread has begun that write.
        ASSERT_EQ(Platform::WaitReadable(phone->Socket(), 10000), Platform::WaitResult::Ready);
        // Run on another thread so the 2 s wait can tell whether the action waited for the write.
        auto done = std::async(std::launch::async, [&] { action(*host); });
        EXPECT_EQ(done.wait_for(2s), std::future_status::ready) << "the write held it up";
        ++ended;
        EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == ended; }, 2000ms));
    }
}

TEST_F(LocalHostTest, QueueBeyondItsBoundEndsTheSessionOfAPhoneThatDoesNotRead)
{
    auto phone = AdmittedPhone("deaf");
    // Until the session goes: the socket buffers take an unknown share.
    const std::string large(1 << 20, 'x');
    // Every QueueMessage call is expected to return true, even past the bound; the loop stops once
    // the session has ended or four times kMaxQueuedBytes were queued.
    for (std::size_t queued = 0; queued < 4 * kMaxQueuedBytes && handler.sessionsEnded == 0; queued += large.size())
        EXPECT_TRUE(host->QueueMessage(1, large));
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    EXPECT_TRUE(phone->WaitClosed(10000));
    EXPECT_EQ(host->QueuedBytes(), 0u) << "nothing more is queued for it";
}

}  // namespace
}  // namespace DarIdadod::Test
