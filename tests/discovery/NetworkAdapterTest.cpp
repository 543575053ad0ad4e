/*
 * Tests UsableAdapters, which turns system adapter records into _NetworkAdapter entries in the
 * system's order. Each kept entry carries the dotted address, the MAC joined by dots, the network
 * and host split, the broadcast address and a privacy flag. Records are dropped when they have no
 * address, a link-local address, a first MAC byte whose low two bits are 10, or one of the listed
 * MAC prefixes.
 */
#include "discovery/NetworkAdapter.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using namespace Controller;
using Platform::Network::AdapterRecord;
using Platform::Network::HardwareBytes;

// The first byte 0x00 has its low two bits at 00, and the prefix is none of the skipped ones, so
// records built with this default are kept on MAC grounds.
constexpr HardwareBytes kPlainHardware = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

AdapterRecord Record(const std::string& name, Ipv4Bytes address, Ipv4Bytes mask, HardwareBytes hardware = kPlainHardware)
{
    AdapterRecord record;
    record.name = name;
    // The description is derived from the name, and the tests expect it to come through unchanged.
    record.description = name + " adapter";
    record.address = address;
    record.mask = mask;
    record.hardwareAddress = hardware;
    return record;
}

// One record that must be kept, together with the values expected from it.
struct KeptCase {
    const char* label;
    AdapterRecord record;
    const char* ipAddress;
    const char* broadcast;
    Ipv4Bytes network;
    Ipv4Bytes hostPart;
    int isPrivate;
};

TEST(NetworkAdapterTest, UsableAdapterCarriesItsAddressesBroadcastAndPrivacy)
{
    const KeptCase cases[] = {
        {"home LAN /24", Record("eth0", {192, 168, 1, 20}, {255, 255, 255, 0}), "192.168.1.20", "192.168.1.255",
         {192, 168, 1, 0}, {0, 0, 0, 20}, 1},
        {"class A private /8", Record("eth1", {10, 1, 2, 3}, {255, 0, 0, 0}), "10.1.2.3", "10.255.255.255",
         {10, 0, 0, 0}, {0, 1, 2, 3}, 1},
        {"uneven mask /20", Record("eth2", {172, 16, 37, 9}, {255, 255, 240, 0}), "172.16.37.9", "172.16.47.255",
         {172, 16, 32, 0}, {0, 0, 5, 9}, 1},
        {"upper end of 172.16/12", Record("eth3", {172, 31, 255, 254}, {255, 255, 255, 252}), "172.31.255.254",
         "172.31.255.255", {172, 31, 255, 252}, {0, 0, 0, 2}, 1},
        {"just below 172.16/12", Record("eth4", {172, 15, 0, 1}, {255, 255, 0, 0}), "172.15.0.1", "172.15.255.255",
         {172, 15, 0, 0}, {0, 0, 0, 1}, 0},
        {"just above 172.16/12", Record("eth5", {172, 32, 0, 1}, {255, 255, 0, 0}), "172.32.0.1", "172.32.255.255",
         {172, 32, 0, 0}, {0, 0, 0, 1}, 0},
        {"next to 192.168/16", Record("eth6", {192, 169, 0, 1}, {255, 255, 255, 0}), "192.169.0.1", "192.169.0.255",
         {192, 169, 0, 0}, {0, 0, 0, 1}, 0},
        {"public address", Record("eth7", {203, 0, 113, 5}, {255, 255, 255, 128}), "203.0.113.5", "203.0.113.127",
         {203, 0, 113, 0}, {0, 0, 0, 5}, 0},
        {"169.25 is not link-local", Record("eth8", {169, 25, 4, 1}, {255, 255, 0, 0}), "169.25.4.1", "169.25.255.255",
         {169, 25, 0, 0}, {0, 0, 4, 1}, 0},
        {"point-to-point /32", Record("eth9", {100, 64, 0, 7}, {255, 255, 255, 255}), "100.64.0.7", "100.64.0.7",
         {100, 64, 0, 7}, {0, 0, 0, 0}, 0},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each record is passed alone, so an empty or extra result points at that one case.
        const auto adapters = UsableAdapters({c.record});
        ASSERT_EQ(adapters.size(), 1u);
        const _NetworkAdapter& adapter = adapters[0];
        EXPECT_EQ(adapter.name, c.record.name);
        EXPECT_EQ(adapter.description, c.record.description);
        EXPECT_EQ(adapter.ipAddress, c.ipAddress);
        // Upper-case hex bytes joined by dots, the same for every case here because they all use
        // kPlainHardware.
        EXPECT_EQ(adapter.macAddress, "00.1A.2B.3C.4D.5E");
        EXPECT_EQ(adapter.address, c.record.address);
        EXPECT_EQ(adapter.mask, c.record.mask);
        EXPECT_EQ(adapter.network, c.network);
        EXPECT_EQ(adapter.hostPart, c.hostPart);
        EXPECT_EQ(adapter.broadcast, c.broadcast);
        EXPECT_EQ(adapter.isPrivate, c.isPrivate);
    }
}

// Each of these records alone gives an empty list. The first bytes 0x02, 0x06, 0x5A and 0xFE all
// have their low two bits at 10.
TEST(NetworkAdapterTest, AdaptersAPhoneCouldNotReachAreSkipped)
{
    const Ipv4Bytes lan = {192, 168, 0, 10};
    const Ipv4Bytes mask = {255, 255, 255, 0};
    const struct {
        const char* label;
        AdapterRecord record;
    } cases[] = {
        {"no address (down or unassigned)", Record("a", {0, 0, 0, 0}, {0, 0, 0, 0})},
        {"link-local address", Record("b", {169, 254, 3, 4}, {255, 255, 0, 0})},
        {"locally administered 02:...", Record("c", lan, mask, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55})},
        {"locally administered 06:...", Record("d", lan, mask, {0x06, 0x11, 0x22, 0x33, 0x44, 0x55})},
        {"locally administered 5A:...", Record("e", lan, mask, {0x5A, 0x11, 0x22, 0x33, 0x44, 0x55})},
        {"locally administered FE:...", Record("f", lan, mask, {0xFE, 0x11, 0x22, 0x33, 0x44, 0x55})},
        {"virtual machine 00:50:56", Record("g", lan, mask, {0x00, 0x50, 0x56, 0x01, 0x02, 0x03})},
        {"virtual machine 00:0C:29", Record("h", lan, mask, {0x00, 0x0C, 0x29, 0x01, 0x02, 0x03})},
        {"virtual machine 00:1C:14", Record("i", lan, mask, {0x00, 0x1C, 0x14, 0x01, 0x02, 0x03})},
        {"virtual machine 00:05:69", Record("j", lan, mask, {0x00, 0x05, 0x69, 0x01, 0x02, 0x03})},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(UsableAdapters({c.record}).empty()) << c.label << " should not be an adapter";
}

TEST(NetworkAdapterTest, KeepsTheSystemsOrderAndOnlyTheUsableOnes)
{
    const Ipv4Bytes mask = {255, 255, 255, 0};
    // Wired, wireless and odd are kept. Bridge is dropped because 0x02 has low bits 10, and
    // unplugged because its address is zero. Wireless keeps 0xF4, whose low bits are 00.
    const std::vector<AdapterRecord> records = {
        Record("wired", {192, 168, 1, 20}, mask, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}),
        Record("bridge", {172, 17, 0, 1}, mask, {0x02, 0x42, 0xAC, 0x11, 0x00, 0x01}),
        Record("wireless", {10, 0, 0, 7}, mask, {0xF4, 0x8C, 0x50, 0x0A, 0xBB, 0xC1}),
        Record("unplugged", {0, 0, 0, 0}, {0, 0, 0, 0}),
        // A low half-byte of 3 is a group address, not a locally administered one.
        Record("odd", {192, 168, 2, 1}, mask, {0x13, 0x00, 0x00, 0x00, 0x00, 0x01}),
    };
    const auto adapters = UsableAdapters(records);
    // The three kept adapters come out in input order, and the skipped ones leave no gaps.
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "wired");
    EXPECT_EQ(adapters[1].name, "wireless");
    EXPECT_EQ(adapters[1].macAddress, "F4.8C.50.0A.BB.C1");
    EXPECT_EQ(adapters[2].name, "odd");
}

}  // namespace
}  // namespace DarIdadod::Test
