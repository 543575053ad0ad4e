// The stand-in player as a user meets it. `install` says which registry
// file and key it wrote, the version it reports is one the companion accepts
// for the kind, and a failure half-way leaves nothing behind. A second
// launch hands its playlist and tab to the running player.

#include "bridges/PlayerInstall.h"
#include "bridges/VersionText.h"
#include "support/ChildProcess.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace DarIdadod::Test {
namespace {

namespace fs = std::filesystem;
using AppController::PlayerFamily;

// For each kind, runs install in a fresh home and checks the printed lines and the registry entry
// it wrote. It also checks that the version it reports is at least what the companion requires for
// that player family.
TEST(PlayerInstallTest, SaysWhatItWroteAndReportsAVersionTheCompanionAccepts)
{
    const struct {
        const char* kind;
        const char* program;
        const char* key;
        PlayerFamily family;
    } kinds[] = {
        {"video64", "kivplayerplus", "SOFTWARE\\QUARVEX\\KIVPLAYERPLUS", PlayerFamily::Video},
        {"video32", "kivplayerplus32", "SOFTWARE\\QUARVEX\\KIVPLAYERPLUS(x86)", PlayerFamily::Video},
        {"video1", "kivplayer", "SOFTWARE\\QUARVEX\\KIVPLAYER", PlayerFamily::Video},
        {"audio", "kivaudio", "SOFTWARE\\QUARVEX\\KIVAUDIO", PlayerFamily::Audio},
    };
    for (const auto& c : kinds) {
        // A new home per kind keeps one install's files from satisfying the checks for the next
        // kind.
        TempHome home;
        const ProgramRun run = RunProgram(home, BinaryPath("daridadod2-player") + " install --kind " + c.kind);
        ASSERT_EQ(run.status, 0) << c.kind << ": " << run.err;
        const std::string program = home.File(".local/share/daridadod2-player/") + c.kind + "/" + c.program;
        const std::string hive = home.File("etc-xdg/QUARVEX/registry.ini");
        // The expected version text is read back from the installed program, so the printed
        // version must match it exactly.
        const std::string version = AppController::GetFileVersionText(program);
        EXPECT_EQ(run.out, "installed " + std::string(c.kind) + " as " + program + " (file version " + version + ")\n"
                               + "registry: " + hive + " [" + c.key + "] ProgramPath, ProgramFolder\n")
            << c.kind;
        EXPECT_NE(ReadTextFile(hive).find("ProgramPath=" + program), std::string::npos) << c.kind;

        std::string normalized;
        // NormalizeVersion must accept the text. A CompareVersions result of 0 or more means the
        // installed version is equal to or newer than the required one.
        ASSERT_TRUE(AppController::NormalizeVersion(version, normalized)) << c.kind << ": " << version;
        EXPECT_GE(AppController::CompareVersions(normalized, AppController::GetRequiredVersion(c.family)), 0)
            << c.kind << " reports " << normalized << ", below what the phone requires";
    }
}

TEST(PlayerInstallTest, AFailureHalfWayRemovesWhatItMade)
{
    TempHome home;
    // The machine hive cannot be written: a file stands where its folder should be.
    WriteTextFile(home.File("etc-xdg/QUARVEX"), "not a folder");
    const ProgramRun run = RunProgram(home, BinaryPath("daridadod2-player") + " install --kind audio");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("cannot write the machine-wide registry hive " + home.File("etc-xdg/QUARVEX/registry.ini")),
              std::string::npos)
        << run.err;
    // The whole daridadod2-player folder must be gone, while .local/share, which already existed,
    // stays.
    EXPECT_FALSE(fs::exists(home.File(".local/share/daridadod2-player")))
        << "the program link, its version file and the folders made for them are gone";
    EXPECT_TRUE(fs::exists(home.File(".local/share"))) << "a folder that was there stays";
}

TEST(StandInLaunchTest, ASecondLaunchHandsItsPlaylistAndTabToTheRunningPlayer)
{
    TempHome home;
    ChildProcess running;
    // The first player must print its ready line before the second launch, so that there is a
    // running player to hand over to.
    ASSERT_TRUE(running.Start({BinaryPath("daridadod2-player"), "--kind", "audio"}));
    ASSERT_TRUE(running.WaitForLineStartingWith("daridadod2-player ready: kind audio", kEventLimit));

    // Two entries, so the hand-over line below must say items 2.
    WriteTextFile(home.File("music/trip.pls"), "[playlist]\nFile1=/music/a.mp3\nFile2=/music/b.mp3\nNumberOfEntries=2\n");
    // From another folder, with a path relative to it, as from a file manager.
    const ProgramRun second = RunProgram(home, "env -C " + home.File("music") + " " + BinaryPath("daridadod2-player")
                                                   + " --kind audio /opentab 'Road trip' trip.pls");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(second.out.starts_with("handed over to the running player KivAudio1.x@")) << second.out;
    // No ready line in the second run's output means it handed over instead of starting a player
    // of its own.
    EXPECT_EQ(second.out.find("ready"), std::string::npos) << "no second player started:\n" << second.out;

    EXPECT_TRUE(running.WaitForLineStartingWith("handed over: items 2, tab Road trip", kEventLimit));
    // The running player reports the first item by its playlist path, marked not found.
    EXPECT_EQ(running.WaitForLineStartingWith("item ", kEventLimit), "item /music/a.mp3 (not found)");

    // The player is ended by signal, and its exit is awaited within the event limit.
    ASSERT_TRUE(running.Signal(SIGTERM));
    EXPECT_TRUE(running.WaitExit(kEventLimit));
}

}  // namespace
}  // namespace DarIdadod::Test
