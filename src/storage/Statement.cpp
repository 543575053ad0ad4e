/*
 * Wraps one SQLite statement so that a failed preparation leaves it unprepared instead of
 * throwing. Step then reports SQLITE_MISUSE rather than calling into SQLite with no statement.
 */
#include "storage/Statement.h"

#include <sqlite3.h>

namespace DarIdadod::Controller {

Statement::Statement(sqlite3* connection, std::string_view sql)
{
    // The SQL is passed with its byte length, so the view need not end in a NUL. sqlite3_finalize
    // accepts null, so clearing after a failure covers both a null connection and a failed
    // prepare.
    if (!connection || sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void Statement::BindText(int index, std::string_view text)
{
    if (text.empty())
        sqlite3_bind_null(statement_, index);
    else
        sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::BindInt(int index, int value)
{
    sqlite3_bind_int(statement_, index, value);
}

int Statement::Step()
{
    return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE;
}

int Statement::ColumnInt(int column) const
{
    return sqlite3_column_int(statement_, column);
}

bool Statement::ColumnIsNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::optional<std::string> Statement::ColumnText(int column) const
{
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (!text)
        return std::nullopt;
    // The length is read after sqlite3_column_text, so it counts the bytes of the text just
    // returned, which may hold embedded NULs.
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

}  // namespace DarIdadod::Controller
