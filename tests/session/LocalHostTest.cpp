#include "session/LocalHost.h"

#include "FakeHostHandler.h"
#include "platform/Socket.h"
#include "session/Frame.h"
#include "support/TestPhone.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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

    // A phone that has logged in and whose session has started.
    std::unique_ptr<TestPhone> AdmittedPhone(const std::string& udid)
    {
        auto phone = std::make_unique<TestPhone>();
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
    EXPECT_EQ(handler.logins, 1);
}

TEST_F(LocalHostTest, MessagesQueuedBeforeASessionNeverReachTheNextPhone)
{
    auto first = AdmittedPhone("first");
    first->Close();
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return handler.IsIdle(); }));

    EXPECT_TRUE(host->QueueMessage(1, "{\"cmd\":\"stale\"}\n"));
    auto second = AdmittedPhone("second");
    host->QueueMessage(1, "{\"cmd\":\"fresh\"}\n");
    auto frame = second->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"fresh\"}\n");
}

TEST_F(LocalHostTest, AfterTheFinalMessageNothingElseIsSent)
{
    auto phone = AdmittedPhone("a");
    host->SendFinalMessage(1, "{\"cmd\":\"disconnect\"}\n");
    EXPECT_TRUE(host->QueueMessage(1, "{\"cmd\":\"later\"}\n")) << "accepted, but dropped";
    auto frame = phone->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"disconnect\"}\n");
    EXPECT_TRUE(phone->StaysQuiet(300));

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
    // others were turned away. Turning a phone away takes the accept thread
    // a moment each, hence the long limit.
    constexpr std::chrono::milliseconds kHammerLimit{90000};
    std::atomic<int> turnedAway{0};
    std::atomic<int> welcomed{0};
    std::vector<std::thread> phoneThreads;
    for (int i = 0; i < kPhones; ++i) {
        phoneThreads.emplace_back([&, i] {
            TestPhone& phone = phones[static_cast<std::size_t>(i)];
            EXPECT_TRUE(phone.Connect(host->Port()));
            phone.SendText(LoginMessage(std::to_string(i)));
            auto frame = phone.ReadFrame(static_cast<int>(kHammerLimit.count()));
            if (frame && frame->payload == NoMoreConnectReply()) {
                ++turnedAway;
                phone.Close();
            } else if (frame) {
                ++welcomed;
            }
        });
    }
    EXPECT_TRUE(WaitUntil([&] { return handler.busyAnswers == kPhones - 1; }, kHammerLimit));
    host->QueueMessage(1, "{\"cmd\":\"welcome\"}\n");
    for (auto& thread : phoneThreads)
        thread.join();
    EXPECT_EQ(welcomed, 1);
    EXPECT_EQ(turnedAway, kPhones - 1);
    EXPECT_EQ(handler.logins, 1);
    EXPECT_EQ(handler.mostConcurrentLogins, 1);
    EXPECT_EQ(handler.sessionsStarted, 1);
}

TEST_F(LocalHostTest, BadInputEndsOnlyThatSession)
{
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
        EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == sessions; }));
        EXPECT_TRUE(phone->WaitClosed(10000));
    }

    auto resetter = AdmittedPhone("reset");
    ASSERT_TRUE(resetter->SendRaw(FrameHeader(1, 100) + "partial"));
    HardClose(resetter->Socket());
    resetter->Release();
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == sessions + 1; }));

    auto good = AdmittedPhone("good");
    ASSERT_TRUE(good->SendText("not json at all"));
    ASSERT_TRUE(good->SendText("{\"cmd\":\"after\"}\n"));
    EXPECT_TRUE(WaitUntil([&] { return handler.Messages().size() == 2; }));
    host->QueueMessage(1, "{\"cmd\":\"still here\"}\n");
    EXPECT_TRUE(good->ReadFrame());
}

}  // namespace
}  // namespace DarIdadod::Test
