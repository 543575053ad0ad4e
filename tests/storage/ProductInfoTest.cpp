/*
 * Tests the product information helpers. These cover turning file version text into four dotted
 * numbers, the launcher's data folder and its fallback to the executable's folder, and the package
 * name read from the machine hive. They also cover the platform description and the autostart
 * entry. Each test that touches files or the registry starts from an empty temporary home.
 */
#include "storage/ProductInfo.h"

#include "platform/AutoStart.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "storage/AutoStartSetting.h"
#include "storage/SettingsStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace DarIdadod::Shell {
namespace {

using Test::ReadTextFile;
using Test::TempHome;
using Test::WriteTextFile;

TEST(ProductInfoTest, FileVersionTextsBecomeFourDottedNumbers)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"2, 2, 0, 0", "2.2.0.0"},
        {"2.2.0.0", "2.2.0.0"},
        {" 3 ,1. 4 ,1 ", "3.1.4.1"},
        {"2.2", "2.2.0.0"},
        {"65535.0.0.1", "65535.0.0.1"},
        {"65536.0.0.0", ""},
        {"1.2.3.4.5", ""},
        {"1..2", ""},
        {"1.2.", ""},
        {"-1.0", ""},
        {"v2.2", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeFileVersion(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(ProductInfoTest, LauncherFolderIsUnderTheUsersApplicationData)
{
    TempHome home;
    const std::string folder = GetLauncherDataFolder();
    // The folder is created if needed and returned with a trailing slash, which GetDataFolderPath
    // lacks.
    EXPECT_EQ(folder, home.File(".config/QUARVEX/DarIdadod2/"));
    EXPECT_EQ(folder, GetDataFolderPath() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(ProductInfoTest, LauncherFolderFallsBackToTheExecutablesFolder)
{
    TempHome home;
    // A stored shell folder comes first; here one that cannot hold our folder.
    WriteTextFile(home.File("plain-file"), "x");
    // A plain file cannot hold a folder, so creating the launcher folder under this stored
    // location fails and the executable's folder is used instead.
    ASSERT_TRUE(Platform::Registry::WriteString(Platform::Hive::CurrentUser, Platform::Registry::kShellFoldersKey,
                                                "Common AppData", home.File("plain-file")));
    const std::string executableFolder = std::filesystem::path(Platform::SystemInfo::ExecutablePath()).parent_path();
    EXPECT_EQ(GetLauncherDataFolder(), executableFolder + "/");
}

TEST(ProductInfoTest, PackageNameComesFromTheMachineHive)
{
    {
        TempHome home;
        // With nothing stored the name is empty text.
        EXPECT_EQ(GetPackageName(), "");
    }
    TempHome home;
    ASSERT_TRUE(Platform::Registry::WriteString(Platform::Hive::LocalMachine, "SOFTWARE\\QUARVEX\\DarIdadod2", "packagename",
                                                "Home Edition"));
    EXPECT_EQ(GetPackageName(), "Home Edition");
}

TEST(ProductInfoTest, PlatformDescriptionIsThisSystems)
{
    EXPECT_EQ(GetPlatformDescription(), Platform::SystemInfo::DescribePlatform());
    // On this platform the service pack is always reported as "0".
    EXPECT_EQ(GetPlatformDescription().servicePack, "0");
}

TEST(ProductInfoTest, AutoStartStartsThisExecutableInTheTray)
{
    TempHome home;
    EXPECT_FALSE(IsAutoStartEnabled());
    ASSERT_TRUE(SetAutoStart(true));
    EXPECT_TRUE(IsAutoStartEnabled());
    // The entry must contain an Exec line with the quoted executable path followed by /tray.
    EXPECT_NE(ReadTextFile(Platform::AutoStart::EntryPath())
                  .find("\nExec=\"" + Platform::SystemInfo::ExecutablePath() + "\" /tray\n"),
              std::string::npos);
    ASSERT_TRUE(SetAutoStart(false));
    EXPECT_FALSE(IsAutoStartEnabled());
    // Turning autostart off when no entry exists still returns true.
    EXPECT_TRUE(SetAutoStart(false)) << "off without an entry is success";
}

}  // namespace
}  // namespace DarIdadod::Shell
