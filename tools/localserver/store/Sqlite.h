#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace mirelon::localserver {

// A failed SQLite call; `Code()` is the primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...),
// `SystemError()` the errno of the file operation that failed, 0 when none did. The message names
// the statement by its first words, never by its whole text.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message, int systemError = 0)
        : std::runtime_error(message), _code(code), _systemError(systemError) {}
    int Code() const { return _code; }
    int SystemError() const { return _systemError; }

private:
    int _code;
    int _systemError;
};

// One connection, closed by the destructor.
class SqliteDatabase {
public:
    // Opens or creates the file (":memory:" for a database that lives as long as the connection).
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements without results.
    void Execute(const char* sql);
    // The first column of the first row as an integer (PRAGMA user_version and the like).
    std::int64_t Integer(const char* sql);
    // The first column of the first row as text.
    std::string Text(const char* sql);

    sqlite3* Handle() { return _db; }
    [[noreturn]] void Fail(int code, std::string_view what);

private:
    sqlite3* _db = nullptr;
};

// A prepared statement, reset after each Step() run to its end.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1; texts are copied by SQLite.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t value);
    // True while there is a row to read.
    bool Step();
    // Runs a statement without results and resets it.
    void Run();
    void Reset();

    std::string_view Column(int index);
    std::int64_t ColumnInteger(int index);

private:
    SqliteDatabase& _db;
    sqlite3_stmt* _statement = nullptr;
};

} // namespace mirelon::localserver
