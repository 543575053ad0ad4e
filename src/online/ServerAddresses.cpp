#include "online/ServerAddresses.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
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
    return *std::find_if(std::begin(kServers), std::end(kServers),
                         [server](const ServerEntry& entry) { return entry.server == server; });
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string MachineHivePath()
{
    std::string folders;
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs && *dirs)
        folders = dirs;
    std::string first = folders.substr(0, folders.find(':'));
    if (first.empty())
        first = "/etc/xdg";
    return first + "/QUARVEX/registry.ini";
}

// One string value of the machine hive's DarIdadod2 key; empty when missing.
std::string MachineValue(std::string_view name)
{
    std::ifstream hive(MachineHivePath());
    std::string line;
    bool inKey = false;
    while (std::getline(hive, line)) {
        const std::string_view text = Trimmed(line);
        if (text.empty() || text.front() == ';')
            continue;
        if (text.front() == '[' && text.back() == ']') {
            std::string_view key = text.substr(1, text.size() - 2);
            while (!key.empty() && key.back() == '\\')
                key.remove_suffix(1);
            inKey = EqualsIgnoringCase(key, kKeyPath);
            continue;
        }
        const auto equals = text.find('=');
        if (inKey && equals != std::string_view::npos && EqualsIgnoringCase(Trimmed(text.substr(0, equals)), name))
            return std::string(Trimmed(text.substr(equals + 1)));
    }
    return {};
}

}  // namespace

const char* ServerValueName(Server server)
{
    return EntryOf(server).valueName;
}

std::string ServerBaseUrl(Server server)
{
    const ServerEntry& entry = EntryOf(server);
    std::string url = MachineValue(entry.valueName);
    if (url.empty())
        url = entry.defaultUrl;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace DarIdadod::Online
