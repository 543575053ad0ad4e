/*
 * Owns the SQLite connection for the settings, the authorised devices and the last-used paths.
 * OpenAtStart comes first: it opens the file and refuses one whose tables lack expected columns.
 * It then creates missing tables, writes the version row into a new database and reads the newest
 * settings row. Each public method holds connectionLock_ for its whole statement; the Locked
 * methods expect the caller to hold it already.
 */
#include "storage/SettingsDatabase.h"

#include "platform/Text.h"
#include "storage/FolderOptions.h"
#include "storage/Statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace DarIdadod::Controller {

namespace {

struct Column {
    std::string_view name;
    std::string_view type;
};

struct TableShape {
    std::string_view name;
    std::initializer_list<Column> columns;
};

constexpr std::string_view kVersionTable = "T_DatabaseVer";

// One list serves both to create the tables and to check an existing file; a table may have more
// columns than listed, never fewer.
const TableShape kTables[] = {
    {kVersionTable,
     {{"F_ID", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"F_Ver", "TEXT"}, {"F_Desc", "TEXT"}}},
    {"T_SettingData",
     {{"F_ID", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"F_AuthOnlyNewDevice", "INTEGER"},
      {"F_UseFixedAuthCode", "INTEGER"}, {"F_FixedAuthCode", "TEXT"}, {"F_DefaultFolderOptionJson", "TEXT"},
      {"F_UDPPort", "INTEGER"}, {"F_UpdateTime32", "INTEGER"}, {"F_ExtraData", "TEXT"}}},
    {"T_AuthDeviceList",
     {{"F_ID", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"F_UDID", "TEXT UNIQUE"}, {"F_Name", "TEXT"},
      {"F_IsRelayType", "INTEGER"}, {"F_UpdateTime32", "INTEGER"}, {"F_ExtraData", "TEXT"}}},
    {"T_PathLog",
     {{"F_ID", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"F_UDID", "TEXT"}, {"F_AppName", "TEXT"},
      {"F_LastPathRoot", "TEXT"}, {"F_LastPathRPath", "TEXT"}, {"F_UpdateTime32", "INTEGER"}, {"F_ExtraData", "TEXT"}}},
};

constexpr std::string_view kInsertVersion = "INSERT INTO T_DatabaseVer (F_Ver, F_Desc) VALUES (?,?)";
constexpr std::string_view kSchemaVersion = "0.1";
constexpr std::string_view kVersionDescription = "DB Started!";

constexpr std::string_view kSelectSettings =
    "SELECT F_ID, F_AuthOnlyNewDevice, F_UseFixedAuthCode, F_FixedAuthCode, F_DefaultFolderOptionJson, F_UDPPort, "
    "F_UpdateTime32, F_ExtraData FROM T_SettingData ORDER BY F_UpdateTime32 DESC LIMIT 1";
// Ends in "WHERE F_ID = " so that the row id can be appended as decimal text; the five
// placeholders are bound in the same order as in the insert.
constexpr std::string_view kUpdateSettings =
    "UPDATE T_SettingData SET F_AuthOnlyNewDevice = ?, F_UseFixedAuthCode = ?, F_FixedAuthCode = ?, "
    "F_DefaultFolderOptionJson = ?, F_UDPPort = ?, F_UpdateTime32 = strftime('%s','now') WHERE F_ID = ";
constexpr std::string_view kInsertSettings =
    "INSERT INTO T_SettingData (F_AuthOnlyNewDevice, F_UseFixedAuthCode, F_FixedAuthCode, F_DefaultFolderOptionJson, "
    "F_UDPPort, F_UpdateTime32) VALUES (?,?,?,?,?,strftime('%s','now'))";

// Because F_UDID is unique, adding a known device replaces its row whole: the name, relay flag and
// time are new, and F_ExtraData is not carried over.
constexpr std::string_view kAddDevice =
    "INSERT OR REPLACE INTO T_AuthDeviceList(F_UDID, F_Name, F_IsRelayType, F_UpdateTime32) "
    "VALUES(?,?,?,strftime('%s','now'))";
constexpr std::string_view kCountDevice = "SELECT count(F_ID) FROM T_AuthDeviceList WHERE F_UDID = ?";

constexpr std::string_view kSelectLastPath =
    "SELECT F_LastPathRoot, F_LastPathRPath FROM T_PathLog WHERE F_UDID = ? and F_AppName = ? "
    "ORDER BY F_UpdateTime32 DESC LIMIT 1";
constexpr std::string_view kFindPathRow = "SELECT F_ID FROM T_PathLog WHERE F_UDID = ? and F_AppName = ?";
// Like the insert, it binds udid, appName, root and rpath as placeholders 1 to 4, so one set of
// binds serves both statements.
constexpr std::string_view kUpdatePath =
    "UPDATE T_PathLog SET F_UDID = ?, F_AppName = ?, F_LastPathRoot = ?, F_LastPathRPath = ?, "
    "F_UpdateTime32 = strftime('%s','now') WHERE F_ID = ";
constexpr std::string_view kInsertPath =
    "INSERT INTO T_PathLog(F_UDID, F_AppName, F_LastPathRoot, F_LastPathRPath, F_UpdateTime32) "
    "VALUES(?,?,?,?,strftime('%s','now'))";

std::string CreateStatement(const TableShape& table)
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + std::string(table.name) + " (";
    for (const Column& column : table.columns) {
        // Comparing addresses tells the first column from the rest, so commas go only between
        // columns, as in "T_DatabaseVer (F_ID ..., F_Ver TEXT, F_Desc TEXT)".
        if (&column != table.columns.begin())
            sql += ", ";
        sql += std::string(column.name) + " " + std::string(column.type);
    }
    return sql + ")";
}

bool IsStoredPort(int port)
{
    // Both bounds are inclusive; any port outside them leaves the record's default port.
    return port >= kMinUdpPort && port <= kMaxUdpPort;
}

}  // namespace

void SettingsDatabase::CloseConnection::operator()(sqlite3* connection) const
{
    sqlite3_close(connection);
}

SettingsDatabase::SettingsDatabase() = default;
SettingsDatabase::~SettingsDatabase() = default;

int SettingsDatabase::OpenAtStart(const std::string& path, SettingsRecord& settings, bool& settingsRowMissing)
{
    // Cleared first, so a failed open never reports the row as missing.
    settingsRowMissing = false;
    if (OpenDatabase(path) != SQLITE_OK)
        return kStartStageOpenDatabase;
    CreateTables();
    bool isNew = false;
    {
        std::lock_guard guard(connectionLock_);
        isNew = isNew_;
    }
    // Only a database whose version table was absent before CreateTables gets the version row, so
    // reopening never adds a second one.
    if (isNew)
        InsertVersionRow();

    settings = SettingsRecord();
    bool noRow = false;
    // An empty settings table is not a failure: noRow is passed out and the record keeps its
    // default values.
    if (!ReadSettings(settings, noRow) && !noRow) {
        {
            std::lock_guard guard(connectionLock_);
            // The reason is taken before Close, which drops the connection it is read from.
            openError_ = SystemReasonLocked();
        }
        Close();
        return kStartStageReadSettings;
    }
    settingsRowMissing = noRow;
    return 0;
}

int SettingsDatabase::OpenDatabase(const std::string& path)
{
    std::lock_guard guard(connectionLock_);
    // Any earlier connection is closed first, so a failed open leaves the object closed.
    connection_.reset();
    openError_.clear();
    if (path.empty()) {
        // SQLite would open a private temporary database instead.
        openError_ = "no database path";
        return SQLITE_CANTOPEN;
    }

    // A path that is not valid UTF-8 could not survive the trip through
    // UTF-16; it is handed over as the bytes it is.
    bool lossless = true;
    const std::u16string widePath = Platform::Utf8ToUtf16(path, &lossless);
    sqlite3* opened = nullptr;
    // The handle is kept even when the open failed, because SQLite may still return one; the
    // reason is read from it below before it is closed.
    int result = lossless ? sqlite3_open16(widePath.c_str(), &opened) : sqlite3_open(path.c_str(), &opened);
    connection_.reset(opened);
    if (result == SQLITE_OK)
        result = CheckShapeLocked();
    if (result != SQLITE_OK) {
        // A reason set by the shape check is kept. Otherwise it comes from the connection when
        // there is one, else from the result code.
        if (openError_.empty())
            openError_ = connection_ ? SystemReasonLocked() : sqlite3_errstr(result);
        connection_.reset();
    }
    return result;
}

// Reads the schema only, so that a foreign file is refused before anything
// is written to it.
int SettingsDatabase::CheckShapeLocked()
{
    sqlite3* connection = connection_.get();
    {
        Statement schema(connection, "SELECT count(*) FROM sqlite_master");
        const int result = schema.IsPrepared() ? schema.Step() : sqlite3_errcode(connection);
        // A failed prepare may leave the error code at SQLITE_OK; it is turned into SQLITE_ERROR
        // so that the caller never sees success.
        if (result != SQLITE_ROW)
            return result == SQLITE_OK ? SQLITE_ERROR : result;
    }

    isNew_ = false;
    for (const TableShape& table : kTables) {
        // The name is matched without regard to case, as SQLite treats table names, so
        // "t_settingdata" counts as the settings table.
        Statement kind(connection, "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE");
        kind.BindText(1, table.name);
        const int found = kind.Step();
        // A missing table is allowed, because CreateTables makes it. The database counts as new
        // only when the version table is among the missing ones.
        if (found == SQLITE_DONE) {
            isNew_ = isNew_ || table.name == kVersionTable;
            continue;
        }
        if (found != SQLITE_ROW)
            return found;
        // A view or index that bears a table's name is refused as a foreign file.
        if (kind.ColumnText(0).value_or("") != "table") {
            openError_ = std::string(table.name) + " is not a table";
            return SQLITE_NOTADB;
        }

        std::vector<std::string> present;
        Statement columns(connection, "PRAGMA table_info(" + std::string(table.name) + ")");
        int step = SQLITE_ERROR;
        while ((step = columns.Step()) == SQLITE_ROW)
            present.push_back(columns.ColumnText(1).value_or(""));
        if (step != SQLITE_DONE)
            return step;
        for (const Column& column : table.columns) {
            // Names are compared without regard to case, and extra columns in the file are
            // allowed.
            const bool has = std::ranges::any_of(present, [&](const std::string& name) {
                return Platform::EqualsIgnoringCase(name, column.name);
            });
            if (!has) {
                openError_ = std::string(table.name) + " has no column " + std::string(column.name);
                return SQLITE_NOTADB;
            }
        }
    }
    return SQLITE_OK;
}

void SettingsDatabase::Close()
{
    std::lock_guard guard(connectionLock_);
    connection_.reset();
}

bool SettingsDatabase::IsOpen() const
{
    std::lock_guard guard(connectionLock_);
    return connection_ != nullptr;
}

// The system's reason when a system call failed (a folder that is a file, a
// missing permission), else the database's own message.
std::string SettingsDatabase::SystemReasonLocked() const
{
    if (const int error = sqlite3_system_errno(connection_.get()); error != 0)
        return std::strerror(error);
    return sqlite3_errmsg(connection_.get());
}

std::string SettingsDatabase::OpenError() const
{
    std::lock_guard guard(connectionLock_);
    return openError_;
}

void SettingsDatabase::CreateTables()
{
    std::lock_guard guard(connectionLock_);
    if (!connection_)
        return;
    // Errors are ignored here. IF NOT EXISTS leaves existing tables and their rows alone.
    for (const TableShape& table : kTables)
        sqlite3_exec(connection_.get(), CreateStatement(table).c_str(), nullptr, nullptr, nullptr);
}

void SettingsDatabase::InsertVersionRow()
{
    std::lock_guard guard(connectionLock_);
    Statement insert(connection_.get(), kInsertVersion);
    insert.BindText(1, kSchemaVersion);
    insert.BindText(2, kVersionDescription);
    insert.Step();
}

bool SettingsDatabase::ReadSettings(SettingsRecord& settings, bool& noRow)
{
    noRow = false;
    std::lock_guard guard(connectionLock_);
    // The newest row by F_UpdateTime32 is read; several rows may exist.
    Statement select(connection_.get(), kSelectSettings);
    const int result = select.Step();
    // SQLITE_DONE means an empty table. Any other code besides a row is a failure, with noRow left
    // false.
    if (result == SQLITE_DONE)
        noRow = true;
    if (result != SQLITE_ROW)
        return false;

    settings.id = select.ColumnInt(0);
    // Only exactly 1 turns a flag on; any other value leaves it off.
    settings.authOnlyNewDevice = select.ColumnInt(1) == 1;
    settings.useFixedAuthCode = select.ColumnInt(2) == 1;
    // A NULL text column leaves the record's default in place.
    if (std::optional<std::string> code = select.ColumnText(3))
        settings.fixedAuthCode = std::move(*code);
    if (const std::optional<std::string> document = select.ColumnText(4))
        DecodeFolderOptions(*document, settings.playerFolder, settings.audioFolder);
    // A port no settings window could have stored (NULL, 0, out of range)
    // would make the discovery responder start at a port it must not use.
    if (!select.ColumnIsNull(5) && IsStoredPort(select.ColumnInt(5)))
        settings.udpPort = static_cast<std::uint16_t>(select.ColumnInt(5));
    select.Step();  // LIMIT 1: done; anything else does not undo the row read
    return true;
}

std::optional<int> SettingsDatabase::StepSettingsLocked(const SettingsRecord& settings, bool update)
{
    // An update names its row by the appended id; for example, id 7 gives "... WHERE F_ID = 7".
    const std::string sql = update ? std::string(kUpdateSettings) + std::to_string(settings.id) : std::string(kInsertSettings);
    Statement statement(connection_.get(), sql);
    // nullopt tells a statement that could not be prepared apart from a step that ran and failed,
    // and SaveSettings handles the two differently.
    if (!statement.IsPrepared())
        return std::nullopt;
    statement.BindInt(1, settings.authOnlyNewDevice ? 1 : 0);
    statement.BindInt(2, settings.useFixedAuthCode ? 1 : 0);
    statement.BindText(3, settings.fixedAuthCode);
    statement.BindText(4, EncodeFolderOptions(settings.playerFolder, settings.audioFolder));
    statement.BindInt(5, settings.udpPort);
    return statement.Step();
}

bool SettingsDatabase::SaveSettings(SettingsRecord& settings)
{
    std::lock_guard guard(connectionLock_);
    // Only a positive id points at a stored row; 0 or -1 means the settings are inserted.
    bool update = settings.id > 0;
    std::optional<int> result = StepSettingsLocked(settings, update);
    // An update that found no row (it was removed behind our back) would
    // report success and store nothing; the settings go into a new row.
    if (result == SQLITE_DONE && update && sqlite3_changes(connection_.get()) == 0) {
        update = false;
        result = StepSettingsLocked(settings, update);
    }
    if (!result)
        return false;  // not prepared: the record stays as it was
    if (*result != SQLITE_DONE) {
        // A failed step marks the record as unsaved, so the next save inserts a new row instead of
        // updating.
        settings.id = -1;
        return false;
    }
    // After an insert, including the fallback one, the record takes the new row's id: a record
    // with id 7 whose row vanished takes the id of the row just inserted.
    if (!update)
        settings.id = static_cast<int>(sqlite3_last_insert_rowid(connection_.get()));
    return true;
}

bool SettingsDatabase::AddAuthorizedDevice(std::string_view udid, std::string_view name, bool isRelay)
{
    // An empty udid or name is refused without touching the database.
    if (udid.empty() || name.empty())
        return false;
    std::lock_guard guard(connectionLock_);
    Statement insert(connection_.get(), kAddDevice);
    insert.BindText(1, udid);
    insert.BindText(2, name);
    insert.BindInt(3, isRelay ? 1 : 0);
    return insert.Step() == SQLITE_DONE;
}

bool SettingsDatabase::IsAuthorizedDevice(std::string_view udid)
{
    if (udid.empty())
        return false;
    std::lock_guard guard(connectionLock_);
    Statement count(connection_.get(), kCountDevice);
    count.BindText(1, udid);
    // The count is over rows with that udid; since F_UDID is unique, it is 0 or 1.
    return count.Step() == SQLITE_ROW && count.ColumnInt(0) > 0;
}

bool SettingsDatabase::ReadLastPath(std::string_view udid, std::string_view appName, std::string& root,
                                    std::string& rpath, bool& noRow)
{
    noRow = false;
    // An empty udid or app name fails with noRow false, the same as a failed query.
    if (udid.empty() || appName.empty())
        return false;
    std::lock_guard guard(connectionLock_);
    Statement select(connection_.get(), kSelectLastPath);
    select.BindText(1, udid);
    select.BindText(2, appName);
    const int result = select.Step();
    if (result == SQLITE_DONE)
        noRow = true;
    if (result != SQLITE_ROW)
        return false;
    // root and rpath keep their values when the matching column is NULL.
    if (std::optional<std::string> text = select.ColumnText(0))
        root = std::move(*text);
    if (std::optional<std::string> text = select.ColumnText(1))
        rpath = std::move(*text);
    return true;
}

bool SettingsDatabase::SaveLastPath(std::string_view root, std::string_view rpath, std::string_view udid,
                                    std::string_view appName)
{
    if (root.empty() || rpath.empty() || udid.empty() || appName.empty())
        return false;
    std::lock_guard guard(connectionLock_);
    int rowId = -1;
    bool noRow = false;
    // The Locked form is used because the lock is already held here.
    const bool found = QueryIntegerLocked(kFindPathRow, {std::string(udid), std::string(appName)}, rowId, noRow);
    std::string sql;
    // An existing row is updated in place, a missing one is inserted, and a failed lookup writes
    // nothing.
    if (found && rowId >= 0)
        sql = std::string(kUpdatePath) + std::to_string(rowId);
    else if (noRow)
        sql = kInsertPath;
    else
        return false;

    Statement statement(connection_.get(), sql);
    statement.BindText(1, udid);
    statement.BindText(2, appName);
    statement.BindText(3, root);
    statement.BindText(4, rpath);
    return statement.Step() == SQLITE_DONE;
}

bool SettingsDatabase::QueryInteger(std::string_view sql, const std::vector<std::string>& texts, int& value, bool& noRow)
{
    std::lock_guard guard(connectionLock_);
    return QueryIntegerLocked(sql, texts, value, noRow);
}

bool SettingsDatabase::QueryIntegerLocked(std::string_view sql, const std::vector<std::string>& texts, int& value,
                                          bool& noRow)
{
    noRow = false;
    Statement query(connection_.get(), sql);
    // The texts bind to placeholders 1, 2, ... in order, all as text.
    for (std::size_t i = 0; i < texts.size(); ++i)
        query.BindText(static_cast<int>(i + 1), texts[i]);
    const int result = query.Step();
    if (result == SQLITE_DONE)
        noRow = true;
    if (result != SQLITE_ROW)
        return false;
    // value is written only when a row came back; on failure or no row it keeps what the caller
    // had.
    value = query.ColumnInt(0);
    return true;
}

}  // namespace DarIdadod::Controller
