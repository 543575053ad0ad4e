#include "platform/Registry.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace DarIdadod::Platform {
namespace {

using Test::ReadTextFile;
using Test::TempHome;
using Test::WriteTextFile;

constexpr const char* kProductKey = "SOFTWARE\\QUARVEX\\DarIdadod2\\";

TEST(RegistryTest, HivesLiveInTheXdgConfigurationFolders)
{
    TempHome home;
    EXPECT_EQ(Registry::HiveFilePath(Hive::CurrentUser), home.File(".config/QUARVEX/registry.ini"));
    EXPECT_EQ(Registry::HiveFilePath(Hive::LocalMachine), home.File("etc-xdg/QUARVEX/registry.ini"));

    ::setenv("XDG_CONFIG_DIRS", ("relative/ignored:" + home.File("first") + ":" + home.File("second")).c_str(), 1);
    EXPECT_EQ(Registry::HiveFilePath(Hive::LocalMachine), home.File("first/QUARVEX/registry.ini"));
    ::unsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(Registry::HiveFilePath(Hive::LocalMachine), "/etc/xdg/QUARVEX/registry.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::HiveFilePath(Hive::CurrentUser), home.File(".config/QUARVEX/registry.ini"));
}

TEST(RegistryTest, MissingHiveKeyOrValueReadsAsMissing)
{
    TempHome home;
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId"), std::nullopt);
    WriteTextFile(Registry::HiveFilePath(Hive::CurrentUser), "[SOFTWARE\\QUARVEX]\nOther=1\n");
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId"), std::nullopt);
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "SOFTWARE\\Elsewhere", "Other"), std::nullopt);
}

TEST(RegistryTest, KeyExistsWithOrWithoutValues)
{
    TempHome home;
    EXPECT_FALSE(Registry::KeyExists(Hive::LocalMachine, "SOFTWARE\\QUARVEX\\KIVAUDIO\\"));
    WriteTextFile(Registry::HiveFilePath(Hive::LocalMachine), "[software\\quarvex\\kivaudio]\n; no values\n");
    EXPECT_TRUE(Registry::KeyExists(Hive::LocalMachine, "SOFTWARE\\QUARVEX\\KIVAUDIO\\"));
    EXPECT_FALSE(Registry::KeyExists(Hive::LocalMachine, "SOFTWARE\\QUARVEX"));
    EXPECT_FALSE(Registry::KeyExists(Hive::CurrentUser, "SOFTWARE\\QUARVEX\\KIVAUDIO"));
}

TEST(RegistryTest, WritesKeepEveryOtherKeyAndValue)
{
    TempHome home;
    const std::string hive = Registry::HiveFilePath(Hive::CurrentUser);
    const std::string installed =
        "; written by hand\n"
        "[SOFTWARE\\QUARVEX\\KIVPLAYERPLUS]\n"
        "ProgramPath=/opt/kivplayer/kivplayer\n"
        "ProgramFolder=/opt/kivplayer\n"
        "?? not a value\n";
    WriteTextFile(hive, installed);

    ASSERT_TRUE(Registry::WriteString(Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId", "0123"));
    ASSERT_TRUE(Registry::WriteString(Hive::CurrentUser, "software\\quarvex\\darIdadod2\\option", "sSettingLanguage", "Korean"));
    ASSERT_TRUE(Registry::WriteString(Hive::CurrentUser, "SOFTWARE\\QUARVEX\\", "appuniqid", "4567"));

    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "SOFTWARE\\QUARVEX\\KIVPLAYERPLUS", "ProgramPath"),
              "/opt/kivplayer/kivplayer");
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "Software\\Quarvex", "AppUniqId"), "4567");
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "SOFTWARE\\QUARVEX\\DarIdadod2\\OPTION\\", "sSettingLanguage"),
              "Korean");
    EXPECT_TRUE(ReadTextFile(hive).starts_with(installed)) << ReadTextFile(hive);

    ASSERT_TRUE(Registry::DeleteValue(Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId"));
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId"), std::nullopt);
    EXPECT_TRUE(Registry::DeleteValue(Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId"));
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, "SOFTWARE\\QUARVEX\\KIVPLAYERPLUS", "ProgramFolder"), "/opt/kivplayer");
}

TEST(RegistryTest, TheHivesAreSeparate)
{
    TempHome home;
    ASSERT_TRUE(Registry::WriteString(Hive::LocalMachine, kProductKey, "packagename", "Edition One"));
    EXPECT_EQ(Registry::ReadString(Hive::LocalMachine, kProductKey, "packagename"), "Edition One");
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, kProductKey, "packagename"), std::nullopt);
}

TEST(RegistryTest, AHiveThatCannotBeWrittenReportsFailure)
{
    TempHome home;
    // The hive's folder is taken by a plain file.
    WriteTextFile(home.File(".config/QUARVEX"), "not a folder");
    EXPECT_FALSE(Registry::WriteString(Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId", "1"));
    EXPECT_EQ(ReadTextFile(home.File(".config/QUARVEX")), "not a folder");
}

TEST(RegistryTest, ShellFoldersAreAnsweredFromTheXdgFolders)
{
    TempHome home;
    WriteTextFile(home.File(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    const std::string key(Registry::kShellFoldersKey);
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, key, "AppData"), home.File(".config"));
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, key + "\\", "personal"), home.File("Dokumente"));
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, key, "My Video"), home.File("Videos"));
    EXPECT_EQ(Registry::ReadString(Hive::CurrentUser, key, "Common AppData"), std::nullopt);
    EXPECT_EQ(Registry::ReadString(Hive::LocalMachine, key, "Personal"), std::nullopt);
}

}  // namespace
}  // namespace DarIdadod::Platform
