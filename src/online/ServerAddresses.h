#pragma once

// Where the maker's servers are. Each is a base URL such as
// "https://host:port", kept in the machine hive under
// SOFTWARE\QUARVEX\DarIdadod2 so that an installer or an administrator can
// point the companion at a self-hosted set. The built-in defaults lie under
// the reserved ".invalid" domain: an unconfigured companion makes no request
// that can reach anyone.

#include <string>

namespace DarIdadod::Online {

enum class Server {
    Api,            // relay lookup, pairing keys and the version service
    DomesticApp,    // the launcher's update file, domestic market
    Cdn,            // the launcher's update file, other markets
    GlobalApp,      // the launcher's update file of the net-café edition
    Log,            // usage report
};

// The registry value that holds the server's base URL ("ApiServer", ...).
const char* ServerValueName(Server server);

// Whether the machine hive names this server.
bool IsServerConfigured(Server server);

// The configured base URL without a trailing "/", or the built-in default.
std::string ServerBaseUrl(Server server);

}  // namespace DarIdadod::Online
