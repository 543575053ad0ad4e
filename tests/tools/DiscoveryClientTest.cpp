/*
 * Tests the phone's discovery client against loopback peers: a fake responder that answers one
 * find request, a socket that never answers, and an announcer for the listen mode. Each test
 * captures the client's output and error streams and compares them with the exact lines printed.
 */
#include "phone/DiscoveryClient.h"
#include "platform/ClientSockets.h"
#include "session/RemoteMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

namespace DarIdadod::Test {
namespace {

using namespace Phone;
using namespace Platform;

// Every fake responder sends this answer, and the client's printed "pc" line is built from its
// fields.
const std::string kAck = "{\"cmd\":\"ack\",\"name\":\"Study PC\",\"platform\":\"linux\",\"port\":\"16000\",\"udid\":\"pc-1\"}\n";

// A discovery responder on loopback that answers one "find" the way the
// companion does: at the "port" it names, else at the sender's port, after a
// datagram of junk that the phone must ignore.
class FakeResponder {
public:
    // Binding to port 0 lets the system choose a free port, which Port then reports to the test.
    FakeResponder()
    {
        int error = 0;
        socket_ = OpenDatagramSocket(0, error);
        EXPECT_TRUE(socket_.IsValid()) << SocketErrorText(error);
        port_ = LocalPort(socket_.Get());
    }
    // Joins the answering thread, which ends after one answer or after ten seconds without a
    // request.
    ~FakeResponder()
    {
        if (thread_.joinable())
            thread_.join();
    }

    std::uint16_t Port() const { return port_; }

    void AnswerOnce()
    {
        thread_ = std::thread([this] {
            Datagram find;
            // The ten-second wait keeps a client that never asks from hanging the test.
            if (WaitReadable(socket_.Get(), 10000) != WaitResult::Ready || !ReceiveDatagram(socket_.Get(), 1024, find))
                return;
            Controller::RemoteMessage message;
            message.Parse(find.bytes);
            const std::string askedPort = message.GetField("port").value_or("");
            // With no "port" field the answer goes back to the port the request came from. For
            // example, a request carrying "port":"20001" is answered at 20001.
            const auto port = askedPort.empty() ? find.port : static_cast<std::uint16_t>(std::stoi(askedPort));
            int error = 0;
            // The "close" datagram arrives first and is the junk the client must skip before the
            // ack.
            SendDatagram(socket_.Get(), "127.0.0.1", port, "{\"cmd\":\"close\",\"udid\":\"pc-1\"}\n", error);
            SendDatagram(socket_.Get(), "127.0.0.1", port, kAck, error);
        });
    }

private:
    UniqueSocket socket_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

TEST(DiscoveryClientTest, EachPcThatAnswersIsPrintedWhereverTheAnswerWasAskedFor)
{
    const std::uint16_t replyPort = FindFreePort(20000);
    const struct {
        const char* label;
        const char* wantedUdid;
        std::uint16_t replyPort;
        std::string expectedFind;
    } cases[] = {
        {"any PC, answer at the sender's port", "", 0, "{\"cmd\":\"find\",\"target\":\"host\"}\n"},
        {"one PC by udid", "pc-1", 0, "{\"cmd\":\"find\",\"target\":\"udid\",\"udid\":\"pc-1\"}\n"},
        {"answer at a port of the phone's choosing", "", replyPort,
         "{\"cmd\":\"find\",\"port\":\"" + std::to_string(replyPort) + "\",\"target\":\"host\"}\n"},
    };
    // Each case gets its own responder, so a leftover answer from one case cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeResponder responder;
        responder.AnswerOnce();
        std::ostringstream out, err;
        CPhoneOutput output(out, err);
        DiscoverOptions options;
        options.address = "127.0.0.1";
        options.port = responder.Port();
        options.find = {c.wantedUdid, c.replyPort};
        options.waitMs = 10000;
        // A count of 1 stops the client after the first PC, so the single ack ends the run.
        options.count = 1;

        EXPECT_EQ(CDiscoveryClient(output).Discover(options), PhoneExit::Ok) << err.str();
        // The expected text shows the request as sent, then the ack's address, port, udid and
        // name.
        EXPECT_EQ(out.str(), "sent " + c.expectedFind + "pc 127.0.0.1 16000 pc-1 Study PC\n");
        EXPECT_EQ(err.str(), "");
    }
}

TEST(DiscoveryClientTest, SilenceEndsWithNoAnswer)
{
    int error = 0;
    // This socket is bound but never read, so the request is swallowed and the 100 ms wait runs
    // out.
    const UniqueSocket deaf = OpenDatagramSocket(0, error);
    std::ostringstream out, err;
    CPhoneOutput output(out, err);
    DiscoverOptions options;
    options.address = "127.0.0.1";
    options.port = LocalPort(deaf.Get());
    options.waitMs = 100;

    EXPECT_EQ(CDiscoveryClient(output).Discover(options), PhoneExit::NoAnswer);
    EXPECT_EQ(err.str(), "error no PC answered within 100 ms\n");
}

TEST(DiscoveryClientTest, ListenPrintsEachDatagramWithItsSender)
{
    ListenOptions options;
    options.port = FindFreePort(20000);
    options.count = 1;
    int error = 0;
    const UniqueSocket announcer = OpenDatagramSocket(0, error);
    const std::string awake = "{\"cmd\":\"awake\",\"name\":\"Study PC\",\"port\":\"16000\",\"udid\":\"pc-1\"}\n";

    // The listener binds its port only once Listen runs, so announce until it has heard one.
    std::atomic<bool> heard{false};
    std::thread announce([&] {
        // heard is set only after Listen returns, so sending goes on until then. Extra datagrams
        // do not change the result, because a count of 1 stops the listener after the first.
        while (!heard) {
            int ignored = 0;
            SendDatagram(announcer.Get(), "127.0.0.1", options.port, awake, ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // pace the resends
        }
    });
    std::ostringstream out, err;
    CPhoneOutput output(out, err);
    const PhoneExit result = CDiscoveryClient(output).Listen(options);
    heard = true;
    announce.join();

    EXPECT_EQ(result, PhoneExit::Ok) << err.str();
    // The printed text drops the datagram's trailing newline and names the announcer's address and
    // port.
    EXPECT_EQ(out.str(), "datagram 127.0.0.1 " + std::to_string(LocalPort(announcer.Get())) + " "
                             + awake.substr(0, awake.size() - 1) + "\n");
}

}  // namespace
}  // namespace DarIdadod::Test
