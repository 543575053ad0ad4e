// The interfaces as the platform reports them, in the test's own network
// namespace: loopback alone at first, then the local end of a veth pair.

#include "platform/Network.h"
#include "support/PeerNamespace.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using namespace Platform;

const Network::HardwareBytes kLocalHardware = {0x00, 0x00, 0x5E, 0x00, 0x53, 0x01};

std::vector<Network::AdapterRecord> AdaptersNow()
{
    auto adapters = Network::Adapters();
    EXPECT_TRUE(adapters) << "the interfaces could not be read";
    return adapters.value_or(std::vector<Network::AdapterRecord>());
}

TEST(NetworkTest, LoopbackAloneIsNoAdapterAndNoConnection)
{
    EXPECT_TRUE(AdaptersNow().empty());
    EXPECT_FALSE(Network::IsConnected());
}

TEST(NetworkTest, InterfaceReportsItsFirstAddressMaskAndHardwareWhileUp)
{
    PeerNamespace peer;
    ASSERT_EQ(peer.Failure(), "");
    // A second, labelled address belongs to the same interface and is not its first.
    ASSERT_TRUE(RunIp({"addr", "add", "10.213.9.1/16", "dev", peer.LocalInterface(), "label",
                       peer.LocalInterface() + ":1"}));

    auto adapters = AdaptersNow();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].name, peer.LocalInterface());
    EXPECT_EQ(adapters[0].address, (Network::Ipv4Bytes{10, 213, 0, 1}));
    EXPECT_EQ(adapters[0].mask, (Network::Ipv4Bytes{255, 255, 255, 0}));
    EXPECT_EQ(adapters[0].hardwareAddress, kLocalHardware);
    EXPECT_TRUE(Network::IsConnected());

    // Like a disconnected adapter, an interface that is down has no address.
    ASSERT_TRUE(RunIp({"link", "set", "dev", peer.LocalInterface(), "down"}));
    ASSERT_TRUE(WaitUntil([] { return !Network::IsConnected(); }));
    adapters = AdaptersNow();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].address, (Network::Ipv4Bytes{0, 0, 0, 0}));
    EXPECT_EQ(adapters[0].hardwareAddress, kLocalHardware);
}

}  // namespace
}  // namespace DarIdadod::Test
