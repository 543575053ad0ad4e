// The command lines of the companion and its tools as a Linux user meets
// them: --help and --version print and exit, an unknown option is refused
// (the tools) or reported and ignored (the companion), and every program
// uses the same exit statuses.

#include "support/ChildProcess.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace DarIdadod::Test {
namespace {

constexpr int kOk = 0;
constexpr int kUsage = 2;
constexpr int kPhoneNoAnswer = 7;

struct CommandLineCase {
    const char* label;
    const char* program;
    std::string arguments;
    std::string input;       // standard input; "quit" ends a companion that started
    int status;
    std::string outHas;      // a text standard output must contain
    std::string errHas;      // a text standard error must contain
    bool started;            // whether the companion's ready line may appear
};

std::size_t CountLines(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string Version(const char* program)
{
    return std::string(program) + " " + DARIDADOD2_VERSION + "\n";
}

TEST(CommandLineTest, EveryProgramAnswersHelpVersionUnknownOptionsAndItsSwitches)
{
    const std::string unknown = "daridadod2: ignoring unknown argument \"--frobnicate\" (see daridadod2 --help)\n";
    const CommandLineCase cases[] = {
        {"companion --help", "daridadod2", "--help", "quit\n", kOk, "Usage: daridadod2 ", "", false},
        {"companion --version", "daridadod2", "--version", "quit\n", kOk, Version("daridadod2"), "", false},
        {"companion unknown option", "daridadod2", "--frobnicate ''", "quit\n", kOk, "DarIdadod2 ready", unknown, true},
        {"companion switch", "daridadod2", "/tray", "quit\n", kOk, "DarIdadod2 ready", "", true},
        {"player --help", "daridadod2-player", "--help", "", kOk, "Usage: daridadod2-player", "", false},
        {"player --version", "daridadod2-player", "--version", "", kOk, Version("daridadod2-player"), "", false},
        {"player unknown option", "daridadod2-player", "--frobnicate /fullscreen", "", kUsage, "",
         "--frobnicate", false},
        {"player switch", "daridadod2-player", "install --kind nosuch", "", kUsage, "", "unknown kind \"nosuch\"", false},
        {"servers --help", "daridadod2-servers", "--help", "", kOk, "--http-port", "", false},
        {"servers --version", "daridadod2-servers", "--version", "", kOk, Version("daridadod2-servers"), "", false},
        {"servers unknown option", "daridadod2-servers", "--frobnicate", "", kUsage, "", "--frobnicate", false},
        {"servers switch", "daridadod2-servers", "--https-port 0", "", kUsage, "", "--https-port needs --cert and --key",
         false},
        {"phone --help", "daridadod2-phone", "--help", "", kOk, "Usage: daridadod2-phone", "", false},
        {"phone --version", "daridadod2-phone", "--version", "", kOk, Version("daridadod2-phone"), "", false},
        {"phone unknown option", "daridadod2-phone", "discover --frobnicate", "", kUsage, "", "--frobnicate", false},
        {"phone switch", "daridadod2-phone", "discover --address 127.0.0.1 --port 1 --wait 10", "", kPhoneNoAnswer, "",
         "no PC answered", false},
        {"launcher --help", "ZaZedadevi", "-h", "", kOk, "Usage: ZaZedadevi", "", false},
        {"launcher --version", "ZaZedadevi", "--version", "", kOk, Version("ZaZedadevi"), "", false},
        {"launcher without a command", "ZaZedadevi", "--help --version", "", kUsage, "",
         "no ZAZEDADEVI_PARAM with a Command", false},
    };
    for (const CommandLineCase& c : cases) {
        TempHome home;
        const ProgramRun run = RunProgram(home, BinaryPath(c.program) + " " + c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << c.label << "\n" << run.out << run.err;
        EXPECT_NE(run.out.find(c.outHas), std::string::npos) << c.label << ": standard output was\n" << run.out;
        EXPECT_NE(run.err.find(c.errHas), std::string::npos) << c.label << ": standard error was\n" << run.err;
        EXPECT_EQ(run.out.find("DarIdadod2 ready") != std::string::npos, c.started) << c.label << "\n" << run.out;
        // A usage error shows the usage, so the user sees what would have been right.
        if (c.status == kUsage && std::string(c.label).find("unknown option") != std::string::npos) {
            EXPECT_NE(run.err.find("Usage:"), std::string::npos) << c.label << ": standard error was\n" << run.err;
        }
        // An empty argument is no argument and a switch no unknown one: only
        // "--frobnicate" is reported, on one line.
        const std::size_t reports = CountLines(run.err, "ignoring unknown argument");
        EXPECT_EQ(reports, c.label == std::string("companion unknown option") ? 1U : 0U) << c.label << "\n" << run.err;
    }
}

// Root ignores permissions, so the settings folder is made impossible
// instead: a regular file stands where one of its parents should be.
TEST(StartFailureTest, NamesWhatFailedThePathAndTheSystemsReason)
{
    TempHome home;
    WriteTextFile(home.File(".config/QUARVEX"), "not a folder");
    const ProgramRun run = RunProgram(home, BinaryPath("daridadod2"), "quit\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "DarIdadod2 could not start: cannot open the settings database " + home.File(".config")
                           + "/QUARVEX/DarIdadod2/daridadod.sqlite: Not a directory\n");
}

// The instance socket needs a private runtime folder; a file stands where
// it belongs.
TEST(StartFailureTest, WithoutAPrivateRuntimeFolderNoInstanceSocketCanBeMade)
{
    TempHome home;
    WriteTextFile(home.File("run/daridadod2"), "not a folder");
    const ProgramRun run = RunProgram(home, BinaryPath("daridadod2"), "quit\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "DarIdadod2 could not start: 파이프 생성 실패! (" + home.File("run/daridadod2")
                           + ": not a folder)\n");
}

// A companion copied without its lang folder says where it looked last: the
// installed folder beside the program's prefix.
TEST(StartFailureTest, WithoutALanguagePackTheCompanionSaysWhereItLooked)
{
    TempHome home;
    std::filesystem::create_directories(home.File("opt/bin/lang"));
    std::filesystem::copy_file(BinaryPath("daridadod2"), home.File("opt/bin/daridadod2"));
    const ProgramRun run = RunProgram(home, home.File("opt/bin/daridadod2"), "quit\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "DarIdadod2 could not start: no language pack in " + home.File("opt/share/daridadod2/lang") + "\n");
}

// A display that is named but does not answer (no X server has display 1097)
// would end the process inside Qt: the companion runs without windows.
TEST(StartFailureTest, AnUnreachableDisplayLeavesTheCompanionOnTheConsole)
{
    TempHome home;
    const ProgramRun run = RunProgram(home, "env DISPLAY=:1097 WAYLAND_DISPLAY= " + BinaryPath("daridadod2"), "quit\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("DarIdadod2 ready"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("daridadod2: cannot open the display (DISPLAY=:1097); running without windows\n"),
              std::string::npos)
        << run.err;
}

// Started with its standard input closed (`<&-`), the companion's first own
// descriptor would take number 0 and its console would read commands out of
// it; standard input is /dev/null instead, and it runs until told to end.
TEST(StartFailureTest, AClosedStandardInputBecomesTheNullDevice)
{
    TempHome home;
    ChildProcess companion;
    ASSERT_TRUE(companion.Start({"/bin/sh", "-c", "exec \"$0\" <&-", BinaryPath("daridadod2")},
                                {"DISPLAY=", "WAYLAND_DISPLAY="}));
    ASSERT_TRUE(companion.WaitForLineStartingWith("DarIdadod2 ready: ", kEventLimit));
    std::error_code failure;
    const auto input = std::filesystem::read_symlink("/proc/" + std::to_string(companion.Pid()) + "/fd/0", failure);
    EXPECT_EQ(input.string(), "/dev/null") << failure.message();
    ASSERT_TRUE(companion.Signal(SIGTERM));
    const auto status = companion.WaitExit(kEventLimit);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

}  // namespace
}  // namespace DarIdadod::Test
