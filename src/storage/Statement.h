#pragma once

// One prepared SQLite statement, finalised when the object goes away.

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace DarIdadod::Controller {

class Statement {
public:
    Statement(sqlite3* connection, std::string_view sql);
    ~Statement();

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsPrepared() const { return statement_ != nullptr; }

    // UTF-8 text, copied by SQLite; an empty text is bound as NULL.
    void BindText(int index, std::string_view text);
    void BindInt(int index, int value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();

    int ColumnInt(int column) const;
    bool ColumnIsNull(int column) const;
    // The column as UTF-8 text; nothing for NULL.
    std::optional<std::string> ColumnText(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace DarIdadod::Controller
