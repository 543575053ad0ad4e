/*
 * Runs the companion as a child process and plays a phone against it over loopback. StartCompanion
 * launches the program, either directly or through a shell that merges standard error into
 * standard output, and reads the TCP and discovery ports from its ready line; the phone helpers
 * then connect to that TCP port. PairedPhone chains the steps in the order the companion needs: a
 * login answered with result code 3, then the code the companion prints, sent back as auth and
 * answered with 0. TearDown sends SIGTERM through StopCompanion whenever the companion has a
 * process id, so the exit status is checked even in tests that never stop it themselves.
 */
#include "CompanionFixture.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace DarIdadod::Test {

using Controller::RemoteMessage;

void PointAtVersionService(const TempHome& home, ChildProcess& servers, const std::vector<std::string>& options)
{
    // This fallback stays in place when options is empty. The servers below get port 0 for HTTP
    // and the relay, so the real HTTP port is read from their output.
    std::string apiUrl = "http://127.0.0.1:9";
    if (!options.empty()) {
        std::vector<std::string> command = {BinaryPath("daridadod2-servers"), "--http-port", "0", "--relay-port", "0"};
        command.insert(command.end(), options.begin(), options.end());
        ASSERT_TRUE(servers.Start(command));
        const auto http = servers.WaitForLineStartingWith("HTTP on 127.0.0.1:", kLineLimit);
        ASSERT_TRUE(http) << "the servers did not say where they listen";
        apiUrl = "http://127.0.0.1:" + http->substr(http->rfind(':') + 1);
    }
    // The file is written in both cases, so the companion of this home always finds an ApiServer
    // entry.
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"), "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=" + apiUrl + "\n");
}

void CompanionFixture::TearDown()
{
    if (companion.Pid() > 0)
        StopCompanion();
}

std::vector<std::string> CompanionFixture::CompanionEnvironment() const
{
    std::vector<std::string> environment = home.Environment();
    if (onDesktop) {
        // A widget application would otherwise start a session bus for the
        // display, which outlives the test.
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
    } else {
        // Empty values keep the companion headless even when the test itself runs under a display.
        environment.push_back("DISPLAY=");
        environment.push_back("WAYLAND_DISPLAY=");
    }
    return environment;
}

void CompanionFixture::StartCompanion(bool diagnosticsInOutput, const std::vector<std::string>& arguments)
{
    // The shell becomes the companion: its process id stays the one signalled.
    std::vector<std::string> command =
        diagnosticsInOutput ? std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", companionProgram}
                            : std::vector<std::string>{companionProgram};
    // In the shell form the extra arguments come after $0 and reach the companion as "$@".
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(companion.Start(command, CompanionEnvironment()));
    const auto ready = companion.WaitForLineStartingWith("DarIdadod2 ready: ", kLineLimit);
    ASSERT_TRUE(ready) << "the companion did not say it was ready";
    unsigned tcp = 0;
    unsigned udp = 0;
    // Both numbers must parse. For example, "DarIdadod2 ready: TCP port 40000, discovery port
    // 40001" gives tcp 40000 and udp 40001; the casts below keep only the low 16 bits.
    ASSERT_EQ(std::sscanf(ready->c_str(), "DarIdadod2 ready: TCP port %u, discovery port %u", &tcp, &udp), 2) << *ready;
    tcpPort = static_cast<std::uint16_t>(tcp);
    discoveryPort = static_cast<std::uint16_t>(udp);
}

void CompanionFixture::StopCompanion()
{
    ASSERT_TRUE(companion.Signal(SIGTERM));
    const auto status = companion.WaitExit(kLineLimit);
    ASSERT_TRUE(status) << "the companion did not exit after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "exit status " << *status;
}

std::unique_ptr<TestPhone> CompanionFixture::ConnectPhone()
{
    auto phone = std::make_unique<TestPhone>();
    // A failed connect is only a non-fatal expectation, so the phone is still returned and the
    // caller's later steps fail visibly.
    EXPECT_TRUE(phone->Connect(tcpPort));
    return phone;
}

bool CompanionFixture::SendLogin(TestPhone& phone, const PhoneIdentity& identity)
{
    RemoteMessage login;
    login.SetCommand("login");
    login.SetField("udid", identity.udid);
    login.SetField("name", identity.name);
    login.SetField("platform", identity.platform);
    login.SetField("protocolver", identity.protocolver);
    return phone.SendText(login.Serialize());
}

bool CompanionFixture::SendAuth(TestPhone& phone, const std::string& code)
{
    RemoteMessage auth;
    auth.SetCommand("auth");
    auth.SetField("authcode", code);
    return phone.SendText(auth.Serialize());
}

RemoteMessage CompanionFixture::ReadMessage(TestPhone& phone, int limitMs, std::string* binBytes)
{
    RemoteMessage message;
    if (auto frame = phone.ReadFrame(limitMs))
        message.Parse(frame->payload);
    if (message.Command() == "bin") {
        // A missing startpos or endpos counts as 0. The range is inclusive, so startpos 0 and
        // endpos 9 means ten raw bytes follow the message.
        const auto start = std::stoull(message.GetParam("startpos").value_or("0"));
        const auto end = std::stoull(message.GetParam("endpos").value_or("0"));
        // An end below start, or a read that times out, turns the whole message into an empty one,
        // so the caller cannot mistake it for a real "bin".
        const auto bytes = end >= start ? phone.ReadRaw(end - start + 1, limitMs) : std::nullopt;
        if (!bytes)
            return {};
        if (binBytes)
            *binBytes = *bytes;
    }
    return message;
}

std::string CompanionFixture::ResultCode(const RemoteMessage& reply)
{
    // A reply without resultcode yields "none", so comparisons with "0" or "3" fail rather than
    // match.
    return reply.GetField("resultcode").value_or("none");
}

bool CompanionFixture::IsPlayerPresence(const RemoteMessage& message)
{
    const std::string target = message.GetField("targetapp").value_or("");
    return (target == "kivplayer" || target == "kivaudio") && (message.Command() == "run" || message.Command() == "state");
}

std::string CompanionFixture::ReadShownCode()
{
    const auto line = companion.WaitForLineStartingWith("Authorisation code: ", kLineLimit);
    if (!line)
        return {};
    // Takes the four characters right after the prefix. If no such line comes within kLineLimit,
    // the code is empty and SendAuth sends it as it is.
    return line->substr(std::string("Authorisation code: ").size(), 4);
}

std::unique_ptr<TestPhone> CompanionFixture::PairedPhone(const PhoneIdentity& identity, RemoteMessage* reply)
{
    auto phone = ConnectPhone();
    EXPECT_TRUE(SendLogin(*phone, identity));
    // The login must be answered with 3 before the shown code is read; the auth reply below must
    // carry 0.
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");
    EXPECT_TRUE(SendAuth(*phone, ReadShownCode()));
    RemoteMessage admitted = ReadMessage(*phone);
    EXPECT_EQ(ResultCode(admitted), "0");
    // Waits for the companion's own report, so the session is running before the phone is
    // returned.
    EXPECT_TRUE(companion.WaitForLineStartingWith("Phone connected: ", kLineLimit));
    if (reply)
        *reply = admitted;
    return phone;
}

}  // namespace DarIdadod::Test
