#pragma once

// The maker's servers inside the test process: one relay server and the
// HTTP services on loopback, each on a thread of its own.

#include "RelayServer.h"
#include "WebServices.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace DarIdadod::Test {

class InProcessRelay {
public:
    explicit InProcessRelay(const std::string& secret, std::chrono::seconds firstLineLimit = std::chrono::seconds(10));
    ~InProcessRelay();

    Servers::RelayServer& Server() { return server_; }
    std::uint16_t Port() const { return server_.Port(); }

private:
    Servers::RelayServer server_;
    std::thread thread_;
};

class InProcessWeb {
public:
    explicit InProcessWeb(Servers::WebServiceOptions options);
    ~InProcessWeb();

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    Servers::WebServices services_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = -1;
    std::thread thread_;
};

}  // namespace DarIdadod::Test
