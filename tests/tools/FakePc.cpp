/*
 * Stands in for the PC in tests. The constructor listens on a port the system picks and starts a
 * thread that waits, up to kEventLimit, for one connection, accepts it and runs the script on it.
 * Failures are reported with ADD_FAILURE instead of throwing, so the test goes on and its later
 * checks fail. LoginReply and Reads help scripts write and check frames.
 */
#include "FakePc.h"

#include "platform/ClientSockets.h"
#include "session/RemoteMessage.h"
#include "support/Waiting.h"

#include <sys/socket.h>

namespace DarIdadod::Test {

using namespace Platform;

FakePc::FakePc(Script script)
{
    listener_.Reset(CreateTcpSocket());
    // Port 0 lets the system choose a free port. If this fails, no thread starts, so Port() stays
    // 0 and Join has nothing to wait for.
    if (!listener_.IsValid() || !BindExclusive(listener_.Get(), 0) || ::listen(listener_.Get(), 4) != 0) {
        ADD_FAILURE() << "the fake PC cannot listen";
        return;
    }
    port_ = LocalPort(listener_.Get());
    // The lambda captures this, so the object must outlive the thread. The destructor's Join keeps
    // that rule, and copying is deleted.
    thread_ = std::thread([this, script = std::move(script)] { Serve(script); });
}

FakePc::~FakePc()
{
    Join();
}

void FakePc::Join()
{
    // The joinable check lets tests call Join and still leaves the destructor safe to call it
    // again.
    if (thread_.joinable())
        thread_.join();
}

void FakePc::Serve(const Script& script)
{
    // Bounded, so that a phone that never connects fails the test instead of hanging it.
    if (WaitReadable(listener_.Get(), static_cast<int>(kEventLimit.count())) != WaitResult::Ready) {
        ADD_FAILURE() << "the phone never connected";
        return;
    }
    TestPhone connection(::accept(listener_.Get(), nullptr, nullptr));
    if (connection.Socket() < 0) {
        ADD_FAILURE() << "the fake PC cannot accept";
        return;
    }
    script(connection);
}

std::string LoginReply(int code, const std::string& extraFields)
{
    // extraFields goes in before "protocolver", so it must end with a comma. LoginReply(0,
    // "\"restorecode\":\"77aa\",") puts that member between "cmd" and "protocolver".
    return "{\"cmd\":\"login\"," + extraFields + "\"protocolver\":\"1.6\",\"resultcode\":\"" + std::to_string(code)
        + "\",\"resultmsg\":\"" + std::string(Controller::LoginResultMessage(code)) + "\"}\n";
}

testing::AssertionResult Reads(TestPhone& phone, const std::string& expected)
{
    const auto frame = phone.ReadFrame();
    if (!frame)
        return testing::AssertionFailure() << "the PC got nothing where it expected " << expected;
    // The whole payload is compared, so expected texts include the trailing newline.
    if (frame->payload != expected)
        return testing::AssertionFailure() << "the PC got " << frame->payload << " where it expected " << expected;
    return testing::AssertionSuccess();
}

}  // namespace DarIdadod::Test
