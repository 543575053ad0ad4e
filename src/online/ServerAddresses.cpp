/*
 * Each Server maps to its registry value name and built-in default URL through the kServers table,
 * and every public function finds its row through EntryOf. The base URL comes from the machine
 * hive value when that reads as a non-empty string, and from the table otherwise. In both cases
 * any trailing slashes are removed.
 */
#include "online/ServerAddresses.h"

#include "platform/Registry.h"

#include <algorithm>
#include <string_view>

namespace DarIdadod::Online {

namespace {

constexpr std::string_view kKeyPath = "SOFTWARE\\QUARVEX\\DarIdadod2";

struct ServerEntry {
    Server server;
    const char* valueName;
    const char* defaultUrl;
};

constexpr ServerEntry kServers[] = {
    {Server::Api, "ApiServer", "https://api.daridadod2.invalid"},
    {Server::DomesticApp, "DomesticAppServer", "https://app.daridadod2.invalid"},
    {Server::Cdn, "CdnServer", "https://cdn.daridadod2.invalid"},
    {Server::GlobalApp, "GlobalAppServer", "https://global.daridadod2.invalid"},
    {Server::Log, "LogServer", "http://log.daridadod2.invalid"},
};

const ServerEntry& EntryOf(Server server)
{
    // A linear search over the table that returns the first row whose server matches.
    return *std::find_if(std::begin(kServers), std::end(kServers),
                         [server](const ServerEntry& entry) { return entry.server == server; });
}

std::string ConfiguredUrl(Server server)
{
    // A missing or unreadable value becomes "", so callers treat it the same as an empty one.
    return Platform::Registry::ReadString(Platform::Hive::LocalMachine, kKeyPath, EntryOf(server).valueName)
        .value_or("");
}

}  // namespace

const char* ServerValueName(Server server)
{
    return EntryOf(server).valueName;
}

bool IsServerConfigured(Server server)
{
    return !ConfiguredUrl(server).empty();
}

std::string ServerBaseUrl(Server server)
{
    const ServerEntry& entry = EntryOf(server);
    std::string url = ConfiguredUrl(server);
    if (url.empty())
        url = entry.defaultUrl;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace DarIdadod::Online
