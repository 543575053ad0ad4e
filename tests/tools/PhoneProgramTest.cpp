// The command line of daridadod2-phone as scripts use it: its output lines
// and exit codes.

#include "FakePc.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>


namespace DarIdadod::Test {
namespace {

// Runs the simulator through the shell with `arguments` (already quoted);
// `input` becomes its standard input.
ProgramRun RunPhone(const TempHome& home, const std::string& arguments, const std::string& input = "")
{
    // The arguments go through the shell unchanged, so their quotes decide how the program splits
    // them.
    return RunProgram(home, std::string(DARIDADOD2_PHONE_PROGRAM) + " " + arguments, input);
}

TEST(PhoneProgramTest, LoginWithACodeFromStandardInputPrintsEveryMessage)
{
    TempHome home;
    // The PC asks for a code with result 3. It answers 4 to "0000" from --code, and the phone then
    // reads "4821" from standard input. Result 0 admits the phone with a restore code, and the
    // message argument follows.
    FakePc pc([](TestPhone& phone) {
        ASSERT_TRUE(Reads(phone, "{\"cmd\":\"login\",\"name\":\"Kim's phone\",\"platform\":\"android\",\"protocolver\":\"1.6\",\"udid\":\"abc\"}\n"));
        phone.SendText(LoginReply(3));
        ASSERT_TRUE(Reads(phone, "{\"authcode\":\"0000\",\"cmd\":\"auth\"}\n"));
        phone.SendText(LoginReply(4));
        ASSERT_TRUE(Reads(phone, "{\"authcode\":\"4821\",\"cmd\":\"auth\"}\n"));
        phone.SendText(LoginReply(0, "\"restorecode\":\"77aa\","));
        ASSERT_TRUE(Reads(phone, "{\"cmd\":\"navi\"}\n"));
        phone.SendText("{\"cmd\":\"navi\",\"param\":{\"root\":\"$(root)\"}}\n");
    });
    const ProgramRun run = RunPhone(home,
                                    "send --host 127.0.0.1 --port " + std::to_string(pc.Port())
                                        + " --udid abc --name \"Kim's phone\" --code 0000 --wait 10000 '{\"cmd\":\"navi\"}'",
                                    "4821\n");

    EXPECT_EQ(run.status, 0) << run.err;
    // Every frame shows up as a "sent" or "recv" line with its text as it was. "$(root)" is
    // printed as it came, and "closed" ends the output once the PC's side ends.
    EXPECT_EQ(run.out,
              "sent {\"cmd\":\"login\",\"name\":\"Kim's phone\",\"platform\":\"android\",\"protocolver\":\"1.6\",\"udid\":\"abc\"}\n"
              "recv " + LoginReply(3) +
              "sent {\"authcode\":\"0000\",\"cmd\":\"auth\"}\n"
              "recv " + LoginReply(4) +
              "sent {\"authcode\":\"4821\",\"cmd\":\"auth\"}\n"
              "recv " + LoginReply(0, "\"restorecode\":\"77aa\",") +
              "sent {\"cmd\":\"navi\"}\n"
              "recv {\"cmd\":\"navi\",\"param\":{\"root\":\"$(root)\"}}\n"
              "closed\n");
}

TEST(PhoneProgramTest, FailuresHaveTheirOwnExitCodes)
{
    TempHome home;
    const struct {
        const char* label;
        std::string arguments;
        int status;
        std::string err;
    } cases[] = {
        {"nobody listens", "login --host 127.0.0.1 --port 1", 3, "error cannot connect to 127.0.0.1:1: Connection refused\n"},
        {"a message that is not JSON", "send --port 1 '{\"cmd\":'", 2, "error not JSON: {\"cmd\":\n"},
        {"a port out of range", "login --port 70000", 2, ""},
        {"no PC answers", "discover --address 127.0.0.1 --port 1 --wait 50", 7, "error no PC answered within 50 ms\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunPhone(home, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.err;
        // An empty expected err means only the exit status is checked.
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err) << c.label;
        }
    }
}

}  // namespace
}  // namespace DarIdadod::Test
