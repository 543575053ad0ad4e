#pragma once

// The settings database "daridadod.sqlite": the PC-side settings, the phones
// that were authorised and the last folder each phone listed per player.
//
// One object owns the connection. Every operation prepares, steps and
// finalises its own statement; the connection may be used from several
// threads (the main thread for settings, session threads for the device list
// and the path log). A file that is not a SQLite database, or whose tables
// lack the columns used here, is refused at opening and never changed.

#include "storage/SettingsRecord.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace DarIdadod::Controller {

// Stage codes of the controller's start that belong to the database.
inline constexpr int kStartStageOpenDatabase = 10;
inline constexpr int kStartStageReadSettings = 20;

class SettingsDatabase {
public:
    SettingsDatabase();
    ~SettingsDatabase();

    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // The opening at controller start: open the file (creating it when
    // missing), create missing tables, add the version row to a new database,
    // then read the settings into `settings` after resetting it to the
    // defaults. Returns 0, kStartStageOpenDatabase or kStartStageReadSettings
    // (the connection is closed again on failure). `settingsRowMissing` tells
    // that the defaults stand in for a missing row, which the controller
    // saves once its hosts run.
    int OpenAtStart(const std::string& path, SettingsRecord& settings, bool& settingsRowMissing);

    // Opens the file (UTF-8 path) with sqlite3_open16 and checks that it is a
    // database whose existing tables have the expected columns. Returns the
    // SQLite result code, 0 on success; SQLITE_NOTADB also for tables of the
    // wrong shape. A connection that was open before is closed first.
    int OpenDatabase(const std::string& path);
    void Close();
    bool IsOpen() const;

    // Why the last OpenDatabase (or the settings read of OpenAtStart) failed:
    // the system's reason where there is one, for the user.
    std::string OpenError() const;

    // The four tables, each created when missing; failures are ignored.
    void CreateTables();
    // The row ("0.1", "DB Started!") that marks when the database was made.
    void InsertVersionRow();

    // The newest settings row into `settings`; fields with NULL in the row
    // keep their values. False with noRow set when the table is empty.
    bool ReadSettings(SettingsRecord& settings, bool& noRow);

    // Updates the row `settings.id` names, or inserts one when the id is not
    // positive (or the row has gone); a new row's id is stored in `settings`.
    // A failed step sets the id to -1 so that the next save inserts.
    bool SaveSettings(SettingsRecord& settings);

    // Adds the phone, or replaces its row when the UDID is known. False at
    // once for an empty UDID or name.
    bool AddAuthorizedDevice(std::string_view udid, std::string_view name, bool isRelay);
    bool IsAuthorizedDevice(std::string_view udid);

    // The root and relative path that the phone listed last for the player.
    // Fields with NULL keep their values. False with noRow set when there is
    // none; false at once when the UDID or the app name is empty.
    bool ReadLastPath(std::string_view udid, std::string_view appName, std::string& root, std::string& rpath, bool& noRow);

    // Keeps one row per phone and player: updates the one found, else adds
    // one. False at once when any of the four texts is empty.
    bool SaveLastPath(std::string_view root, std::string_view rpath, std::string_view udid, std::string_view appName);

    // The first column of the first row as an integer, the texts bound in
    // order. False with noRow set when the statement yields no row.
    bool QueryInteger(std::string_view sql, const std::vector<std::string>& texts, int& value, bool& noRow);

private:
    struct CloseConnection {
        void operator()(sqlite3* connection) const;
    };

    int CheckShapeLocked();
    std::string SystemReasonLocked() const;
    bool QueryIntegerLocked(std::string_view sql, const std::vector<std::string>& texts, int& value, bool& noRow);
    // The step's result; nothing when the statement could not be prepared.
    std::optional<int> StepSettingsLocked(const SettingsRecord& settings, bool update);

    // Guards the connection and the members below, and makes each operation
    // one unit: a row id or change count read after a step belongs to that step.
    mutable std::mutex connectionLock_;
    std::unique_ptr<sqlite3, CloseConnection> connection_;
    bool isNew_ = false;  // the opened file had no version table yet
    std::string openError_;
};

}  // namespace DarIdadod::Controller
