/*
 * Turns the system's raw interface records into the adapter list used for broadcasts and login
 * replies. UsableAdapters keeps, in the order given, the records that pass the address,
 * locally-administered and vendor-prefix filters. MakeAdapter derives the text forms and the
 * network, host part and broadcast address from address and mask. EnumerateAdapters reads the
 * records from the platform layer and runs them through that filter.
 */
#include "discovery/NetworkAdapter.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace DarIdadod::Controller {

namespace {

using Platform::Network::AdapterRecord;
using Platform::Network::HardwareBytes;

using VendorPrefix = std::array<std::uint8_t, 3>;

// Hardware prefixes of virtual-machine adapters: a phone could not reach the
// PC at their addresses.
constexpr std::array<VendorPrefix, 4> kVirtualMachinePrefixes = {{
    {0x00, 0x1C, 0x14},
    {0x00, 0x0C, 0x29},
    {0x00, 0x50, 0x56},
    {0x00, 0x05, 0x69},
}};

bool HasUnusableAddress(const Ipv4Bytes& address)
{
    // An all-zero address means the interface has no IPv4 address assigned.
    const bool unassigned = address == Ipv4Bytes{};
    const bool linkLocal = address[0] == 169 && address[1] == 254;
    return unassigned || linkLocal;
}

// Locally administered unicast addresses (second-lowest bit set, lowest clear:
// a low half-byte of 2, 6, A or E) belong to virtual and bridged interfaces.
bool IsLocallyAdministered(const HardwareBytes& hardware)
{
    return (hardware[0] & 0x03) == 0x02;
}

bool HasVirtualMachinePrefix(const HardwareBytes& hardware)
{
    return std::any_of(kVirtualMachinePrefixes.begin(), kVirtualMachinePrefixes.end(), [&](const VendorPrefix& prefix) {
        // Only the first three bytes of the hardware address are compared with each prefix.
        return std::equal(prefix.begin(), prefix.end(), hardware.begin());
    });
}

bool IsUsable(const AdapterRecord& record)
{
    return !HasUnusableAddress(record.address) && !IsLocallyAdministered(record.hardwareAddress)
        && !HasVirtualMachinePrefix(record.hardwareAddress);
}

bool IsPrivateAddress(const Ipv4Bytes& address)
{
    return address[0] == 10 || (address[0] == 172 && address[1] >= 16 && address[1] <= 31)
        || (address[0] == 192 && address[1] == 168);
}

std::string HardwareText(const HardwareBytes& hardware)
{
    char text[18];
    // Six two-digit hex pairs and five dots take 17 characters, so 18 leaves room for the
    // terminating NUL.
    std::snprintf(text, sizeof text, "%02X.%02X.%02X.%02X.%02X.%02X", hardware[0], hardware[1], hardware[2],
                  hardware[3], hardware[4], hardware[5]);
    return text;
}

_NetworkAdapter MakeAdapter(const AdapterRecord& record)
{
    _NetworkAdapter adapter;
    adapter.name = record.name;
    adapter.description = record.description;
    adapter.ipAddress = DottedText(record.address);
    adapter.macAddress = HardwareText(record.hardwareAddress);
    adapter.address = record.address;
    adapter.mask = record.mask;
    Ipv4Bytes broadcast{};
    for (std::size_t i = 0; i < adapter.address.size(); ++i) {
        adapter.network[i] = record.address[i] & record.mask[i];
        adapter.hostPart[i] = record.address[i] & static_cast<std::uint8_t>(~record.mask[i]);
        broadcast[i] = adapter.network[i] | static_cast<std::uint8_t>(~record.mask[i]);
    }
    adapter.broadcast = DottedText(broadcast);
    adapter.isPrivate = IsPrivateAddress(record.address) ? 1 : 0;
    return adapter;
}

}  // namespace

std::string DottedText(const Ipv4Bytes& address)
{
    char text[16];
    // Four numbers of at most three digits plus three dots fill at most 15 characters, and the
    // 16th holds the NUL.
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

std::vector<_NetworkAdapter> UsableAdapters(const std::vector<AdapterRecord>& records)
{
    std::vector<_NetworkAdapter> adapters;
    for (const AdapterRecord& record : records) {
        if (IsUsable(record))
            adapters.push_back(MakeAdapter(record));
    }
    return adapters;
}

int EnumerateAdapters(std::vector<_NetworkAdapter>& adapters)
{
    adapters.clear();
    const auto records = Platform::Network::Adapters();
    // A failed read yields -1 with the list already cleared above, which callers can tell apart
    // from 0 usable adapters.
    if (!records)
        return -1;
    adapters = UsableAdapters(*records);
    return static_cast<int>(adapters.size());
}

}  // namespace DarIdadod::Controller
