// The companion's switches as an installer or a user gives them: the whole
// command line compared as one string with case, the firewall switches
// against the recording firewall, "/unreg" deleting the settings, and
// "/buildinfo" leaving its file.

#include "support/ChildProcess.h"
#include "CompanionFixture.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <string>

namespace DarIdadod::Test {
namespace {

struct SwitchCase {
    const char* arguments;
    std::string firewallBefore;  // rules a former run left in the recorder
    std::string out;             // standard output, exactly (normal starts: a line it holds)
    std::string firewallAdded;   // what this run added to the recorder
    bool started;                // a normal start: ready line, settings kept
};

TEST(SwitchesTest, EachSwitchPrintsItsLineActsOnTheFirewallAndExits)
{
    const std::string ready = "DarIdadod2 ready";
    const SwitchCase cases[] = {
        {"/reg", "", "", "find daridadod2 256\nregister daridadod2 256\n", false},
        // An enabled any-protocol rule already there: nothing changes.
        {"/reg", "register daridadod2 256\n", "", "find daridadod2 256\n", false},
        {"/anyreg", "", "try firewall reg for any protocol ....\n", "find daridadod2 256\nregister daridadod2 256\n",
         false},
        // The rule of the same name is replaced by a TCP rule.
        {"/tcpreg", "register daridadod2 256\n", "try firewall reg for tcp protocol ....\n",
         "find daridadod2 256\nregister daridadod2 6\n", false},
        {"/udpreg", "", "try firewall reg for udp protocol ....\n", "find daridadod2 256\nregister daridadod2 17\n",
         false},
        {"/unreg", "register daridadod2 256\n", "", "find daridadod2 256\nunregister daridadod2\n", false},
        // A TCP rule is no any-protocol rule: the firewall stays as it is.
        {"/unreg", "register daridadod2 6\n", "", "find daridadod2 256\n", false},
        {"/tray", "", ready, "", true},
        {"/TRAY", "", ready, "", true},
        {"/tray /x", "", ready, "", true},
        {"/kivplayer", "", ready, "", true},
        {"/kivaudio", "", ready, "", true},
        {"/reg/reg", "", ready, "", true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.arguments) + " after \"" + c.firewallBefore + "\"");
        TempHome home;
        const std::string log = home.File("firewall.log");
        if (!c.firewallBefore.empty())
            WriteTextFile(log, c.firewallBefore);
        const std::string data = home.File(".config/QUARVEX/DarIdadod2");
        std::filesystem::create_directories(data);
        WriteTextFile(data + "/daridadod.ini", "[InitSetting]\nLastLangCode=en\n");
        WriteTextFile(data + "/daridadod.sqlite", "");

        const ProgramRun run = RunProgram(
            home, "env DARIDADOD2_FIREWALL_LOG=" + log + " " + BinaryPath("daridadod2") + " " + c.arguments, "quit\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        if (c.started) {
            EXPECT_NE(run.out.find(ready), std::string::npos) << run.out;
            EXPECT_TRUE(std::filesystem::exists(data + "/daridadod.ini"));
        } else {
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, "");
        }
        EXPECT_EQ(std::filesystem::exists(log) ? ReadTextFile(log) : "", c.firewallBefore + c.firewallAdded);
        const bool unreg = std::string(c.arguments) == "/unreg";
        EXPECT_EQ(std::filesystem::exists(data + "/daridadod.ini"), !unreg);
        EXPECT_EQ(std::filesystem::exists(data + "/daridadod.sqlite"), !unreg);
        // Anything but a switch is named as ignored, whole.
        const bool reported = run.err.find("ignoring unknown argument \"" + std::string(c.arguments) + "\"")
                              != std::string::npos;
        EXPECT_EQ(reported, c.started && std::string(c.arguments) != "/tray" && std::string(c.arguments) != "/kivplayer"
                                && std::string(c.arguments) != "/kivaudio")
            << run.err;
    }
}

// "/unreg" deletes both settings files, so the next start begins with
// defaults: the database is made anew.
TEST(SwitchesTest, UnregDeletesTheSettingsWhateverTheFirewallSays)
{
    TempHome home;
    const std::string data = home.File(".config/QUARVEX/DarIdadod2");
    const ProgramRun first = RunProgram(home, BinaryPath("daridadod2"), "quit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(std::filesystem::exists(data + "/daridadod.sqlite"));
    ASSERT_TRUE(std::filesystem::exists(data + "/daridadod.ini"));

    // No recorder: a real machine's firewall is never touched, and says so.
    const ProgramRun unreg = RunProgram(home, BinaryPath("daridadod2") + " /unreg");
    EXPECT_EQ(unreg.status, 0);
    EXPECT_EQ(unreg.out, "");
    EXPECT_NE(unreg.err.find("no firewall rule changed"), std::string::npos) << unreg.err;
    EXPECT_FALSE(std::filesystem::exists(data + "/daridadod.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(data + "/daridadod.ini"));

    const ProgramRun again = RunProgram(home, BinaryPath("daridadod2"), "quit\n");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("DarIdadod2 ready"), std::string::npos) << again.out;
    EXPECT_TRUE(std::filesystem::exists(data + "/daridadod.sqlite"));
}

TEST(SwitchesTest, BuildinfoLeavesTheBuildInformationInAQxFileAndSaysWhere)
{
    TempHome home;
    const ProgramRun run = RunProgram(home, BinaryPath("daridadod2") + " /buildinfo", "quit\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(run.out, match, std::regex("Build information: (.*/QX[0-9A-F]{4}\\.tmp)\n"))) << run.out;
    EXPECT_EQ(ReadTextFile(match[1].str()), "Protocol : V1.6\r\nDate : 20201015");
    EXPECT_EQ(run.out.find("DarIdadod2 ready"), std::string::npos);
}

// One companion per user session: a second start, with a switch that starts
// normally or none, hands over to the first through the instance socket and
// ends at once; the first, without a display, says it was asked. The owner
// window plays no part: its entry is gone before the second start.
TEST(SecondStartTest, HandsOverThroughTheInstanceSocketAndEnds)
{
    TempHome home;
    const std::string socket = home.File("run/daridadod2/DarIdadod2_PIPE");
    std::vector<std::string> environment = home.Environment();
    environment.push_back("DISPLAY=");
    environment.push_back("WAYLAND_DISPLAY=");
    ChildProcess first;
    ASSERT_TRUE(first.Start({BinaryPath("daridadod2")}, environment));
    ASSERT_TRUE(first.WaitForLineStartingWith("DarIdadod2 ready: ", kLineLimit));
    EXPECT_TRUE(std::filesystem::is_socket(socket));
    std::filesystem::remove_all(home.File("run/daridadod2/windows"));
    for (const char* arguments : {"", " /tray", " /kivplayer", " /tray /x"}) {
        const ProgramRun second = RunProgram(home, BinaryPath("daridadod2") + arguments, "quit\n");
        EXPECT_EQ(second.status, 0) << arguments << second.err;
        EXPECT_EQ(second.out, "") << arguments;
        EXPECT_TRUE(first.WaitForLineStartingWith("Another start asked for the main window", kLineLimit)) << arguments;
    }
    // Killed, it leaves its socket behind; that does not stop the next start,
    // which removes its own socket as it ends.
    ASSERT_TRUE(first.Signal(SIGKILL));
    ASSERT_TRUE(first.WaitExit(kLineLimit));
    ASSERT_TRUE(std::filesystem::is_socket(socket));
    const ProgramRun next = RunProgram(home, BinaryPath("daridadod2"), "quit\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.out.find("DarIdadod2 ready"), std::string::npos) << next.out;
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the socket stays after an orderly end";
}

}  // namespace
}  // namespace DarIdadod::Test
