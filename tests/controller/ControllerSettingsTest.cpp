/*
 * Checks how the controller keeps its settings. Each test starts it on a fresh database in a
 * temporary home, calls a setter, then reads the newest row straight from the SQLite file. That
 * row is compared with what the controller itself reports. Refused values must leave both the row
 * and the in-memory settings unchanged, and an accepted change updates the single row instead of
 * adding one. A table test also fixes how round-trip samples combine with the stored value.
 */
#include "controller/DarIdadodController.h"

#include "platform/Socket.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace DarIdadod::Controller {
namespace {

using Test::TempHome;

TEST(RoundTripTimeTest, PongSamplesAreAveragedWithTheStoredValue)
{
    struct Case {
        int stored;
        int sample;
        int expected;
    };
    // Worked from the table: a stored 0 or -3 is replaced by the sample, 40 then 60 gives 50, and
    // 50 then 51 gives 50, so the halving drops the fraction.
    const Case cases[] = {{0, 40, 40}, {40, 60, 50}, {-3, 25, 25}, {10, -30, -20}, {50, 51, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(UpdateRoundTripTime(c.stored, c.sample), c.expected) << c.stored << " then " << c.sample;
}

// The newest settings row as the database file holds it.
struct StoredSettings {
    // The -1 markers stay when the file cannot be opened or holds no row, so a failed read shows
    // as -1 rather than as a saved 0.
    int useFixedAuthCode = -1;
    std::string fixedAuthCode;
    std::string folderDocument;
    int udpPort = -1;
    // Count of every row in T_SettingData, not only the newest one, so tests can check that a
    // change adds no rows.
    int rows = 0;
};

StoredSettings ReadStoredSettings(const std::string& path)
{
    StoredSettings stored;
    sqlite3* database = nullptr;
    // A read-only open cannot create the file or alter what the controller wrote.
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return stored;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database,
                       "SELECT F_UseFixedAuthCode, F_FixedAuthCode, F_DefaultFolderOptionJson, F_UDPPort, "
                       "(SELECT count(*) FROM T_SettingData) FROM T_SettingData ORDER BY F_UpdateTime32 DESC LIMIT 1",
                       -1, &statement, nullptr);
    // A failed prepare leaves statement null, so the step is skipped and the default markers are
    // returned.
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* value = sqlite3_column_text(statement, column);
            // NULL columns come back as empty strings.
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        stored = {sqlite3_column_int(statement, 0), text(1), text(2), sqlite3_column_int(statement, 3),
                  sqlite3_column_int(statement, 4)};
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return stored;
}

class ControllerSettingsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(controller.Start(databasePath), 0); }

    TempHome home;
    // Declared after home, so home already exists when this initializer runs, because members are
    // built in declaration order.
    std::string databasePath = home.File("daridadod.sqlite");
    CDarIdadodController controller{std::string(64, 'a')};
};

TEST_F(ControllerSettingsTest, FirstStartSavesTheDefaults)
{
    const StoredSettings stored = ReadStoredSettings(databasePath);
    EXPECT_EQ(stored.rows, 1);
    EXPECT_EQ(stored.useFixedAuthCode, 0);
    EXPECT_EQ(stored.udpPort, 9999);
    EXPECT_EQ(controller.DiscoveryPort(), 9999);
    // Only checks that Start gave the TCP listener some port.
    EXPECT_NE(controller.TcpPort(), 0);
}

TEST_F(ControllerSettingsTest, FixedCodeMustHaveFourCharacters)
{
    controller.SetFixedAuthCode(true, "123");
    controller.SetFixedAuthCode(true, "12345");
    // Both the 3- and the 5-character codes are refused, so the stored flag and the in-memory flag
    // stay off.
    EXPECT_EQ(ReadStoredSettings(databasePath).useFixedAuthCode, 0);
    EXPECT_FALSE(controller.Settings().useFixedAuthCode);

    // Leading zeros survive, because the code is stored and compared as text.
    controller.SetFixedAuthCode(true, "0042");
    const StoredSettings stored = ReadStoredSettings(databasePath);
    EXPECT_EQ(stored.useFixedAuthCode, 1);
    EXPECT_EQ(stored.fixedAuthCode, "0042");
    EXPECT_EQ(stored.rows, 1) << "a change updates the one settings row";
    EXPECT_EQ(controller.CurrentAuthCode(), "0042");
}

TEST_F(ControllerSettingsTest, DiscoveryPortOutsideTheRangeOrInUseIsRefused)
{
    SettingsRecord record = controller.Settings();
    // Each of these refused ports leaves the default 9999 in place.
    for (const unsigned port : {1023u, 49152u}) {
        record.udpPort = static_cast<std::uint16_t>(port);
        controller.ApplySettings(record);
        EXPECT_EQ(controller.DiscoveryPort(), 9999) << port;
    }

    // Holds 12345 with an exclusive bind until the test ends, so the controller finds the port in
    // use and keeps 9999.
    Platform::UniqueSocket taken(Platform::CreateUdpSocket());
    ASSERT_TRUE(Platform::BindExclusive(taken.Get(), 12345));
    controller.SetDiscoveryPort(12345);
    EXPECT_EQ(controller.DiscoveryPort(), 9999);

    controller.SetDiscoveryPort(12346);
    EXPECT_EQ(controller.DiscoveryPort(), 12346);
    // An accepted port is written to the database as well as applied.
    EXPECT_EQ(ReadStoredSettings(databasePath).udpPort, 12346);
}

TEST_F(ControllerSettingsTest, ReservedFolderMustExistUnlessTheLastFolderIsUsed)
{
    controller.SetFolderOption("kivplayer", false, home.File("no such folder"));
    // An empty path is refused as well when the last folder is not used, so the player folder
    // keeps useLastFolder on.
    controller.SetFolderOption("kivplayer", false, "");
    EXPECT_TRUE(controller.Settings().playerFolder.useLastFolder);

    controller.SetFolderOption("kivaudio", false, home.Path());
    const SettingsRecord settings = controller.Settings();
    EXPECT_FALSE(settings.audioFolder.useLastFolder);
    EXPECT_EQ(settings.audioFolder.reservedFolderPath, home.Path());
    // The folder JSON stores the flag as the string "n", not as a boolean.
    EXPECT_NE(ReadStoredSettings(databasePath).folderDocument.find("\"kivaudio\":{\"reservedFolderPath\":\"" + home.Path()
                                                                       + "\",\"useLastFolder\":\"n\"}"),
              std::string::npos);
}

}  // namespace
}  // namespace DarIdadod::Controller
