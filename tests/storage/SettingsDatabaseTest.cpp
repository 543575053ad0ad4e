/*
 * Tests the settings database on SQLite. OpenAtStart creates or checks the tables and reads the
 * newest settings row. SaveSettings writes a single row and keeps its id for later updates, while
 * the authorised-device and last-path tables keep one row per key. A second raw connection reads
 * the file, so only what was actually written counts. Files of the wrong shape must be refused and
 * left byte for byte as they were. The folder options document is checked for exact encoding and
 * careful decoding.
 */
#include "storage/SettingsDatabase.h"

#include "storage/FolderOptions.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

namespace DarIdadod::Controller {
namespace {

using Test::ReadTextFile;
using Test::TempHome;
using Test::WriteTextFile;

using Row = std::vector<std::optional<std::string>>;

// A connection of its own, so that the test sees what reached the file and
// not what the object under test remembers.
class SecondConnection {
public:
    explicit SecondConnection(const std::string& path)
    {
        // Opens read-write and creates the file if it is missing; a failed open is reported but
        // does not stop the test.
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &connection_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK) << path;
    }
    ~SecondConnection() { sqlite3_close(connection_); }

    // Every column is read as text, so integers come back in decimal, e.g. 9999 as "9999". SQL
    // NULL becomes nullopt, which tells it apart from empty text.
    std::vector<Row> Rows(const std::string& sql)
    {
        std::vector<Row> rows;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        // If preparing failed the statement is null, the loop is skipped and finalizing null is a
        // no-op.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row.push_back(text ? std::optional<std::string>(text) : std::nullopt);
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // sqlite3_exec may run several statements separated by semicolons; the error text is attached
    // when any fails.
    void Execute(const std::string& sql)
    {
        EXPECT_EQ(sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(connection_);
    }

private:
    sqlite3* connection_ = nullptr;
};

class SettingsDatabaseTest : public ::testing::Test {
protected:
    // The database path below lies inside this folder.
    SettingsDatabaseTest() { std::filesystem::create_directories(home_.File("data")); }

    // The controller's start up to the settings read; expects success.
    void Start(bool expectRowMissing)
    {
        // Starts as the opposite of what is expected, so the check proves OpenAtStart wrote the
        // flag rather than leaving it.
        bool rowMissing = !expectRowMissing;
        // 0 means every start stage passed; a failure returns the stage number, e.g.
        // kStartStageOpenDatabase in the refusal test.
        ASSERT_EQ(database_.OpenAtStart(path_, settings_, rowMissing), 0) << database_.OpenError();
        EXPECT_EQ(rowMissing, expectRowMissing);
    }

    TempHome home_;
    // Declared after home_, so home_ already exists when this path is built from it.
    std::string path_ = home_.File("data/daridadod.sqlite");
    SettingsDatabase database_;
    SettingsRecord settings_;
};

// Default folder options encoded: both entries use the last folder, members sorted by name, with a
// trailing newline.
const std::string kDefaultDocument = "{\"kivaudio\":{\"useLastFolder\":\"y\"},\"kivplayer\":{\"useLastFolder\":\"y\"}}\n";

TEST_F(SettingsDatabaseTest, FirstRunMakesTheTablesOneVersionRowAndTheDefaultRow)
{
    Start(true);
    EXPECT_EQ(settings_, SettingsRecord());

    SecondConnection file(path_);
    // The escaped underscore makes LIKE match only names that start with "T_", so SQLite's own
    // tables do not count.
    EXPECT_EQ(file.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'T\\_%' ESCAPE '\\' ORDER BY name"),
              (std::vector<Row>{{"T_AuthDeviceList"}, {"T_DatabaseVer"}, {"T_PathLog"}, {"T_SettingData"}}));
    EXPECT_EQ(file.Rows("SELECT F_Ver, F_Desc FROM T_DatabaseVer"), (std::vector<Row>{{"0.1", "DB Started!"}}));
    EXPECT_TRUE(file.Rows("SELECT * FROM T_SettingData").empty()) << "the row waits until the hosts run";
    // The database is created with UTF-16le text encoding.
    EXPECT_EQ(file.Rows("PRAGMA encoding"), (std::vector<Row>{{"UTF-16le"}}));

    // What the controller does once its hosts have started.
    settings_.playerFolder.reservedFolderPath = home_.File("Videos");
    settings_.audioFolder.reservedFolderPath = home_.File("Music");
    // The save time must fall between these two readings and be stored as integer seconds, not
    // text.
    const auto before = std::time(nullptr);
    ASSERT_TRUE(database_.SaveSettings(settings_));
    const auto after = std::time(nullptr);
    EXPECT_GT(settings_.id, 0);

    const std::string document = "{\"kivaudio\":{\"reservedFolderPath\":\"" + home_.File("Music")
        + "\",\"useLastFolder\":\"y\"},\"kivplayer\":{\"reservedFolderPath\":\"" + home_.File("Videos")
        + "\",\"useLastFolder\":\"y\"}}\n";
    // Defaults as stored: new-device-only is 1, the fixed code is off and NULL, the port is 9999
    // and the extra data is NULL.
    EXPECT_EQ(file.Rows("SELECT F_ID, F_AuthOnlyNewDevice, F_UseFixedAuthCode, F_FixedAuthCode, "
                        "F_DefaultFolderOptionJson, F_UDPPort, F_ExtraData FROM T_SettingData"),
              (std::vector<Row>{{std::to_string(settings_.id), "1", "0", std::nullopt, document, "9999", std::nullopt}}));
    const std::vector<Row> time = file.Rows("SELECT F_UpdateTime32, typeof(F_UpdateTime32) FROM T_SettingData");
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(time[0][1], "integer");
    EXPECT_GE(std::stoll(time[0][0].value_or("0")), before);
    EXPECT_LE(std::stoll(time[0][0].value_or("0")), after);
}

TEST_F(SettingsDatabaseTest, SecondRunAddsNoVersionRowAndReadsWhatWasSaved)
{
    Start(true);
    // Every field is changed, including a path with non-ASCII bytes and quotes, so the round trip
    // through a fresh object covers escaping.
    settings_.authOnlyNewDevice = false;
    settings_.useFixedAuthCode = true;
    settings_.fixedAuthCode = "4321";
    settings_.playerFolder = {false, "/srv/Vid\xC3\xA9os \"new\""};
    settings_.udpPort = 12000;
    ASSERT_TRUE(database_.SaveSettings(settings_));
    const SettingsRecord saved = settings_;
    database_.Close();

    SettingsDatabase again;
    SettingsRecord read;
    read.udpPort = 1;  // reset to the defaults by the opening
    bool rowMissing = true;
    ASSERT_EQ(again.OpenAtStart(path_, read, rowMissing), 0);
    EXPECT_FALSE(rowMissing);
    EXPECT_EQ(read, saved);

    SecondConnection file(path_);
    // A single version row shows that opening an existing file adds none.
    EXPECT_EQ(file.Rows("SELECT count(*) FROM T_DatabaseVer"), (std::vector<Row>{{"1"}}));
}

TEST_F(SettingsDatabaseTest, ReadingTakesTheNewestRowAndKeepsFieldsThatAreNull)
{
    Start(true);
    SecondConnection file(path_);
    struct Case {
        const char* label;
        const char* values;  // F_AuthOnlyNewDevice, F_UseFixedAuthCode, F_FixedAuthCode, document, F_UDPPort
        SettingsRecord expected;
    };
    // Builds a record with non-default prior values, so a NULL column can be seen to keep them.
    auto record = [](auto change) {
        SettingsRecord r;
        r.fixedAuthCode = "prior";
        r.audioFolder.reservedFolderPath = "/prior";
        change(r);
        return r;
    };
    // A NULL text or port keeps the prior value. A flag is true only for 1, so 2 gives false. A
    // port is taken only from 1024 to 49151 inclusive: 80 is ignored and 49151 accepted.
    const Case cases[] = {
        {"NULL text and port keep the prior values", "0, 1, NULL, NULL, NULL",
         record([](SettingsRecord& r) { r.authOnlyNewDevice = false; r.useFixedAuthCode = true; })},
        {"flags are true only for 1", "2, 2, '1234', NULL, 20000",
         record([](SettingsRecord& r) { r.authOnlyNewDevice = false; r.fixedAuthCode = "1234"; r.udpPort = 20000; })},
        {"a port outside 1024-49151 is not taken", "1, 0, NULL, NULL, 80", record([](SettingsRecord&) {})},
        {"upper-case Y is not y, a missing member keeps its option",
         "1, 0, NULL, '{\"kivplayer\":{\"useLastFolder\":\"Y\",\"reservedFolderPath\":\"/v\"}}', 49151",
         record([](SettingsRecord& r) { r.playerFolder = {false, "/v"}; r.udpPort = 49151; })},
    };
    // Each inserted row gets a later time and a higher id than those before, so it is the newest
    // row the read should return.
    int time = 1000;
    for (const Case& c : cases) {
        file.Execute(std::string("INSERT INTO T_SettingData (F_AuthOnlyNewDevice, F_UseFixedAuthCode, F_FixedAuthCode, "
                                 "F_DefaultFolderOptionJson, F_UDPPort, F_UpdateTime32) VALUES (")
                     + c.values + ", " + std::to_string(time++) + ")");
        SettingsRecord read = record([](SettingsRecord&) {});
        bool noRow = true;
        ASSERT_TRUE(database_.ReadSettings(read, noRow)) << c.label;
        EXPECT_FALSE(noRow);
        SettingsRecord expected = c.expected;
        // The expected id is that of the row just inserted, the largest F_ID.
        expected.id = std::stoi(file.Rows("SELECT max(F_ID) FROM T_SettingData")[0][0].value_or("0"));
        EXPECT_EQ(read, expected) << c.label;
    }
}

TEST_F(SettingsDatabaseTest, SavesUpdateTheSameRowEvenAfterAnAuthorisation)
{
    Start(true);
    ASSERT_TRUE(database_.SaveSettings(settings_));
    const int id = settings_.id;
    // Authorising devices writes to another table; the loop checks that later saves still update
    // the same settings row.
    for (const char* phone : {"phone-a", "phone-b", "phone-c"})
        ASSERT_TRUE(database_.AddAuthorizedDevice(phone, "Phone", false));

    SecondConnection file(path_);
    const char* codes[] = {"1111", "2222"};
    for (const char* code : codes) {
        settings_.useFixedAuthCode = true;
        settings_.fixedAuthCode = code;
        ASSERT_TRUE(database_.SaveSettings(settings_));
        EXPECT_EQ(settings_.id, id);
        // One row with the same id shows an update in place, not a new row per save.
        EXPECT_EQ(file.Rows("SELECT F_ID, F_UseFixedAuthCode, F_FixedAuthCode FROM T_SettingData"),
                  (std::vector<Row>{{std::to_string(id), "1", code}}))
            << "the change to " << code << " must reach the file";
    }
}

TEST_F(SettingsDatabaseTest, SaveFindsANewRowWhenItsOwnHasGoneAndMarksFailedSteps)
{
    Start(true);
    ASSERT_TRUE(database_.SaveSettings(settings_));
    SecondConnection file(path_);
    // Deleting the row behind the object's back makes the next save insert a new row.
    file.Execute("DELETE FROM T_SettingData");
    settings_.udpPort = 30000;
    ASSERT_TRUE(database_.SaveSettings(settings_));
    EXPECT_EQ(file.Rows("SELECT F_ID, F_UDPPort FROM T_SettingData"),
              (std::vector<Row>{{std::to_string(settings_.id), "30000"}}));

    // Another connection holds the file: the step fails and the next save inserts.
    file.Execute("BEGIN EXCLUSIVE");
    EXPECT_FALSE(database_.SaveSettings(settings_));
    EXPECT_EQ(settings_.id, -1);
    file.Execute("COMMIT");
    ASSERT_TRUE(database_.SaveSettings(settings_));
    EXPECT_GT(settings_.id, 0);
    EXPECT_EQ(file.Rows("SELECT count(*) FROM T_SettingData"), (std::vector<Row>{{"2"}}));
}

TEST_F(SettingsDatabaseTest, AuthorisingAgainKeepsOneRowPerPhone)
{
    Start(true);
    EXPECT_FALSE(database_.IsAuthorizedDevice("phone-a"));
    ASSERT_TRUE(database_.AddAuthorizedDevice("phone-a", "Old name", false));
    ASSERT_TRUE(database_.AddAuthorizedDevice("phone-b", "B", false));
    // Authorising a phone again replaces its name and relay flag instead of adding a row.
    ASSERT_TRUE(database_.AddAuthorizedDevice("phone-a", "New name", true));
    EXPECT_TRUE(database_.IsAuthorizedDevice("phone-a"));
    EXPECT_FALSE(database_.IsAuthorizedDevice("phone-c"));

    // An empty phone id or name is refused, and an empty id is never reported as authorised.
    EXPECT_FALSE(database_.AddAuthorizedDevice("", "name", false));
    EXPECT_FALSE(database_.AddAuthorizedDevice("phone-d", "", false));
    EXPECT_FALSE(database_.IsAuthorizedDevice(""));

    SecondConnection file(path_);
    EXPECT_EQ(file.Rows("SELECT F_UDID, F_Name, F_IsRelayType, typeof(F_UpdateTime32), F_ExtraData "
                        "FROM T_AuthDeviceList ORDER BY F_UDID"),
              (std::vector<Row>{{"phone-a", "New name", "1", "integer", std::nullopt},
                                {"phone-b", "B", "0", "integer", std::nullopt}}));
}

TEST_F(SettingsDatabaseTest, TheLastPathIsOneRowPerPhoneAndPlayer)
{
    Start(true);
    std::string root = "kept";
    std::string rpath = "kept";
    bool noRow = false;
    // With no saved path the read returns false and sets noRow.
    EXPECT_FALSE(database_.ReadLastPath("phone-a", "kivplayer", root, rpath, noRow));
    EXPECT_TRUE(noRow);

    ASSERT_TRUE(database_.SaveLastPath("$(video)", "Series", "phone-a", "kivplayer"));
    // The second save for the same phone and player replaces the first in place, so F_ID order
    // still lists that row first.
    ASSERT_TRUE(database_.SaveLastPath("$(drive)", "/media/usb/Films", "phone-a", "kivplayer"));
    ASSERT_TRUE(database_.SaveLastPath("$(music)", "Albums", "phone-a", "kivaudio"));
    ASSERT_TRUE(database_.SaveLastPath("$(video)", "Other", "phone-b", "kivplayer"));

    SecondConnection file(path_);
    EXPECT_EQ(file.Rows("SELECT F_UDID, F_AppName, F_LastPathRoot, F_LastPathRPath FROM T_PathLog ORDER BY F_ID"),
              (std::vector<Row>{{"phone-a", "kivplayer", "$(drive)", "/media/usb/Films"},
                                {"phone-a", "kivaudio", "$(music)", "Albums"},
                                {"phone-b", "kivplayer", "$(video)", "Other"}}));

    ASSERT_TRUE(database_.ReadLastPath("phone-a", "kivplayer", root, rpath, noRow));
    EXPECT_FALSE(noRow);
    EXPECT_EQ(root, "$(drive)");
    EXPECT_EQ(rpath, "/media/usb/Films");

    // Any empty argument is refused and writes nothing, so the count stays at 3.
    EXPECT_FALSE(database_.SaveLastPath("", "x", "phone-a", "kivplayer"));
    EXPECT_FALSE(database_.SaveLastPath("$(video)", "", "phone-a", "kivplayer"));
    EXPECT_FALSE(database_.SaveLastPath("$(video)", "x", "", "kivplayer"));
    EXPECT_FALSE(database_.SaveLastPath("$(video)", "x", "phone-a", ""));
    EXPECT_FALSE(database_.ReadLastPath("", "kivplayer", root, rpath, noRow));
    EXPECT_EQ(file.Rows("SELECT count(*) FROM T_PathLog"), (std::vector<Row>{{"3"}}));
}

TEST_F(SettingsDatabaseTest, QueryIntegerBindsTextsAndReportsNoRow)
{
    Start(true);
    ASSERT_TRUE(database_.AddAuthorizedDevice("phone-a", "A", true));
    int value = -5;
    bool noRow = true;
    // Each text is bound to a ? in order, and the first column of the first row is returned.
    ASSERT_TRUE(database_.QueryInteger("SELECT F_IsRelayType FROM T_AuthDeviceList WHERE F_UDID = ?", {"phone-a"}, value, noRow));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(noRow);
    // No row gives false with noRow set; a bad statement gives false with noRow cleared, so
    // callers can tell the two apart.
    EXPECT_FALSE(database_.QueryInteger("SELECT F_ID FROM T_AuthDeviceList WHERE F_UDID = ?", {"phone-z"}, value, noRow));
    EXPECT_TRUE(noRow);
    EXPECT_FALSE(database_.QueryInteger("SELECT nonsense FROM nowhere", {}, value, noRow));
    EXPECT_FALSE(noRow);
}

TEST_F(SettingsDatabaseTest, AFileThatIsNotOursIsRefusedAndLeftAsItWas)
{
    struct Case {
        const char* label;
        std::string sql;  // builds a SQLite file of the wrong shape; empty: the bytes below
        std::string bytes;
    };
    // Each case builds a file that must not be taken as ours: plain text, a damaged SQLite header,
    // a table of another shape, a table lacking a column, and a view where a table belongs.
    const Case cases[] = {
        {"text file", "", "This is my diary, not a database.\n"},
        {"damaged header", "", std::string("SQLite format 3\0", 16) + std::string(4080, '\x5A')},
        {"settings table of another shape", "CREATE TABLE T_SettingData (a, b)", ""},
        {"path log lacking a column",
         "CREATE TABLE T_PathLog (F_ID INTEGER PRIMARY KEY, F_UDID TEXT, F_AppName TEXT, F_LastPathRoot TEXT, F_UpdateTime32 INTEGER, F_ExtraData TEXT)",
         ""},
        {"a view where a table belongs", "CREATE TABLE x (F_ID, F_UDID); CREATE VIEW T_AuthDeviceList AS SELECT * FROM x", ""},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file so each case starts fresh.
        std::filesystem::remove(path_);
        if (c.sql.empty()) {
            WriteTextFile(path_, c.bytes);
        } else {
            SecondConnection maker(path_);
            maker.Execute(c.sql);
        }
        // A snapshot of the bytes, compared after the refusal to prove nothing was written.
        const std::string before = ReadTextFile(path_);

        SettingsDatabase database;
        SettingsRecord settings;
        bool rowMissing = false;
        // The open stage fails, the database stays closed with an error text set, and later saves
        // are refused.
        EXPECT_EQ(database.OpenAtStart(path_, settings, rowMissing), kStartStageOpenDatabase) << c.label;
        EXPECT_FALSE(database.IsOpen()) << c.label;
        EXPECT_FALSE(database.OpenError().empty()) << c.label;
        EXPECT_FALSE(database.SaveSettings(settings)) << c.label;
        EXPECT_TRUE(ReadTextFile(path_) == before) << c.label << ": the user's file must stay as it was";
    }
}

TEST_F(SettingsDatabaseTest, AnEmptyFileOrAnOddPathStillMakesANewDatabase)
{
    // A zero-length file is treated like a missing one and gets the full new schema.
    WriteTextFile(path_, "");
    Start(true);
    SecondConnection file(path_);
    EXPECT_EQ(file.Rows("SELECT count(*) FROM T_DatabaseVer"), (std::vector<Row>{{"1"}}));

    // A folder name that is not UTF-8 must name the same folder, not a look-alike.
    const std::string odd = home_.File("caf\xE9");
    std::filesystem::create_directories(odd);
    SettingsDatabase database;
    SettingsRecord settings;
    bool rowMissing = false;
    // The path's non-UTF-8 byte must reach the file system unchanged; the exists check on the same
    // bytes proves it.
    ASSERT_EQ(database.OpenAtStart(odd + "/daridadod.sqlite", settings, rowMissing), 0);
    EXPECT_TRUE(std::filesystem::exists(odd + "/daridadod.sqlite"));
    // An empty path cannot be opened and gives SQLITE_CANTOPEN.
    EXPECT_EQ(SettingsDatabase().OpenDatabase(""), SQLITE_CANTOPEN);
}

TEST(FolderOptionsTest, TheDocumentIsByteExact)
{
    EXPECT_EQ(EncodeFolderOptions({}, {}), kDefaultDocument);
    // The first argument is the player entry, the second the audio entry. Quotes and backslashes
    // are escaped, non-ASCII UTF-8 bytes are kept raw, a false flag is written as "n", and an
    // empty path writes no reservedFolderPath member.
    EXPECT_EQ(EncodeFolderOptions({false, "/home/\xED\x95\x9C/V \"x\"\\"}, {true, ""}),
              "{\"kivaudio\":{\"useLastFolder\":\"y\"},"
              "\"kivplayer\":{\"reservedFolderPath\":\"/home/\xED\x95\x9C/V \\\"x\\\"\\\\\",\"useLastFolder\":\"n\"}}\n");
}

TEST(FolderOptionsTest, DecodingTakesOnlyWhatTheDocumentSays)
{
    // Plain fields rather than FolderOption members keep the table free of
    // strings, which GCC's optimiser misreads as possibly uninitialised.
    const FolderOption prior{false, "/prior"};
    struct Case {
        const char* label;
        const char* document;
        bool playerUsesLastFolder;
        const char* playerFolder;
        bool audioUsesLastFolder;
        const char* audioFolder;
    };
    // Since prior's flag is false, these cases show that only the text "y" turns a flag on. A path
    // is taken only from non-empty text, and a document that is invalid, not an object or empty
    // changes nothing.
    const Case cases[] = {
        {"defaults", "{\"kivaudio\":{\"useLastFolder\":\"y\"},\"kivplayer\":{\"useLastFolder\":\"y\"}}\n",
         true, "/prior", true, "/prior"},
        {"upper-case Y is not set", "{\"kivplayer\":{\"useLastFolder\":\"Y\"},\"kivaudio\":{\"useLastFolder\":\"y\"}}",
         false, "/prior", true, "/prior"},
        {"empty text changes nothing", "{\"kivplayer\":{\"useLastFolder\":\"\",\"reservedFolderPath\":\"\"}}",
         false, "/prior", false, "/prior"},
        {"no kivaudio", "{\"kivplayer\":{\"useLastFolder\":\"y\",\"reservedFolderPath\":\"/v\"}}",
         true, "/v", false, "/prior"},
        {"not text", "{\"kivplayer\":{\"useLastFolder\":true,\"reservedFolderPath\":5},\"kivaudio\":null}",
         false, "/prior", false, "/prior"},
        {"members of other kinds", "{\"kivplayer\":\"y\",\"kivaudio\":[1]}", false, "/prior", false, "/prior"},
        {"not an object", "[{\"kivplayer\":{\"useLastFolder\":\"y\"}}]", false, "/prior", false, "/prior"},
        {"not JSON", "{\"kivplayer\":", false, "/prior", false, "/prior"},
        {"empty", "", false, "/prior", false, "/prior"},
    };
    for (const Case& c : cases) {
        FolderOption player = prior;
        FolderOption audio = prior;
        // Decoding fills player and audio in place, so any member the document lacks keeps the
        // prior value.
        DecodeFolderOptions(c.document, player, audio);
        EXPECT_EQ(player, (FolderOption{c.playerUsesLastFolder, c.playerFolder})) << c.label;
        EXPECT_EQ(audio, (FolderOption{c.audioUsesLastFolder, c.audioFolder})) << c.label;
    }
}

}  // namespace
}  // namespace DarIdadod::Controller
