/*
 * Wraps SQLite's C calls so that destructors release a connection and its prepared statements. A
 * database is opened in one of three modes and hands out statements; a caller then binds values,
 * steps, reads the columns of the current row, and resets before the next run. Statements point
 * into their connection, so they have to be gone before the database that made them.
 */
#include "server_monitor/history/adapter/sqlite_handle.h"

#include <utility>

namespace av {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    // A failed prepare leaves statement_ null, which prepared() reports and step() answers with
    // SQLITE_MISUSE.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far must be finalised here, or it would leak and keep its
        // connection from closing.
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

void SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go away
// before step().
void SqliteStatement::bindBlob(int index, std::string_view bytes) {
    // A zero-length blob, not NULL, for an empty text.
    sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(),
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindText(int index, std::string_view text) {
    // An empty text, not NULL, for an empty view (whose pointer may be null).
    sqlite3_bind_text(statement_, index, text.empty() ? "" : text.data(),
                      static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
}

int SqliteStatement::step() {
    return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE;
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset keeps the old bindings; clearing them makes a parameter that is not bound
    // again NULL instead of the last run's value.
    sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::string SqliteStatement::bytes(int column) const {
    // The pointer is fetched before the size, since fetching it may convert the value. NULL and a
    // zero-length blob both give a null pointer, hence an empty string; isNull() tells them apart.
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::string& file, Mode mode,
                                                     std::string& error) {
    // Without SQLite's own mutex, one connection and its statements must not be used by two
    // threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open usually still yields a handle, whose message must be copied before the
        // close frees it.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(db_);
}

bool SqliteDatabase::exec(std::string_view sql, std::string& error) {
    char* message = nullptr;
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

std::optional<std::int64_t> SqliteDatabase::queryInteger(std::string_view sql, std::string& error) {
    SqliteStatement statement = prepare(sql);
    if (!statement.prepared()) {
        error = message();
        return std::nullopt;
    }
    const int code = statement.step();
    if (code == SQLITE_ROW)
        return statement.integer(0);
    error = code == SQLITE_DONE ? "no row" : message();
    return std::nullopt;
}

} // namespace av
