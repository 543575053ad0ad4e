#include "platform/Process.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace DarIdadod::Test {
namespace {

using namespace Platform;
using Args = std::vector<std::string>;

TEST(ProcessTest, CommandLinesSplitByTheWindowsRules)
{
    const struct {
        const char* line;
        Args args;
    } cases[] = {
        {"/opt/p/player /fullscreen /daridadod2 ", {"/opt/p/player", "/fullscreen", "/daridadod2"}},
        {"/opt/p/player /daridadod2 /opentab \"My Tab\" ", {"/opt/p/player", "/daridadod2", "/opentab", "My Tab"}},
        {"\"/opt/my player/p\" a", {"/opt/my player/p", "a"}},
        {"\"C:\\x\\\" y", {"C:\\x\\", "y"}},
        {"p a\\\\b", {"p", "a\\\\b"}},
        {"p \"a\\\\\"", {"p", "a\\"}},
        {"p a\\\"b", {"p", "a\"b"}},
        {"p \"a\"\"b\" c", {"p", "a\"b", "c"}},
        {"p \"\" x", {"p", "", "x"}},
        {"p \t one\ttwo  ", {"p", "one", "two"}},
        {"p \"unterminated arg", {"p", "unterminated arg"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Process::SplitCommandLine(test.line), test.args) << test.line;
}

TEST(ProcessTest, UnquotedProgramWithBlanksIsFoundLikeTheSystemFindsIt)
{
    TempHome home;
    const std::string program = home.File("my players/the player");
    WriteTextFile(program, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    EXPECT_EQ(Process::ResolveCommandLine(program + " /daridadod2 \"list file.asx\""),
              (Args{program, "/daridadod2", "list file.asx"}));
    EXPECT_EQ(Process::ResolveCommandLine("\"" + program + "\" x"), (Args{program, "x"}));
    const std::string shell = Process::ResolveCommandLine("sh -c true").front();
    EXPECT_TRUE(shell.starts_with("/") && shell.ends_with("/sh")) << "bare names are looked up in PATH: " << shell;
}

TEST(ProcessTest, StartedProgramsRunDetachedAndCanBeAwaited)
{
    const auto quick = Process::StartCommandLine("/bin/sh -c \"exit 3\"");
    ASSERT_TRUE(quick);
    EXPECT_TRUE(quick->WaitForExit(10000));

    const auto slow = Process::StartCommandLine("/bin/sleep 30");
    ASSERT_TRUE(slow);
    EXPECT_FALSE(slow->WaitForExit(50));
    ::kill(slow->Pid(), SIGKILL);
    EXPECT_TRUE(slow->WaitForExit(10000));

    EXPECT_FALSE(Process::StartCommandLine("/nonexistent/program /daridadod2"));
    EXPECT_FALSE(Process::StartCommandLine(""));
}

}  // namespace
}  // namespace DarIdadod::Test
