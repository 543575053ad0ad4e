/*
 * Tests CRelayWebApi's three calls, findRelay, getPincode and delPincode, against a scripted HTTP
 * server. Each test scripts the answer for a path, makes the call, and checks the parsed result
 * and the request target with its query. A call succeeds only on a 200 text/xml answer whose root
 * holds the fields it needs, and the port unreachable test shows a failed connection gives false.
 */
#include "discovery/RelayWebApi.h"

#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using Controller::CRelayWebApi;

class RelayWebApiTest : public testing::Test {
protected:
    ScriptedHttpServer server;
    // Built from the server's URL, so server must be declared first.
    CRelayWebApi api{server.BaseUrl(), "pc-udid"};
};

TEST_F(RelayWebApiTest, FindRelayReadsAddressAndPort)
{
    server.Answer("/remote/findRelay.php", {200, "text/xml", XmlRoot({{"ip", "203.0.113.7"}, {"port", "70000"}})});
    std::string address;
    std::uint16_t port = 0;
    ASSERT_TRUE(api.FindRelay(address, port));
    EXPECT_EQ(address, "203.0.113.7");
    // 70000 does not fit 16 bits; its low 16 bits are 70000 - 65536 = 4464.
    EXPECT_EQ(port, 70000 & 0xffff) << "the port keeps its low 16 bits";
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/remote/findRelay.php"});
}

TEST_F(RelayWebApiTest, PairingKeyIsPaddedToFourDigitsAndItsValidityKept)
{
    server.Answer("/remote/getPincode.php", {200, "text/xml", XmlRoot({{"pincode", "42"}, {"alivetime", "180"}})});
    std::string pincode;
    int validity = 0;
    ASSERT_TRUE(api.GetPincode(pincode, validity));
    // "42" is padded with leading zeros to four digits.
    EXPECT_EQ(pincode, "0042");
    EXPECT_EQ(validity, 180);
    EXPECT_EQ(server.Targets().back(), "/remote/getPincode.php?udid=pc-udid");

    server.Answer("/remote/getPincode.php", {200, "text/xml", XmlRoot({{"pincode", "4242"}, {"alivetime", ""}})});
    // An empty alivetime fails the call even with a valid key.
    EXPECT_FALSE(api.GetPincode(pincode, validity)) << "an empty alivetime is no answer";
}

TEST_F(RelayWebApiTest, WithdrawalSendsTheKeyWithoutLeadingZerosAndNeedsRetValZero)
{
    server.Answer("/remote/delPincode.php", {200, "text/xml", XmlRoot({{"retVal", "0"}})});
    EXPECT_TRUE(api.DelPincode("0042"));
    // "0042" goes out as pincode=42.
    EXPECT_EQ(server.Targets().back(), "/remote/delPincode.php?udid=pc-udid&pincode=42");

    server.Answer("/remote/delPincode.php", {200, "text/xml", XmlRoot({{"retVal", "1"}})});
    // Any retVal but 0 fails the withdrawal.
    EXPECT_FALSE(api.DelPincode("0042"));
}

TEST_F(RelayWebApiTest, AnythingButAnXmlRootAnswerWithStatus200Fails)
{
    // One root holding every field any of the three calls needs, so only what is wrong with each
    // answer can fail it.
    const std::string validRelay = XmlRoot({{"ip", "10.0.0.1"}, {"port", "7000"}, {"pincode", "1234"},
                                            {"alivetime", "60"}, {"retVal", "0"}});
    const ScriptedResponse answers[] = {
        {200, "application/json", "{\"ip\":\"10.0.0.1\",\"port\":\"7000\"}"},
        {200, "text/html", "<html><body>maintenance</body></html>"},
        {200, "text/plain", "ip=10.0.0.1 port=7000"},
        {200, "text/xml", "<answer><ip>10.0.0.1</ip><port>7000</port></answer>"},
        {200, "text/xml", "<root><ip>10.0.0.1</ip><port>7000</port>"},
        {200, "application/xml", validRelay},  // not a text answer
        {500, "text/xml", validRelay},
        {200, "text/xml", XmlRoot({{"ip", ""}, {"port", ""}, {"pincode", ""}, {"alivetime", ""}, {"retVal", ""}})},
        {200, "text/xml", std::string(2 * 1024 * 1024, ' ') + validRelay},  // huge
    };
    for (const ScriptedResponse& answer : answers) {
        // The same answer for all three paths, so each call must reject it.
        for (const char* path : {"/remote/findRelay.php", "/remote/getPincode.php", "/remote/delPincode.php"})
            server.Answer(path, answer);
        std::string address, pincode;
        std::uint16_t port = 0;
        int validity = 0;
        const std::string label = std::to_string(answer.status) + " " + answer.contentType + " "
            + answer.body.substr(0, 60);
        EXPECT_FALSE(api.FindRelay(address, port)) << label;
        EXPECT_FALSE(api.GetPincode(pincode, validity)) << label;
        EXPECT_FALSE(api.DelPincode("1234")) << label;
    }
}

TEST(RelayWebApiUnreachableTest, NoServerMeansFalse)
{
    // Port 1 on loopback has no server, so the request fails to connect.
    CRelayWebApi api("http://127.0.0.1:1", "pc-udid");
    std::string address;
    std::uint16_t port = 0;
    EXPECT_FALSE(api.FindRelay(address, port));
}

}  // namespace
}  // namespace DarIdadod::Test
