/*
 * Checks how a player's installation is found. Each case writes a placeholder program file, an
 * optional `.fileversion` file beside it, and the registry values under the kind's key. It then
 * asks the install queries, the video controller and the presence messages what they see. The
 * fixture gives each test an empty TempHome. Install may be called again for the same kind, and it
 * overwrites the earlier record.
 */
#include "BridgeTestSupport.h"

#include "bridges/KivP2Controller.h"
#include "bridges/PlayerInstall.h"
#include "bridges/PlayerKind.h"
#include "bridges/PresenceMessages.h"
#include "platform/Registry.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace DarIdadod::Test {
namespace {

using namespace AppController;

class PlayerInstallTest : public testing::Test {
protected:
    // An installation record for the kind whose program reports `version`.
    std::string Install(int kind, const std::string& version)
    {
        // Each kind gets its own folder under players, so installing a second kind leaves the
        // first one's program and version file in place.
        const std::string program = home.File("players/" + std::to_string(kind) + "/player");
        WriteTextFile(program, "not really a program");
        // The old version file is removed first, so an empty `version` really means no version
        // file, even when an earlier loop case wrote one for the same kind.
        std::filesystem::remove(program + ".fileversion");
        if (!version.empty())
            WriteTextFile(program + ".fileversion", version + "\n");
        // ProgramPath is what makes a kind count as installed (see
        // KeyWithoutProgramPathExistsButIsNotInstalled). ProgramFolder is written too, so
        // ReadPlayerInstallInfo finds both values.
        const std::string key = PlayerRegistryKey(kind);
        EXPECT_TRUE(Platform::Registry::WriteString(Platform::Hive::LocalMachine, key, "ProgramPath", program));
        EXPECT_TRUE(Platform::Registry::WriteString(Platform::Hive::LocalMachine, key, "ProgramFolder",
                                                    home.File("players")));
        return program;
    }

    // The comma expression runs EnsureEventLoop during member initialization. Members start in
    // declaration order, so this happens before `home` is built.
    const bool loopReady = (EnsureEventLoop(), true);
    TempHome home;
};

TEST_F(PlayerInstallTest, LaunchedVersionAndVersionTwoFollowTheInstalledFile)
{
    // Each case holds the version file text, the launched version expected from it (its first
    // three pieces, dotted), and whether the controller turns version 2 on. From the cases, 2.3.5
    // and 2.4.0 turn it on, while 2.3.4 and a missing file do not.
    const struct {
        const char* fileVersion;
        const char* launchedver;
        bool v2;
    } cases[] = {
        {"2, 3, 5, 5258", "2.3.5", true},
        {"2, 3, 4, 9999", "2.3.4", false},
        {"2, 4, 0, 0", "2.4.0", true},
        {"", "", false},
    };
    RecordingEventHandler handler;
    CKivP2Controller video(&handler);
    // One controller serves every case, so NotifyAppStarted must work out v2Protocol afresh each
    // time. The 2.3.4 case after 2.3.5 shows that it is cleared again, not only set.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.fileVersion);
        Install(KIVPLAYERPLUS, test.fileVersion);
        EXPECT_EQ(GetLaunchedVersion(PlayerFamily::Video), test.launchedver);
        video.NotifyAppStarted();
        EXPECT_EQ(video.v2Protocol.load(), test.v2);
    }
    // Each of the four NotifyAppStarted calls reaches the handler once.
    EXPECT_EQ(handler.started, 4);
}

TEST_F(PlayerInstallTest, KindsAreLookedForInTheirOrder)
{
    // With no registry values written, FirstInstalledKind returns 0 and the launched version is
    // empty.
    EXPECT_FALSE(IsPlayerFamilyInstalled(PlayerFamily::Video));
    EXPECT_EQ(FirstInstalledKind(PlayerFamily::Video), 0);
    EXPECT_EQ(GetLaunchedVersion(PlayerFamily::Video), "");

    // Only the 32-bit PlayerPlus kind is installed, so it is the first kind found, and its version
    // file supplies the family's launched version.
    const std::string only32 = Install(KIVPLAYERPLUS_X86, "2, 3, 6, 1");
    EXPECT_EQ(FirstInstalledKind(PlayerFamily::Video), KIVPLAYERPLUS_X86);
    EXPECT_EQ(GetLaunchedVersion(PlayerFamily::Video), "2.3.6") << "the 32-bit player's file is read";
    std::string path;
    EXPECT_TRUE(GetPlayerProgramPath(KIVPLAYERPLUS_X86, path));
    EXPECT_EQ(path, only32);

    // Adding KIVPLAYER does not displace the 32-bit kind, but adding KIVPLAYERPLUS does. The
    // family's kinds are searched in a fixed order, with PlayerPlus ahead of the 32-bit kind,
    // which is ahead of KIVPLAYER.
    Install(KIVPLAYER, "1, 9, 0, 0");
    EXPECT_EQ(FirstInstalledKind(PlayerFamily::Video), KIVPLAYERPLUS_X86);
    Install(KIVPLAYERPLUS, "2, 3, 7, 0");
    EXPECT_EQ(FirstInstalledKind(PlayerFamily::Video), KIVPLAYERPLUS);
    EXPECT_FALSE(IsPlayerFamilyInstalled(PlayerFamily::Audio));
    EXPECT_FALSE(IsPlayerInstalled(3));
}

TEST_F(PlayerInstallTest, KeyWithoutProgramPathExistsButIsNotInstalled)
{
    // Only ProgramFolder is written, so the key exists but has no ProgramPath.
    ASSERT_TRUE(Platform::Registry::WriteString(Platform::Hive::LocalMachine, PlayerRegistryKey(KIVAUDIO),
                                                "ProgramFolder", "/opt/audio"));
    std::string path = "kept";
    std::string folder;
    // The read succeeds because the key exists. A missing value leaves its output string untouched
    // rather than clearing it.
    EXPECT_TRUE(ReadPlayerInstallInfo(KIVAUDIO, path, folder));
    EXPECT_EQ(path, "kept") << "a missing value leaves the text as it was";
    EXPECT_EQ(folder, "/opt/audio");
    EXPECT_FALSE(IsPlayerInstalled(KIVAUDIO));
    // Kind 3 has no key, so the read fails.
    EXPECT_FALSE(ReadPlayerInstallInfo(3, path, folder));
}

TEST_F(PlayerInstallTest, PresenceMessagesCarryVersionsAndInstallation)
{
    // With nothing installed, the run message has an empty launchedver and state notinstalled.
    // requiredver is fixed per family: 2.1.2 for audio and 2.3.3 for video. An installed but
    // closed player reports state off, and a started one reports on.
    EXPECT_EQ(PlayerClosedMessages(PlayerFamily::Audio),
              (std::vector<std::string>{
                  "{\"cmd\":\"state\",\"param\":{\"playstate\":\"close\"},\"targetapp\":\"kivaudio\"}\n",
                  "{\"cmd\":\"run\",\"launchedver\":\"\",\"param\":{\"state\":\"notinstalled\"},"
                  "\"requiredver\":\"2.1.2\",\"targetapp\":\"kivaudio\"}\n"}));
    Install(KIVAUDIO, "2, 2, 0, 0");
    EXPECT_EQ(PlayerClosedMessages(PlayerFamily::Audio).back(),
              "{\"cmd\":\"run\",\"launchedver\":\"2.2.0\",\"param\":{\"state\":\"off\"},\"requiredver\":\"2.1.2\","
              "\"targetapp\":\"kivaudio\"}\n");
    Install(KIVPLAYERPLUS, "2, 3, 5, 5258");
    EXPECT_EQ(PlayerStartedMessage(PlayerFamily::Video),
              "{\"cmd\":\"run\",\"launchedver\":\"2.3.5\",\"param\":{\"state\":\"on\"},\"requiredver\":\"2.3.3\","
              "\"targetapp\":\"kivplayer\"}\n");
}

}  // namespace
}  // namespace DarIdadod::Test
