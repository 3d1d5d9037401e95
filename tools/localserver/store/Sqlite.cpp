/*
 * Wraps one SQLite connection and its prepared statements so that failed calls become SqliteError
 * exceptions. Both classes report through SqliteDatabase::Fail, which reads the message from the
 * connection and therefore has to run before another call on it replaces that message. A statement
 * keeps a reference to its database and must be destroyed first.
 */
#include "localserver/store/Sqlite.h"

#include <algorithm>
#include <sqlite3.h>

namespace mirelon::localserver {
namespace {

// A statement named by its first words ("CREATE TABLE players", "PRAGMA journal_mode = WAL").
std::string Label(std::string_view sql) {
    const auto start = sql.find_first_not_of(" \t\r\n");
    sql = start == std::string_view::npos ? std::string_view() : sql.substr(start);
    // Cuts at the first bracket, line end or semicolon, at 40 characters at the latest: "DELETE
    // FROM devices; DELETE ..." becomes "DELETE FROM devices".
    sql = sql.substr(0, std::min(sql.find_first_of("(\n;"), std::size_t{40}));
    while (!sql.empty() && sql.back() == ' ') {
        sql.remove_suffix(1);
    }
    return std::string(sql);
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    const int result = sqlite3_open_v2(
        path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const std::string message = _db != nullptr ? sqlite3_errmsg(_db) : sqlite3_errstr(result);
        const int system = _db != nullptr ? sqlite3_system_errno(_db) : 0;
        // A failed open usually still hands back a handle, and the destructor does not run when a
        // constructor throws, so it is closed here, after the message has been copied out of it.
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError(result & 0xff, "cannot open " + path + ": " + message, system);
    }
    sqlite3_extended_result_codes(_db, 0);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(_db);
}

void SqliteDatabase::Fail(int code, std::string_view what) {
    // The low byte of an extended code is its primary code: 266 (SQLITE_IOERR_READ) & 0xff is 10
    // (SQLITE_IOERR).
    throw SqliteError(code & 0xff, Label(what) + ": " + sqlite3_errmsg(_db), sqlite3_system_errno(_db));
}

void SqliteDatabase::Execute(const char* sql) {
    const int result = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        Fail(result, sql);
    }
}

std::int64_t SqliteDatabase::Integer(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? statement.ColumnInteger(0) : 0;
}

std::string SqliteDatabase::Text(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? std::string(statement.Column(0)) : std::string();
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : _db(db) {
    const int result =
        sqlite3_prepare_v3(db.Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &_statement, nullptr);
    if (result != SQLITE_OK) {
        db.Fail(result, sql);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    const int result =
        sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (result != SQLITE_OK) {
        _db.Fail(result, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    const int result = sqlite3_bind_int64(_statement, index, value);
    if (result != SQLITE_OK) {
        _db.Fail(result, "bind");
    }
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    // Resetting makes the statement ready for new bindings after its last row as well as after a
    // failure. The reset leaves the step's error on the connection, where Fail reads it.
    sqlite3_reset(_statement);
    if (result != SQLITE_DONE) {
        _db.Fail(result, sqlite3_sql(_statement));
    }
    return false;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    sqlite3_reset(_statement);
}

std::string_view SqliteStatement::Column(int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, index));
    // SQL NULL gives a view whose data() is nullptr, while an empty text gives a non-null one. The
    // view points into SQLite's memory and ends with the next Step or Reset.
    return text == nullptr
               ? std::string_view{}
               : std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, index)));
}

std::int64_t SqliteStatement::ColumnInteger(int index) {
    return sqlite3_column_int64(_statement, index);
}

} // namespace mirelon::localserver
