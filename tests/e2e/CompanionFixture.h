#pragma once

// The real headless companion in a fresh home, inside the test's private
// network namespace, with phones that talk to it over loopback.

#include "session/RemoteMessage.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/TestPhone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Test {

inline constexpr std::chrono::milliseconds kLineLimit{15000};

struct PhoneIdentity {
    std::string udid = "phone-udid-1";
    std::string name = "Test Phone";
    std::string platform = "android";
    std::string protocolver = "1.6";
};

// Starts the servers with `options` in `servers` and points the companion of
// `home` at their version service; without options the API server is a port
// where nobody listens.
void PointAtVersionService(const TempHome& home, ChildProcess& servers, const std::vector<std::string>& options);

class CompanionFixture : public testing::Test {
protected:
    void TearDown() override;

    // Starts daridadod2 and waits for its ready line; with
    // `diagnosticsInOutput`, its standard error is read as output too.
    // Headless unless `onDesktop` is set (the test's DISPLAY is then kept).
    void StartCompanion(bool diagnosticsInOutput = false, const std::vector<std::string>& arguments = {});
    // What the companion's environment adds to the test's.
    std::vector<std::string> CompanionEnvironment() const;
    // Ends it with SIGTERM and expects an orderly exit with status 0.
    void StopCompanion();

    std::unique_ptr<TestPhone> ConnectPhone();
    static bool SendLogin(TestPhone& phone, const PhoneIdentity& identity);
    static bool SendAuth(TestPhone& phone, const std::string& code);
    // The next message from the PC, parsed; an empty message when none came.
    // The raw file bytes that follow a "bin" message are read with it (into
    // `binBytes` when given), so that the stream stays in step.
    static Controller::RemoteMessage ReadMessage(TestPhone& phone, int limitMs = 15000,
                                                 std::string* binBytes = nullptr);
    static std::string ResultCode(const Controller::RemoteMessage& reply);
    // The players' "run"/"state" presence messages, sent at session start and
    // whenever a player comes or goes.
    static bool IsPlayerPresence(const Controller::RemoteMessage& message);

    // The code from the next "Authorisation code:" line.
    std::string ReadShownCode();
    // A phone that logged in with the shown code and whose session runs.
    std::unique_ptr<TestPhone> PairedPhone(const PhoneIdentity& identity, Controller::RemoteMessage* reply = nullptr);

    TempHome home;
    ChildProcess companion;
    // What StartCompanion starts: the build's companion unless a test names another.
    std::string companionProgram = BinaryPath("daridadod2");
    bool onDesktop = false;
    std::uint16_t tcpPort = 0;
    std::uint16_t discoveryPort = 0;
};

}  // namespace DarIdadod::Test
