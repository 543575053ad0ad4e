/*
 * Runs one relay server and the HTTP services inside the test process on loopback. Each runs on
 * its own thread from construction until the destructor stops it and joins that thread.
 */
#include "ServersFixture.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace DarIdadod::Test {

InProcessRelay::InProcessRelay(const std::string& secret, std::chrono::seconds firstLineLimit)
    : server_(Servers::RelayServerOptions{"127.0.0.1", 0, secret, firstLineLimit})
{
    // Listen must succeed before Run starts on the thread; port 0 in the options is read back
    // through Port().
    EXPECT_TRUE(server_.Listen());
    thread_ = std::thread([this] { server_.Run(); });
}

InProcessRelay::~InProcessRelay()
{
    // Stop comes before join, because the thread ends only once Run returns.
    server_.Stop();
    thread_.join();
}

InProcessWeb::InProcessWeb(Servers::WebServiceOptions options) : services_(std::move(options))
{
    http_ = std::make_unique<httplib::Server>();
    services_.Register(*http_);
    // bind_to_any_port picks a free port and returns it, or -1 on failure.
    port_ = http_->bind_to_any_port("127.0.0.1");
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a server that has begun listening.
    EXPECT_TRUE(WaitUntil([this] { return http_->is_running(); }));
}

InProcessWeb::~InProcessWeb()
{
    // Stop, then join, as with the relay.
    http_->stop();
    thread_.join();
}

}  // namespace DarIdadod::Test
