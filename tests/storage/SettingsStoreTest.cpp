/*
 * Checks the settings store in a temporary home: the data folder and its file paths, the exact ini
 * text, when a version check falls due, how a stored main window position parses, and the
 * exact-letter promotion and unsupported-platform marks. Table cases report their label or stored
 * text on failure.
 */
#include "storage/SettingsStore.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace DarIdadod::Shell {
namespace {

using Test::ReadTextFile;
using Test::TempHome;

TEST(SettingsStoreTest, FilesLiveInTheDataFolder)
{
    TempHome home;
    ::setenv("XDG_CONFIG_HOME", (home.File("config") + "/").c_str(), 1);
    const std::string folder = home.File("config/QUARVEX/DarIdadod2");
    EXPECT_EQ(GetDataFolderPath(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(GetIniPath(), folder + "/daridadod.ini");
    EXPECT_EQ(GetDatabasePath(), folder + "/daridadod.sqlite");

    EXPECT_EQ(ReadIniValue(kIniLastLangCode), "");
    ASSERT_TRUE(WriteIniValue(kIniLastLangCode, "ko"));
    EXPECT_EQ(ReadIniValue(kIniLastLangCode), "ko");
    EXPECT_EQ(ReadTextFile(GetIniPath()), "[InitSetting]\nLastLangCode=ko\n");
}

TEST(SettingsStoreTest, VersionCheckIsDueAfterMoreThanADay)
{
    constexpr std::int64_t kChecked = 1700000000;
    struct Case {
        const char* label;
        const char* checked;       // nullptr: never checked
        const char* notSupported;  // nullptr: not marked
        std::int64_t now;
        bool due;
    };
    // Due means more than 86400 seconds after the stored value. Stored text is read as a leading
    // integer, so 'soon' counts as 0 and '  1700000000x' as the full number. An exact 'Y'
    // unsupported mark stops the check even when none was ever made.
    const Case cases[] = {
        {"never checked", nullptr, nullptr, kChecked, true},
        {"exactly a day", "1700000000", nullptr, kChecked + 86400, false},
        {"a day and a second", "1700000000", nullptr, kChecked + 86401, true},
        {"not a number counts as 0", "soon", nullptr, kChecked, true},
        {"leading blanks and trailing text", "  1700000000x", nullptr, kChecked + 10, false},
        {"platform marked unsupported", nullptr, "Y", kChecked, false},
        {"lower-case y is not the mark", "1700000000", "y", kChecked + 86401, true},
    };
    for (const Case& c : cases) {
        TempHome home;
        if (c.checked) {
            ASSERT_TRUE(WriteIniValue(kIniForceUpdateCheckDate, c.checked));
        }
        if (c.notSupported) {
            ASSERT_TRUE(WriteIniValue(kIniNotSupportOS, c.notSupported));
        }
        EXPECT_EQ(IsVersionCheckDue(c.now), c.due) << c.label;
    }

    TempHome home;
    ASSERT_TRUE(WriteVersionCheckDate(kChecked));
    EXPECT_EQ(ReadIniValue(kIniForceUpdateCheckDate), "1700000000");
    EXPECT_FALSE(IsVersionCheckDue(kChecked + 1));
}

TEST(SettingsStoreTest, MainWindowPositionNeedsTwoNumbers)
{
    struct Case {
        const char* stored;
        std::optional<WindowPos> expected;
    };
    // Two integers are needed, with a comma after the first, so '100,' fails. Blanks and extra
    // commas are skipped, a non-number second field reads as 0, a third number is ignored, and
    // values beyond int are clamped to its limits.
    const Case cases[] = {
        {"", std::nullopt},
        {"100", std::nullopt},
        {"100,", std::nullopt},
        {"100, -20", WindowPos{100, -20}},
        {",,5,,7", WindowPos{5, 7}},
        {" 12px, y", WindowPos{12, 0}},
        {"1,2,3", WindowPos{1, 2}},
        {"99999999999, -99999999999", WindowPos{2147483647, -2147483647 - 1}},
    };
    TempHome home;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteIniValue(kIniLastMainDlgPos, c.stored));
        EXPECT_EQ(ReadMainWindowPos(), c.expected) << "\"" << c.stored << "\"";
    }
    ASSERT_TRUE(WriteMainWindowPos(-5, 30));
    EXPECT_EQ(ReadIniValue(kIniLastMainDlgPos), "-5, 30");
    EXPECT_EQ(ReadMainWindowPos(), (WindowPos{-5, 30}));
}

TEST(SettingsStoreTest, PromotionAndUnsupportedMarksCompareExactly)
{
    // Promotion stays on unless the value is exactly 'N', and the platform counts as unsupported
    // only for exactly 'Y'. Lower-case letters written by hand change neither.
    TempHome home;
    EXPECT_TRUE(IsPromotionEnabled());
    ASSERT_TRUE(WriteIniValue(kIniShowMobilePromotion, "n"));
    EXPECT_TRUE(IsPromotionEnabled());
    ASSERT_TRUE(MarkPromotionShown());
    EXPECT_EQ(ReadIniValue(kIniShowMobilePromotion), "N");
    EXPECT_FALSE(IsPromotionEnabled());

    EXPECT_FALSE(IsPlatformMarkedUnsupported());
    ASSERT_TRUE(WriteIniValue(kIniNotSupportOS, "y"));
    EXPECT_FALSE(IsPlatformMarkedUnsupported());
    ASSERT_TRUE(MarkPlatformUnsupported());
    EXPECT_TRUE(IsPlatformMarkedUnsupported());
}

}  // namespace
}  // namespace DarIdadod::Shell
