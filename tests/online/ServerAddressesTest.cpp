/*
 * Checks how ServerBaseUrl chooses each server's base address: with nothing configured, every
 * server's address lies under the ".invalid" domain. Values in the machine-wide registry.ini
 * inside the TempHome override the defaults one server at a time.
 */
#include "online/ServerAddresses.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using Online::Server;
using Online::ServerBaseUrl;

TEST(ServerAddressesTest, UnconfiguredServersLieUnderTheInvalidDomain)
{
    TempHome home;
    for (const Server server : {Server::Api, Server::DomesticApp, Server::Cdn, Server::GlobalApp, Server::Log}) {
        const std::string url = ServerBaseUrl(server);
        EXPECT_NE(url.find(".invalid"), std::string::npos) << Online::ServerValueName(server) << ": " << url;
    }
}

TEST(ServerAddressesTest, MachineHiveValuesOverrideTheDefaults)
{
    TempHome home;
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\Other]\nApiServer=http://wrong\n"
                  "; the companion's servers\n"
                  "[software\\quarvex\\daridadod2\\]\n"
                  "ApiServer = http://127.0.0.1:8080/ \n"
                  "LogServer=http://127.0.0.1:8081\n");
    EXPECT_EQ(ServerBaseUrl(Server::Api), "http://127.0.0.1:8080");
    EXPECT_EQ(ServerBaseUrl(Server::Log), "http://127.0.0.1:8081");
    // Cdn has no entry in the file, so it keeps its unconfigured address.
    EXPECT_NE(ServerBaseUrl(Server::Cdn).find(".invalid"), std::string::npos);
}

}  // namespace
}  // namespace DarIdadod::Test
