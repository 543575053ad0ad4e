/*
 * Tests the relay and web servers. Unit tests cover the pairing-key book (issue, resolve,
 * withdraw, expiry), signed guest tickets, and relay choice when a relay is added. A fixture
 * connects a real relay client as the PC to an in-process relay and web service, and a phone link
 * meets it through them. Other tests send protocol-breaking bytes to a relay, run two relays to
 * check that the API finds the one holding the PC, and start the servers program as a child
 * process to check HTTPS trust and a port conflict.
 */
#include "GuestTicket.h"
#include "PincodeBook.h"
#include "ServersFixture.h"
#include "phone/RelayGuestLink.h"

#include "discovery/RelayClient.h"
#include "online/HttpClient.h"
#include "online/XmlAnswer.h"
#include "session/FakeHostHandler.h"
#include "session/RemoteMessage.h"
#include "support/ChildProcess.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/TestPhone.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace DarIdadod::Test {
namespace {

using namespace Servers;
using Controller::GuestLoginResult;
using Phone::CRelayGuestLink;
using namespace std::chrono_literals;
using Controller::CRelayClient;
using Controller::RelayClientOptions;
using Controller::RelayState;

// The fixture gives this secret to both the relay and the web services, so a ticket signed by one
// verifies at the other. Tickets signed with another secret are expected to fail.
constexpr const char* kSecret = "test secret";
// The forged-ticket cases assume a ticket starts with these 16 characters, followed by one
// separator and then the expiry.
constexpr const char* kPcUdid = "0123456789abcdef";

TEST(PincodeBookTest, KeysBelongToOnePcUntilWithdrawnOrExpired)
{
    // Keys issued by this book live for 60 seconds from the time passed to Issue.
    PincodeBook book(60s);
    const auto now = PincodeBook::Clock::now();
    const auto first = book.Issue("pc-a", now);
    ASSERT_TRUE(first);
    // A key is a number from 0 to 9999.
    EXPECT_GE(*first, 0);
    EXPECT_LT(*first, 10000);
    EXPECT_EQ(book.Resolve(*first, now), "pc-a");

    const auto second = book.Issue("pc-a", now);
    ASSERT_TRUE(second);
    // A reissue may return the same number, so the replaced-key check runs only when the number
    // differs.
    if (*second != *first) {
        EXPECT_EQ(book.Resolve(*first, now), std::nullopt) << "a new key replaces the PC's old one";
    }
    EXPECT_FALSE(book.Withdraw("pc-b", *second, now)) << "only the owner withdraws a key";
    EXPECT_TRUE(book.Withdraw("pc-a", *second, now));
    EXPECT_EQ(book.Resolve(*second, now), std::nullopt);

    const auto third = book.Issue("pc-a", now);
    ASSERT_TRUE(third);
    // Expiry is exclusive: 59 seconds after issue still resolves, and 60 seconds does not.
    EXPECT_EQ(book.Resolve(*third, now + 59s), "pc-a");
    EXPECT_EQ(book.Resolve(*third, now + 60s), std::nullopt);

    // 200 PCs get keys at the same instant; the set must keep all 200, so no two are equal.
    std::set<int> keys;
    for (int i = 0; i < 200; ++i)
        keys.insert(*book.Issue("pc-" + std::to_string(i), now));
    EXPECT_EQ(keys.size(), 200u) << "live keys never collide";
}

TEST(GuestTicketTest, OnlyGenuineUnexpiredTicketsPass)
{
    // A fixed "now" makes each expiry exact: now + 60 is valid and now - 1 has lapsed.
    const std::int64_t now = 1'000'000;
    const std::string ticket = SignGuestTicket(kSecret, kPcUdid, now + 60);
    EXPECT_EQ(VerifyGuestTicket(kSecret, ticket, now), kPcUdid);
    // Each entry differs from a genuine ticket in exactly one way: the signing secret, the PC id,
    // one expiry digit, the last character, or an expiry already past. The rest are malformed
    // strings, including a bare id with nothing else.
    const std::string forged[] = {
        SignGuestTicket("other secret", kPcUdid, now + 60),
        std::string("fedcba9876543210") + ticket.substr(16),      // another PC
        ticket.substr(0, 17) + "9" + ticket.substr(18),           // another expiry
        ticket.substr(0, ticket.size() - 1) + (ticket.back() == '0' ? "1" : "0"),
        SignGuestTicket(kSecret, kPcUdid, now - 1),               // expired
        "", ":", "a:b", kPcUdid,
    };
    for (const std::string& bad : forged)
        EXPECT_EQ(VerifyGuestTicket(kSecret, bad, now), std::nullopt) << bad;
}

// With rendezvous choice, adding a third relay should move only the keys that now pick it. That is
// about a third of 300, so the bounds 50 and 150 leave room for hash spread.
TEST(WebServicesTest, RendezvousChoiceMovesOnlyTheNewRelaysShareWhenOneIsAdded)
{
    WebServiceOptions two;
    two.relays = {{"10.0.0.1", 7000}, {"10.0.0.2", 7000}};
    WebServiceOptions three = two;
    three.relays.push_back({"10.0.0.3", 7000});
    // Two separate service objects are asked about the same 300 keys, so any difference comes only
    // from the relay list.
    const WebServices before(two), after(three);
    int moved = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string key = "203.0.113." + std::to_string(i);
        const RelayEndpoint& old = before.ChooseRelay(key);
        const RelayEndpoint& now = after.ChooseRelay(key);
        if (old.address != now.address) {
            ++moved;
            EXPECT_EQ(now.address, "10.0.0.3") << key << " moved between old relays";
        }
    }
    EXPECT_GT(moved, 50);
    EXPECT_LT(moved, 150);
}

// The PC (a real relay client) and a phone meet through the real servers.
class RelayServersTest : public testing::Test {
protected:
    // relay is declared first and is built before this body runs, so its port is known here.
    // handler is declared before client, so the pointer passed to the client is valid.
    RelayServersTest()
    {
        WebServiceOptions options;
        options.relays = {{"127.0.0.1", relay.Port()}};
        options.secret = kSecret;
        web = std::make_unique<InProcessWeb>(options);
        RelayClientOptions clientOptions;
        clientOptions.apiBaseUrl = web->BaseUrl();
        // Reports the network as always up, so the client does not wait on a connectivity check.
        clientOptions.isConnected = [] { return true; };
        client = std::make_unique<CRelayClient>(&handler, kPcUdid, clientOptions);
    }

    // Waits on both sides, so later steps find the PC logged in at the relay: the client reports
    // the host up once, and the relay counts one host.
    void LogInPc()
    {
        ASSERT_TRUE(client->StartConnectionThread());
        ASSERT_TRUE(WaitUntil([&] { return handler.hostUps == 1; }));
        ASSERT_TRUE(WaitUntil([&] { return relay.Server().HostCount() == 1; }));
    }

    // Fetches a pairing key through the client and expects a validity of 180.
    std::string PairingKey()
    {
        std::string key;
        int validity = 0;
        EXPECT_TRUE(client->GetPincode(key, validity));
        EXPECT_EQ(validity, 180);
        return key;
    }

    InProcessRelay relay{kSecret};
    std::unique_ptr<InProcessWeb> web;
    FakeHostHandler handler;
    std::unique_ptr<CRelayClient> client;
};

// Covers one full session: pairing, a message each way, a file transfer, a refused second phone,
// ending the session, and withdrawing the key.
TEST_F(RelayServersTest, PhoneWithPairingKeyReachesThePcThroughTheRelay)
{
    TempHome home;
    LogInPc();
    const std::string key = PairingKey();

    CRelayGuestLink phone;
    ASSERT_EQ(phone.Connect(web->BaseUrl(), key), CRelayGuestLink::Result::Connected);
    // The login frame on channel 1 is what starts the session on the PC side.
    ASSERT_TRUE(phone.SendFrame(1, LoginMessage("phone")));
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsStarted == 1; }));
    EXPECT_EQ(client->State(), RelayState::GuestSession);

    ASSERT_TRUE(phone.SendFrame(1, "{\"cmd\":\"play\"}\n"));
    ASSERT_TRUE(WaitUntil([&] { return handler.Messages().size() == 1; }));
    client->QueueMessage(1, "{\"cmd\":\"state\"}\n");
    auto unit = phone.Receive(10000);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->payload, "{\"cmd\":\"state\"}\n");

    const std::string path = home.File("art.png");
    WriteTextFile(path, std::string(100, 'p'));
    // A file goes out as two units: first the given message, then a "bin" unit whose raw part
    // carries the file's bytes.
    ASSERT_TRUE(client->QueueFile(1, "{\"cmd\":\"albumart\"}\n", path, "id", false, "kivaudio"));
    ASSERT_TRUE((unit = phone.Receive(10000)));
    EXPECT_EQ(unit->payload, "{\"cmd\":\"albumart\"}\n");
    ASSERT_TRUE((unit = phone.Receive(10000)));
    EXPECT_NE(unit->payload.find("\"cmd\":\"bin\""), std::string::npos);
    EXPECT_EQ(unit->raw, std::string(100, 'p'));
    EXPECT_TRUE(std::filesystem::exists(path)) << "album art is kept";

    CRelayGuestLink second;
    // While the first phone holds the session, a second phone with the same key is refused with
    // HostBusy.
    EXPECT_EQ(second.Connect(web->BaseUrl(), key), CRelayGuestLink::Result::Refused);
    EXPECT_EQ(second.LoginCode(), static_cast<int>(GuestLoginResult::HostBusy));

    phone.Close();
    // Closing the phone ends the session, and the client returns to Online rather than going
    // offline.
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    EXPECT_EQ(client->State(), RelayState::Online);

    EXPECT_TRUE(client->DelPincode(key));
    CRelayGuestLink late;
    // After the key is withdrawn, it no longer resolves to the PC.
    EXPECT_EQ(late.Connect(web->BaseUrl(), key), CRelayGuestLink::Result::UnknownKey);
}

// After the PC sends a final disconnect and closes the session, the relay closes the phone's
// connection, but the PC stays logged in (hostDowns stays 0).
TEST_F(RelayServersTest, DisconnectFromThePcBansTheGuestAndTheRelayConfirms)
{
    LogInPc();
    CRelayGuestLink phone;
    ASSERT_EQ(phone.Connect(web->BaseUrl(), PairingKey()), CRelayGuestLink::Result::Connected);
    ASSERT_TRUE(phone.SendFrame(1, LoginMessage("phone")));
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsStarted == 1; }));

    client->SendFinalMessage(1, "{\"cmd\":\"disconnect\"}\n");
    auto unit = phone.Receive(10000);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->payload, "{\"cmd\":\"disconnect\"}\n");
    client->CloseSession();
    // Wraps the phone's socket so the test can wait for the relay to close it.
    TestPhone link(phone.Socket());
    EXPECT_TRUE(link.WaitClosed(10000)) << "the relay closes a banned guest";
    link.Release();
    EXPECT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    EXPECT_EQ(handler.hostDowns, 0);
}

// LogInPc is never called, so the PC holds a key but is not at the relay.
TEST_F(RelayServersTest, WrongKeysAreLimitedAndAnOfflinePcIsReported)
{
    CRelayGuestLink phone;
    EXPECT_EQ(phone.Connect(web->BaseUrl(), "abc"), CRelayGuestLink::Result::UnknownKey);
    const std::string key = PairingKey();  // the PC has a key but is not at the relay
    EXPECT_EQ(phone.Connect(web->BaseUrl(), key), CRelayGuestLink::Result::Refused);
    EXPECT_EQ(phone.LoginCode(), static_cast<int>(GuestLoginResult::HostOffline));

    int status = 0;
    // Tries 20 guessed keys from 9999 downward. status is reset before each request so a failed
    // request reads as 0, and the last request must be refused with 429.
    for (int i = 0; i < 20; ++i) {
        status = 0;
        Online::HttpGet(web->BaseUrl() + "/remote/guestRelay.php?pincode=" + std::to_string(10000 - i - 1), status,
                        2000);
    }
    EXPECT_EQ(status, 429) << "a phone cannot sweep the pairing keys";
}

TEST(RelayServerHostileInputTest, ConnectionsThatBreakTheProtocolAreClosed)
{
    // A 1-second first-line limit makes the relay close the silent connection in the empty case
    // quickly.
    InProcessRelay relay(kSecret, 1s);
    const std::string hostile[] = {
        std::string(2000, 'x'),                                    // no line end
        "hello,0\n",                                               // not a login
        "loginhost,0,pc\nrelay,0,zero\n",                          // count not a number
        "loginhost,0,pc\nrelay,0,99999999999\n",                   // count too large
        "loginhost,0,bad udid!\n",                                 // refused, then closed
        "findhost,0,pc,forged\n",                                  // unsigned query
        "",                                                        // says nothing at all
    };
    for (const std::string& bytes : hostile) {
        TestPhone connection;
        ASSERT_TRUE(connection.Connect(relay.Port()));
        // The empty case sends nothing and relies on the first-line limit alone.
        ASSERT_TRUE(bytes.empty() || connection.SendRaw(bytes));
        EXPECT_TRUE(connection.WaitClosed(10000)) << bytes.substr(0, 30);
    }
    // Every hostile connection must be gone and none may have registered a host, including the
    // refused login.
    EXPECT_TRUE(WaitUntil([&] { return relay.Server().ConnectionCount() == 0; }));
    EXPECT_EQ(relay.Server().HostCount(), 0u);

    TestPhone forger;
    ASSERT_TRUE(forger.Connect(relay.Port()));
    // The ticket is signed with a secret the relay does not share. The test expects this answer
    // line on the still-open connection.
    forger.SendRaw("loginguest,0," + SignGuestTicket("wrong", kPcUdid, UnixSeconds() + 60) + "\n");
    auto answer = forger.ReadRaw(std::string("loginguest,0,1\n").size());
    EXPECT_EQ(answer, "loginguest,0,1\n");
}

TEST(RelayServerScaleOutTest, TheApiFindsWhichRelayHoldsThePc)
{
    // Both relays share the secret, so either could hold the PC.
    InProcessRelay first(kSecret), second(kSecret);
    WebServiceOptions options;
    options.relays = {{"127.0.0.1", first.Port()}, {"127.0.0.1", second.Port()}};
    options.secret = kSecret;
    InProcessWeb web(options);

    // The PC logs in at the second relay, whichever the API would pick.
    TestPhone pc;
    ASSERT_TRUE(pc.Connect(second.Port()));
    // The PC logs in directly at the second relay and expects the success line before the API is
    // asked anything.
    ASSERT_TRUE(pc.SendRaw(std::string("loginhost,0,") + kPcUdid + "\n"));
    EXPECT_EQ(pc.ReadRaw(std::string("loginhost,0,0\n").size()), "loginhost,0,0\n");

    int status = 0;
    const std::string body = Online::HttpGet(web.BaseUrl() + "/remote/getPincode.php?udid=" + kPcUdid, status, 2000);
    Online::XmlAnswer answer;
    ASSERT_TRUE(answer.Parse(body, "root"));
    CRelayGuestLink phone;
    // The key from getPincode must lead the phone to the second relay; arrival shows as
    // connectguest on the PC's connection.
    ASSERT_EQ(phone.Connect(web.BaseUrl(), *answer.Child("pincode")), CRelayGuestLink::Result::Connected);
    EXPECT_EQ(pc.ReadRaw(std::string("connectguest,0\n").size()), "connectguest,0\n");
}

TEST(ServersProgramTest, HttpsWithAThrowawayCertificateTrustedThroughTheEnvironment)
{
    TempHome home;
    const std::string cert = home.File("cert.pem");
    const std::string key = home.File("key.pem");
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert
        + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "needs the openssl command";

    ChildProcess servers;
    ASSERT_TRUE(servers.Start({BinaryPath("daridadod2-servers"), "--https-port", "0", "--relay-port", "0", "--cert",
                               cert, "--key", key}));
    const auto https = servers.WaitForLineStartingWith("HTTPS on ", 10s);
    ASSERT_TRUE(https);
    // 9 is the length of "HTTPS on ", so the rest is host:port of the port the program picked.
    const std::string url = "https://" + https->substr(9) + "/remote/findRelay.php";

    int status = 0;
    // Without trust in the certificate, the request fails with an empty body and status 0.
    EXPECT_EQ(Online::HttpGet(url, status, 2000), "") << "an unknown certificate is not trusted";
    EXPECT_EQ(status, 0);

    ::setenv("SSL_CERT_FILE", cert.c_str(), 1);
    const std::string body = Online::HttpGet(url, status, 2000);
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(status, 200);
    Online::XmlAnswer answer;
    ASSERT_TRUE(answer.Parse(body, "root")) << body;
    EXPECT_EQ(answer.Child("ip"), "127.0.0.1");

    // SIGTERM must end the program within 10 seconds.
    ASSERT_TRUE(servers.Signal(SIGTERM));
    EXPECT_TRUE(servers.WaitExit(10s));
}

TEST(ServersProgramTest, AnHttpPortInUseEndsTheSecondProcessInsteadOfSharingThePort)
{
    TempHome home;
    ChildProcess first;
    ASSERT_TRUE(first.Start({BinaryPath("daridadod2-servers"), "--http-port", "0", "--relay-port", "0"}));
    const auto http = first.WaitForLineStartingWith("HTTP on ", 10s);
    ASSERT_TRUE(http);
    // 8 is the length of "HTTP on "; the port is whatever follows the last ':'.
    const std::string address = http->substr(8);
    const std::string port = address.substr(address.rfind(':') + 1);

    // The second process asks for the first one's port and must exit with status 1 instead of
    // listening.
    const ProgramRun second =
        RunProgram(home, BinaryPath("daridadod2-servers") + " --http-port " + port + " --relay-port 0");
    EXPECT_EQ(second.status, 1) << second.out << second.err;
    EXPECT_EQ(second.err, "HTTP: cannot listen on " + address + ": Address already in use\n");
    EXPECT_EQ(second.out.find("HTTP on"), std::string::npos) << second.out;

    ASSERT_TRUE(first.Signal(SIGTERM));
    EXPECT_TRUE(first.WaitExit(10s));
}

}  // namespace
}  // namespace DarIdadod::Test
