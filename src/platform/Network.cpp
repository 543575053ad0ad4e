/*
 * Reads the interface list from getifaddrs, which InterfaceList frees on every path. Adapters
 * merges the list's entries, one per family and label, into one record per interface: the
 * link-layer entry supplies the hardware address, and the first IPv4 entry seen while the
 * interface is up and running supplies the address and mask. IsConnected walks the same list for
 * any interface other than loopback that is operational and has IPv4 or IPv6 beyond link-local
 * scope.
 */
#include "platform/Network.h"

#include <algorithm>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Platform::Network {

namespace {

// Owns the list getifaddrs hands out.
class InterfaceList {
public:
    InterfaceList()
    {
        // On failure the list is empty: Adapters returns nothing, and IsConnected finds no entry
        // and returns false.
        if (::getifaddrs(&first_) != 0)
            first_ = nullptr;
    }
    ~InterfaceList()
    {
        if (first_)
            ::freeifaddrs(first_);
    }
    InterfaceList(const InterfaceList&) = delete;
    InterfaceList& operator=(const InterfaceList&) = delete;

    bool IsValid() const { return first_ != nullptr; }
    const ifaddrs* First() const { return first_; }

private:
    ifaddrs* first_ = nullptr;
};

bool IsLoopback(const ifaddrs& entry)
{
    return (entry.ifa_flags & IFF_LOOPBACK) != 0;
}

// Up with a carrier: what a connected adapter is.
bool IsOperational(const ifaddrs& entry)
{
    return (entry.ifa_flags & IFF_UP) != 0 && (entry.ifa_flags & IFF_RUNNING) != 0;
}

int Family(const ifaddrs& entry)
{
    // Entries without an address get AF_UNSPEC, which every family filter below rejects.
    return entry.ifa_addr ? entry.ifa_addr->sa_family : AF_UNSPEC;
}

Ipv4Bytes Ipv4Of(const sockaddr* address)
{
    Ipv4Bytes bytes{};
    if (address && address->sa_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        std::memcpy(bytes.data(), &ipv4->sin_addr.s_addr, bytes.size());
    }
    return bytes;
}

// An address with a label ("eth0:1") belongs to the interface before the colon.
std::string InterfaceName(const ifaddrs& entry)
{
    const std::string name = entry.ifa_name ? entry.ifa_name : "";
    // "eth0:1" gives "eth0"; a name without a colon is kept whole.
    return name.substr(0, name.find(':'));
}

// Records keep the order in which their names first appear; a new record's description is its
// name.
AdapterRecord& RecordFor(std::vector<AdapterRecord>& records, const std::string& name)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const AdapterRecord& record) { return record.name == name; });
    if (found != records.end())
        return *found;
    AdapterRecord& record = records.emplace_back();
    record.name = name;
    record.description = name;
    return record;
}

void TakeHardwareAddress(AdapterRecord& record, const ifaddrs& entry)
{
    // Valid only because Adapters calls this for AF_PACKET entries.
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
    // Clamped to six bytes; a shorter address leaves the remaining bytes zero.
    const std::size_t length = std::min<std::size_t>(link->sll_halen, record.hardwareAddress.size());
    std::copy_n(link->sll_addr, length, record.hardwareAddress.begin());
}

void TakeFirstIpv4Address(AdapterRecord& record, const ifaddrs& entry)
{
    // An all-zero address means none has been taken yet, so only the first IPv4 address of an
    // operational interface is kept.
    if (record.address != Ipv4Bytes{} || !IsOperational(entry))
        return;
    record.address = Ipv4Of(entry.ifa_addr);
    record.mask = Ipv4Of(entry.ifa_netmask);
}

bool IsLinkLocalIpv6(const sockaddr* address)
{
    // Valid only because IsConnected checks for AF_INET6 before calling.
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr);
}

}  // namespace

std::optional<std::vector<AdapterRecord>> Adapters()
{
    const InterfaceList interfaces;
    if (!interfaces.IsValid())
        return std::nullopt;
    std::vector<AdapterRecord> records;
    for (const ifaddrs* entry = interfaces.First(); entry; entry = entry->ifa_next) {
        // Entries without a name have no interface to belong to.
        if (IsLoopback(*entry) || !entry->ifa_name)
            continue;
        const int family = Family(*entry);
        if (family != AF_PACKET && family != AF_INET)
            continue;
        AdapterRecord& record = RecordFor(records, InterfaceName(*entry));
        if (family == AF_PACKET)
            TakeHardwareAddress(record, *entry);
        else
            TakeFirstIpv4Address(record, *entry);
    }
    return records;
}

bool IsConnected()
{
    const InterfaceList interfaces;
    for (const ifaddrs* entry = interfaces.First(); entry; entry = entry->ifa_next) {
        if (IsLoopback(*entry) || !IsOperational(*entry))
            continue;
        const int family = Family(*entry);
        if (family == AF_INET || (family == AF_INET6 && !IsLinkLocalIpv6(entry->ifa_addr)))
            return true;
    }
    return false;
}

}  // namespace DarIdadod::Platform::Network
