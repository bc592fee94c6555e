#pragma once
// The SQLite connection and statements as owned objects: each is finalised or closed exactly
// once, and every call reports failure by its return value with SQLite's message.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace av {

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool prepared() const { return statement_ != nullptr; }
    // Binds start at 1, as SQLite counts them.
    void bind(int index, std::int64_t value);
    void bindBlob(int index, std::string_view bytes);
    void bindText(int index, std::string_view text);
    void bindNull(int index);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready to run again with new values.
    void reset();

    std::int64_t integer(int column) const;
    bool isNull(int column) const;
    std::string bytes(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };

    // nullptr with `error` set when the file cannot be opened.
    static std::unique_ptr<SqliteDatabase> open(const std::string& file, Mode mode,
                                                std::string& error);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs statements without results. False with `error`.
    bool exec(std::string_view sql, std::string& error);
    // The first column of the first row of a query, or nullopt with `error`.
    std::optional<std::int64_t> queryInteger(std::string_view sql, std::string& error);
    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
    std::string message() const { return sqlite3_errmsg(db_); }
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }

private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

} // namespace av
