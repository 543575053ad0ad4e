#pragma once

// A PC that follows a script: it listens on a loopback port and hands the
// first connection to the script, which runs on a thread of its own and
// reads and writes frames with the helpers of TestPhone.

#include "platform/Socket.h"
#include "support/TestPhone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace DarIdadod::Test {

class FakePc {
public:
    using Script = std::function<void(TestPhone& phone)>;

    explicit FakePc(Script script);
    ~FakePc();  // waits for the script

    FakePc(const FakePc&) = delete;
    FakePc& operator=(const FakePc&) = delete;

    std::uint16_t Port() const { return port_; }

    // Waits for the script to end.
    void Join();

private:
    void Serve(const Script& script);

    Platform::UniqueSocket listener_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

// A "login" reply as the PC writes it.
std::string LoginReply(int code, const std::string& extraFields = "");

// Reads the next frame and tells whether it holds exactly `expected`.
testing::AssertionResult Reads(TestPhone& phone, const std::string& expected);

}  // namespace DarIdadod::Test
