// A phone outside the local network reaches the companion through the
// maker's servers: the real daridadod2, daridadod2-servers and
// daridadod2-phone, inside the test's private network namespace.

#include "CompanionFixture.h"

#include "support/PeerNamespace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

namespace DarIdadod::Test {
namespace {

using namespace std::chrono_literals;

class RelayTest : public CompanionFixture {
protected:
    // Starts the servers on the given ports (0: any) and reads where they listen.
    void StartServers(const std::string& httpPort, const std::string& relayPort)
    {
        ASSERT_TRUE(servers.Start({BinaryPath("daridadod2-servers"), "--http-port", httpPort, "--relay-port", relayPort}));
        const auto relay = servers.WaitForLineStartingWith("Relay on 127.0.0.1:", kLineLimit);
        const auto http = servers.WaitForLineStartingWith("HTTP on 127.0.0.1:", kLineLimit);
        ASSERT_TRUE(relay && http) << "the servers did not say where they listen";
        relayPortText = relay->substr(relay->rfind(':') + 1);
        httpPortText = http->substr(http->rfind(':') + 1);
        apiUrl = "http://127.0.0.1:" + httpPortText;
    }

    void PointCompanionAtServers()
    {
        WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                      "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=" + apiUrl + "\n");
    }

    // Where the companion says it logged in. The first login may come before
    // the ready line, among the lines already read.
    std::string WaitForRelayLogin(bool mayHaveComeAlready)
    {
        const std::string prefix = "Relay: logged in at ";
        if (mayHaveComeAlready) {
            for (const std::string& line : companion.Transcript())
                if (line.starts_with(prefix))
                    return line.substr(prefix.size());
        }
        const auto line = companion.WaitForLineStartingWith(prefix, kLineLimit);
        return line ? line->substr(prefix.size()) : "";
    }

    // A real adapter besides loopback: without one the companion rightly
    // thinks it is offline and never tries the relay.
    PeerNamespace network;
    ChildProcess servers;
    std::string apiUrl, httpPortText, relayPortText;
};

// Without a relay login the console says why, once and not at every retry.
class RelayStatusTest : public CompanionFixture {
protected:
    // The relay line among those read so far or arriving next.
    std::optional<std::string> RelayLine()
    {
        for (const std::string& line : companion.Transcript())
            if (line.starts_with("Relay: "))
                return line;
        return companion.WaitForLineStartingWith("Relay: ", kLineLimit);
    }
};

TEST_F(RelayStatusTest, AnUnconfiguredCompanionSaysSo)
{
    StartCompanion();
    EXPECT_EQ(RelayLine(), "Relay: not configured (no ApiServer)");
    // The client retries at once a few times, then every few seconds; the
    // console does not repeat itself.
    ASSERT_TRUE(companion.WriteLine("pairing-key cancel"));
    EXPECT_TRUE(companion.WaitForLineStartingWith("No pairing key to withdraw", kLineLimit));
    StopCompanion();
    int relayLines = 0;
    for (const std::string& line : companion.Transcript())
        relayLines += line.starts_with("Relay: ") ? 1 : 0;
    EXPECT_EQ(relayLines, 1);
}

// This namespace has loopback only: the companion waits for a real network.
TEST_F(RelayStatusTest, AConfiguredCompanionWithoutANetworkWaitsForOne)
{
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=http://127.0.0.1:9\n");
    StartCompanion();
    EXPECT_EQ(RelayLine(), "Relay: waiting for a network connection");
}

TEST_F(RelayTest, PhonePairsThroughTheRelayAndThePcLogsInAgainAfterTheRelayRestarts)
{
    StartServers("0", "0");
    PointCompanionAtServers();
    StartCompanion();
    EXPECT_EQ(WaitForRelayLogin(true), "127.0.0.1:" + relayPortText);

    ASSERT_TRUE(companion.WriteLine("pairing-key"));
    const auto keyLine = companion.WaitForLineStartingWith("Pairing key: ", kLineLimit);
    ASSERT_TRUE(keyLine);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(*keyLine, match, std::regex(R"(Pairing key: (\d{4}) \(valid for 180 s\))")))
        << *keyLine;
    const std::string key = match[1];

    ChildProcess phone;
    ASSERT_TRUE(phone.Start({BinaryPath("daridadod2-phone"), "send", "--relay-api", apiUrl, "--pairing-key", key,
                             "--udid", "far-phone", "--name", "Far Phone", "--wait", "2000",
                             R"({"cmd":"ping","param":{"pingid":"77"},"targetapp":"daridadod"})"},
                            home.Environment()));
    EXPECT_TRUE(phone.WaitForLineStartingWith("connected through the relay", kLineLimit));
    EXPECT_TRUE(phone.WaitForLine([](const std::string& line) { return line.find("\"resultcode\":\"3\"") != std::string::npos; },
                                  kLineLimit))
        << "the PC asks a new phone for the authorisation code";
    ASSERT_TRUE(phone.WriteLine(ReadShownCode()));
    EXPECT_TRUE(phone.WaitForLine([](const std::string& line) { return line.find("\"resultcode\":\"0\"") != std::string::npos; },
                                  kLineLimit));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Phone connected: Far Phone (android)", kLineLimit));
    EXPECT_TRUE(phone.WaitForLineStartingWith(R"(recv {"cmd":"pong","param":{"pingid":"77"},"targetapp":"daridadod"})",
                                              kLineLimit))
        << "commands travel both ways through the relay";
    const auto exit = phone.WaitExit(kLineLimit);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(WIFEXITED(*exit) && WEXITSTATUS(*exit) == 0);
    EXPECT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));

    ASSERT_TRUE(companion.WriteLine("pairing-key cancel"));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Pairing key withdrawn", kLineLimit));

    // The relay goes away and comes back at the same place: the PC notices
    // and logs in again on its own.
    ASSERT_TRUE(servers.Signal(SIGKILL));
    ASSERT_TRUE(servers.WaitExit(kLineLimit));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Relay: offline", kLineLimit));
    StartServers(httpPortText, relayPortText);
    EXPECT_EQ(WaitForRelayLogin(false), "127.0.0.1:" + relayPortText);
}

TEST_F(RelayTest, DeeplyNestedFrameThroughTheRelayIsRefusedAndTheGuestStillPairs)
{
    StartServers("0", "0");
    PointCompanionAtServers();
    StartCompanion();
    WaitForRelayLogin(true);
    ASSERT_TRUE(companion.WriteLine("pairing-key"));
    const auto keyLine = companion.WaitForLineStartingWith("Pairing key: ", kLineLimit);
    ASSERT_TRUE(keyLine);
    const std::string key = keyLine->substr(std::string("Pairing key: ").size(), 4);

    ChildProcess phone;
    ASSERT_TRUE(phone.Start({BinaryPath("daridadod2-phone"), "send", "--raw", "--relay-api", apiUrl, "--pairing-key", key,
                             "--udid", "far-phone", "--wait", "2000",
                             R"({"cmd":"ping","param":{"pingid":"78"},"targetapp":"daridadod"})"},
                            home.Environment()));
    EXPECT_TRUE(phone.WaitForLine([](const std::string& line) { return line.find("\"resultcode\":\"3\"") != std::string::npos; },
                                  kLineLimit));
    // While the PC waits for the code, an unpaired guest sends 2 KB of
    // brackets through the relay: refused, and the PC stays up.
    ASSERT_TRUE(phone.WriteLine(R"({"cmd":"auth","param":)" + std::string(1001, '[') + std::string(1001, ']') + "}"));
    ASSERT_TRUE(phone.WriteLine(ReadShownCode()));
    EXPECT_TRUE(phone.WaitForLineStartingWith(R"(recv {"cmd":"pong","param":{"pingid":"78"},"targetapp":"daridadod"})",
                                              kLineLimit));
    const auto exit = phone.WaitExit(kLineLimit);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(WIFEXITED(*exit) && WEXITSTATUS(*exit) == 0);
}

}  // namespace
}  // namespace DarIdadod::Test
