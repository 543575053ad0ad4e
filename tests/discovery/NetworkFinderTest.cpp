// The discovery responder on a real link: it runs in the test's namespace
// (10.213.0.1), the phones in a second namespace (10.213.0.2 and .3) at the
// other end of a veth pair.

#include "discovery/NetworkAdapter.h"
#include "discovery/NetworkFinder.h"
#include "support/PeerNamespace.h"
#include "support/UdpPhone.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace DarIdadod::Test {
namespace {

using namespace Controller;

// The second phone address is used only for sentinel phones, whose answers show the responder has
// caught up.
constexpr const char* kPcAddress = "10.213.0.1";
constexpr const char* kBroadcast = "10.213.0.255";
constexpr const char* kSecondPhoneAddress = "10.213.0.3";
// The finder listens and announces on this port; kTcpPort only travels inside its messages.
constexpr std::uint16_t kDiscoveryPort = 9999;
constexpr std::uint32_t kTcpPort = 16000;
const std::string kUdid = "4f1c0d9e2b7a65830c1de4f5a69b70c281d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7";
const std::string kName = "서재 PC";  // phones show the name as UTF-8

// The exact bytes expected: keys in alphabetical order, the port as a string, and one trailing
// newline.
const std::string kAck = "{\"cmd\":\"ack\",\"name\":\"" + kName + "\",\"platform\":\"windows\",\"port\":\"16000\",\"udid\":\""
    + kUdid + "\"}\n";
const std::string kAwake = "{\"cmd\":\"awake\",\"name\":\"" + kName
    + "\",\"platform\":\"windows\",\"port\":\"16000\",\"udid\":\"" + kUdid + "\"}\n";
// "close" carries only the platform and the udid, with no name or port.
const std::string kClose = "{\"cmd\":\"close\",\"platform\":\"windows\",\"udid\":\"" + kUdid + "\"}\n";
const std::string kFindHost = "{\"cmd\":\"find\",\"target\":\"host\"}\n";

class NetworkFinderTest : public testing::Test {
protected:
    // The peer network is built when the fixture is constructed; an empty Failure means it is up.
    void SetUp() override { ASSERT_EQ(peer.Failure(), "") << "the test network could not be built"; }

    // A phone socket in the other namespace.
    std::unique_ptr<UdpPhone> Phone(std::uint16_t port = 0, const std::string& address = {})
    {
        auto phone = std::make_unique<UdpPhone>();
        bool opened = false;
        // Opened inside the peer namespace so the socket sits at the phone's end of the link. Port
        // 0 lets the system choose one.
        peer.Run([&] { opened = phone->Open(port, address); });
        EXPECT_TRUE(opened) << "cannot open a phone socket at port " << port;
        return phone;
    }

    void StartFinder()
    {
        finder = std::make_unique<CNetworkFinder>(kUdid, kDiscoveryPort, kName, kTcpPort);
        ASSERT_EQ(finder->Start(), 0);
    }

    // An "ack" from the PC's discovery port reached the phone.
    static void ExpectAck(UdpPhone& phone, std::uint16_t fromPort = kDiscoveryPort)
    {
        const auto answer = phone.Receive();
        ASSERT_TRUE(answer) << "the phone got no answer";
        EXPECT_EQ(answer->text, kAck);
        EXPECT_EQ(answer->sender.address, kPcAddress);
        EXPECT_EQ(answer->sender.port, fromPort);
    }

    // Requests are answered in order: once a later "find" from another
    // sender is answered, an answer to anything earlier would have been sent.
    void ExpectNoAnswerSoFar(UdpPhone& phone, std::uint16_t port = kDiscoveryPort)
    {
        // Answers go out in order, so once the sentinel's find from the other address is answered,
        // any answer to the earlier phone has already been sent. The 200 ms receive then only
        // catches one that is already on its way.
        auto sentinel = Phone(0, kSecondPhoneAddress);
        ASSERT_TRUE(sentinel->Send(kPcAddress, port, kFindHost));
        ExpectAck(*sentinel, port);
        const auto unexpected = phone.Receive(200);
        EXPECT_FALSE(unexpected) << "the phone was answered: " << unexpected->text;
    }

    PeerNamespace peer;
    std::unique_ptr<CNetworkFinder> finder;
};

TEST_F(NetworkFinderTest, LocalEndOfTheLinkIsTheOnlyAdapter)
{
    std::vector<_NetworkAdapter> adapters;
    // The test namespace has only the veth end, so exactly one adapter is counted and returned.
    ASSERT_EQ(EnumerateAdapters(adapters), 1);
    EXPECT_EQ(adapters[0].name, peer.LocalInterface());
    EXPECT_EQ(adapters[0].ipAddress, kPcAddress);
    EXPECT_EQ(adapters[0].macAddress, "00.00.5E.00.53.01");
    EXPECT_EQ(adapters[0].broadcast, kBroadcast);
    EXPECT_EQ(adapters[0].isPrivate, 1);
}

TEST_F(NetworkFinderTest, AnnouncesAwakeWhenStartedAndCloseWhenStopped)
{
    // The listener is bound before Start so it catches the "awake" broadcast sent on start.
    auto listener = Phone(kDiscoveryPort);
    StartFinder();
    EXPECT_TRUE(finder->IsRunning());
    auto awake = listener->Receive();
    ASSERT_TRUE(awake) << "no \"awake\" broadcast";
    EXPECT_EQ(awake->text, kAwake);
    EXPECT_EQ(awake->sender.address, kPcAddress);
    EXPECT_EQ(awake->sender.port, kDiscoveryPort);

    finder->Stop();
    EXPECT_FALSE(finder->IsRunning());
    auto close = listener->Receive();
    ASSERT_TRUE(close) << "no \"close\" broadcast";
    EXPECT_EQ(close->text, kClose);
    EXPECT_EQ(close->sender.port, kDiscoveryPort);
    // A second Stop on a finder that is already stopped must send nothing.
    finder->Stop();
    EXPECT_TRUE(listener->StaysQuiet(100)) << "a second Stop announced again";
}

TEST_F(NetworkFinderTest, FindForHostIsAnsweredAtTheRequestedOrTheSourcePort)
{
    StartFinder();
    auto phone = Phone();
    auto answerPort = Phone(5000);
    // Sized so that case 6 is exactly 256 bytes: kFindHost without its newline, plus (256 -
    // kFindHost.size()) spaces, plus the newline.
    const std::string padding(256 - kFindHost.size(), ' ');
    const struct {
        const char* label;
        std::string find;
        bool atRequestedPort;
    } cases[] = {
        {"port 5000", "{\"cmd\":\"find\",\"port\":\"5000\",\"target\":\"host\"}\n", true},
        {"no port", kFindHost, false},
        {"port 0", "{\"cmd\":\"find\",\"port\":\"0\",\"target\":\"host\"}\n", false},
        {"port abc", "{\"cmd\":\"find\",\"port\":\"abc\",\"target\":\"host\"}\n", false},
        {"port beyond 16 bits", "{\"cmd\":\"find\",\"port\":\"70536\",\"target\":\"host\"}\n", false},
        {"port with trailing text", "{\"cmd\":\"find\",\"port\":\"5000x\",\"target\":\"host\"}\n", false},
        {"exactly 256 bytes", "{\"cmd\":\"find\",\"target\":\"host\"}" + padding + "\n", false},
        {"text ends at the first NUL", kFindHost + std::string(1, '\0') + "trailing bytes", false},
    };
    ASSERT_EQ(cases[6].find.size(), 256u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(phone->Send(kPcAddress, kDiscoveryPort, c.find));
        // Each find is answered before the next one is sent, so every answer belongs to its case.
        ExpectAck(c.atRequestedPort ? *answerPort : *phone);
    }
    EXPECT_TRUE(phone->StaysQuiet(100));
    // Zero wait: every answer to the phone has already been received, so anything meant for port
    // 5000 would have come first.
    EXPECT_TRUE(answerPort->StaysQuiet(0));
}

TEST_F(NetworkFinderTest, GuestFindsAndJunkGetNoAnswer)
{
    StartFinder();
    auto phone = Phone();
    const std::string find = "{\"cmd\":\"find\",\"target\":\"host\"}";
    // find, plus (300 - find.size() - 1) spaces, plus the newline makes 300 bytes. That is too
    // long, while the 256-byte find in the test above is answered.
    const std::string tooLong = find + std::string(300 - find.size() - 1, ' ') + "\n";
    ASSERT_EQ(tooLong.size(), 300u);
    for (const std::string& junk : {
             // Only cmd "find" with target exactly "host" is answered, and the match is
             // case-sensitive. A leading NUL ends the text before it starts.
             std::string("{\"cmd\":\"find\",\"target\":\"guest\"}\n"),
             std::string("{\"cmd\":\"find\",\"target\":\"everyone\"}\n"),
             std::string("{\"cmd\":\"find\"}\n"),
             std::string("{\"cmd\":\"find\",\"target\":\"HOST\"}\n"),
             std::string("{\"cmd\":\"ack\",\"target\":\"host\"}\n"),
             std::string("{\"target\":\"host\"}\n"),
             std::string("[\"find\",\"host\"]"),
             std::string("find host"),
             std::string(1, '\0') + kFindHost,
             tooLong,
         })
        ASSERT_TRUE(phone->Send(kPcAddress, kDiscoveryPort, junk));
    // All the junk is sent first, so one sentinel check covers every item.
    ExpectNoAnswerSoFar(*phone);
}

TEST_F(NetworkFinderTest, UdidFindIsAnsweredOnlyByThePcItNames)
{
    StartFinder();
    auto phone = Phone();
    auto answerPort = Phone(5000);
    ASSERT_TRUE(phone->Send(kPcAddress, kDiscoveryPort,
                            "{\"cmd\":\"find\",\"port\":\"5000\",\"target\":\"udid\",\"udid\":\"" + kUdid + "\"}\n"));
    // For a udid find the "port" field is ignored, and the answer goes back to the source port.
    ExpectAck(*phone);  // at the source port, whatever "port" says

    // The same udid in upper case is not answered, so udids are compared case-sensitively.
    std::string upperUdid = kUdid;
    for (char& c : upperUdid)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A different udid, a missing udid, and a udid nested under "param" all go unanswered.
    for (const std::string& find : {
             "{\"cmd\":\"find\",\"target\":\"udid\",\"udid\":\"" + std::string(64, '0') + "\"}\n",
             "{\"cmd\":\"find\",\"target\":\"udid\",\"udid\":\"" + upperUdid + "\"}\n",
             std::string("{\"cmd\":\"find\",\"target\":\"udid\"}\n"),
             "{\"cmd\":\"find\",\"param\":{\"udid\":\"" + kUdid + "\"},\"target\":\"udid\"}\n",
         })
        ASSERT_TRUE(phone->Send(kPcAddress, kDiscoveryPort, find));
    ExpectNoAnswerSoFar(*phone);
    EXPECT_TRUE(answerPort->StaysQuiet(0));
}

TEST_F(NetworkFinderTest, RebindSaysCloseFromTheOldPortAndAwakeFromTheNew)
{
    auto oldListener = Phone(kDiscoveryPort);
    auto newListener = Phone(9998);
    StartFinder();
    ASSERT_TRUE(oldListener->Receive()) << "no \"awake\" at start";

    // Rebind sends "close" from the old port before "awake" from the new one, and Port reports the
    // new port.
    ASSERT_TRUE(finder->Rebind(9998));
    EXPECT_EQ(finder->Port(), 9998);
    auto close = oldListener->Receive();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text, kClose);
    EXPECT_EQ(close->sender.port, kDiscoveryPort);
    auto awake = newListener->Receive();
    ASSERT_TRUE(awake);
    EXPECT_EQ(awake->text, kAwake);
    EXPECT_EQ(awake->sender.port, 9998);

    auto phone = Phone();
    ASSERT_TRUE(phone->Send(kPcAddress, 9998, kFindHost));
    ExpectAck(*phone, 9998);
    ASSERT_TRUE(phone->Send(kPcAddress, kDiscoveryPort, kFindHost));
    // The sentinel goes to 9998, the only port still served.
    ExpectNoAnswerSoFar(*phone, 9998);
}

TEST_F(NetworkFinderTest, RebindToATakenPortLeavesTheResponderStopped)
{
    // Holding 9997 exclusively in the test namespace makes the finder's bind fail.
    Platform::UniqueSocket taken(Platform::CreateUdpSocket());
    ASSERT_TRUE(Platform::BindExclusive(taken.Get(), 9997));
    auto listener = Phone(kDiscoveryPort);
    StartFinder();
    ASSERT_TRUE(listener->Receive()) << "no \"awake\" at start";

    // The old port was already given up, with its "close" sent, so a failed Rebind leaves nothing
    // running.
    EXPECT_FALSE(finder->Rebind(9997));
    EXPECT_FALSE(finder->IsRunning());
    auto close = listener->Receive();
    ASSERT_TRUE(close) << "the old port said no \"close\"";
    EXPECT_EQ(close->text, kClose);

    CNetworkFinder second(kUdid, 9997, kName, kTcpPort);
    // Start returns the errno of the failed bind.
    EXPECT_EQ(second.Start(), EADDRINUSE);
    EXPECT_FALSE(second.IsRunning());
}

TEST_F(NetworkFinderTest, FloodFromOneAddressIsCappedWithoutStarvingOthers)
{
    StartFinder();
    auto flooder = Phone();
    // Forty finds from one address all arrive before the other phone's request.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(flooder->Send(kPcAddress, kDiscoveryPort, kFindHost));
    // The second address is served after the whole flood was handled.
    auto other = Phone(0, kSecondPhoneAddress);
    ASSERT_TRUE(other->Send(kPcAddress, kDiscoveryPort, kFindHost));
    ExpectAck(*other);

    int answers = 0;
    // Drains answers until 200 ms pass with none arriving.
    while (flooder->Receive(200))
        ++answers;
    EXPECT_GE(answers, 10);
    // Exactly 10 unless handling the flood stalled for over a second.
    EXPECT_LE(answers, 20) << "the PC reflected the flood";
}

}  // namespace
}  // namespace DarIdadod::Test
