#include "server_monitor/history/adapter/history_store.h"

#include "server_monitor/history/core/history_schema.h"

#include <array>
#include <fstream>
#include <system_error>

namespace av {

namespace {

constexpr std::size_t kHeaderBytes = 100;
constexpr std::string_view kHeaderMagic{"SQLite format 3\0", 16};
// A reader waits this long for the writer's lock (only a checkpoint or a migration holds it).
constexpr int kBusyTimeoutMs = 2000;

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

std::string fileText(const std::filesystem::path& file) {
    const auto text = file.u8string();
    return std::string(text.begin(), text.end());
}

// The filters of a query as SQL over the sessions table `s`, with their values in order.
struct Filters {
    std::string sql;
    std::vector<std::int64_t> integers;
    std::string userPart;
    bool hasUser = false;
};

Filters filtersOf(const HistoryQuery& query) {
    Filters f;
    f.sql = " WHERE 1";
    if (!query.userPart.empty()) {
        // The user part comes first (parameter 1), as a blob.
        f.sql += " AND s.user_id IN (SELECT id FROM users WHERE instr(folded, ?1) > 0)";
        f.hasUser = true;
        f.userPart = query.userPart;
    }
    int next = 2;
    auto add = [&](std::string_view clause, std::int64_t value) {
        f.sql += " AND s.";
        f.sql += clause;
        f.sql += " ?" + std::to_string(next++);
        f.integers.push_back(value);
    };
    if (query.network) {
        add("address >=", query.network->low);
        add("address <=", query.network->high);
    }
    if (query.loginFrom)
        add("login >=", *query.loginFrom);
    if (query.loginUntil)
        add("login <", *query.loginUntil);
    return f;
}

void bindFilters(SqliteStatement& statement, const Filters& f) {
    if (f.hasUser)
        statement.bindBlob(1, f.userPart);
    for (std::size_t i = 0; i < f.integers.size(); ++i)
        statement.bind(static_cast<int>(i) + 2, f.integers[i]);
}

} // namespace

bool historyFileLooksWhole(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (size == 0)
        return true; // SQLite takes an empty file as a new database
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), kHeaderBytes)) {
        error = "not a history file (too short)";
        return false;
    }
    if (std::string_view(reinterpret_cast<const char*>(header.data()), 16) != kHeaderMagic) {
        error = "not a history file";
        return false;
    }
    std::uint32_t pageSize = bigEndian(&header[16], 2);
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t pages = bigEndian(&header[28], 4);
    // The page count is only kept when the two change counters agree; else SQLite counts the
    // file's own size, and there is nothing to compare.
    const bool countValid = bigEndian(&header[24], 4) == bigEndian(&header[92], 4) && pages != 0;
    std::filesystem::path wal = file;
    wal += "-wal";
    const bool walHasFrames = std::filesystem::file_size(wal, ec) > 32 && !ec;
    if (countValid && !walHasFrames &&
        static_cast<std::uintmax_t>(pages) * pageSize > size) {
        error = "the file is cut short (" + std::to_string(size) + " bytes of " +
                std::to_string(static_cast<std::uintmax_t>(pages) * pageSize) + ")";
        return false;
    }
    return true;
}

std::unique_ptr<HistoryStore> HistoryStore::open(const std::filesystem::path& file,
                                                 Access access, std::string& error) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (access == Access::Search && !exists) {
        error = "no history file";
        return nullptr;
    }
    if (exists && !historyFileLooksWhole(file, error))
        return nullptr;
    const SqliteDatabase::Mode mode = access == Access::Record
                                          ? SqliteDatabase::Mode::ReadWriteCreate
                                          : SqliteDatabase::Mode::ReadWrite;
    auto db = SqliteDatabase::open(fileText(file), mode, error);
    if (!db && access == Access::Search)
        db = SqliteDatabase::open(fileText(file), SqliteDatabase::Mode::ReadOnly, error);
    if (!db)
        return nullptr;
    sqlite3_busy_timeout(db->handle(), kBusyTimeoutMs);
    std::unique_ptr<HistoryStore> store(new HistoryStore(std::move(db)));
    // Reading the schema reads the header: a file that is no database fails here, before
    // anything could be written to it.
    if (!store->db_->queryInteger("SELECT count(*) FROM sqlite_master", error))
        return nullptr;
    // Nothing is written, not even the journal's mode, before the file is known to be ours.
    if (!store->readVersion(error))
        return nullptr;
    const bool readOnly = sqlite3_db_readonly(store->db_->handle(), "main") == 1;
    if (readOnly && access == Access::Record) {
        // SQLite opens a file it may not write for reading only, without a word.
        error = "the history file cannot be written";
        return nullptr;
    }
    if (!readOnly) {
        // Full durability of every commit is not needed: with the journal, a killed process
        // loses nothing; only a crash of the whole machine may lose the last records.
        const auto journal = store->db_->queryInteger("PRAGMA journal_mode=WAL", error);
        (void)journal;
        if (!store->db_->exec("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", error))
            return nullptr;
    }
    if (!store->migrate(error))
        return nullptr;
    if (readOnly && store->version_ != kHistorySchemaVersion) {
        error = "the history file is of version " + std::to_string(store->version_) +
                " and read-only";
        return nullptr;
    }
    if (!readOnly && !store->prepareWrites(error))
        return nullptr;
    return store;
}

bool HistoryStore::readVersion(std::string& error) {
    const auto version = db_->queryInteger("PRAGMA user_version", error);
    if (!version)
        return false;
    version_ = static_cast<int>(*version);
    if (version_ > kHistorySchemaVersion) {
        error = "the history file is of a later version (" + std::to_string(version_) + ")";
        return false;
    }
    if (version_ < 0) {
        error = "the history file has no version";
        return false;
    }
    if (version_ == 0) {
        // Version 0 is a file that SQLite made and nothing filled: anything in it is not ours.
        const auto tables = db_->queryInteger("SELECT count(*) FROM sqlite_master", error);
        if (!tables)
            return false;
        if (*tables != 0) {
            error = "not a history file (tables of another program)";
            return false;
        }
    }
    return true;
}

bool HistoryStore::migrate(std::string& error) {
    if (sqlite3_db_readonly(db_->handle(), "main") == 1)
        return true;
    for (int step = version_; step < kHistorySchemaVersion; ++step) {
        std::string sql = "BEGIN IMMEDIATE;";
        sql += kHistorySchemaSteps[static_cast<std::size_t>(step)];
        sql += "PRAGMA user_version=" + std::to_string(step + 1) + ";COMMIT;";
        if (!db_->exec(sql, error)) {
            std::string ignored;
            db_->exec("ROLLBACK", ignored);
            error = "schema step " + std::to_string(step + 1) + ": " + error;
            return false;
        }
        version_ = step + 1;
    }
    return true;
}

bool HistoryStore::prepareWrites(std::string& error) {
    insertUser_ = db_->prepare("INSERT OR IGNORE INTO users (name, folded) VALUES (?1, ?2)");
    selectUser_ = db_->prepare("SELECT id FROM users WHERE name = ?1");
    insertSession_ = db_->prepare(
        "INSERT INTO sessions (user, address, port, host, login, last_record, user_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?6)");
    insertFlight_ = db_->prepare(
        "INSERT INTO flights (session, time, aircraft, pack, start_position, iff) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    touchSession_ =
        db_->prepare("UPDATE sessions SET last_record = max(last_record, ?2) WHERE id = ?1");
    closeSession_ = db_->prepare(
        "UPDATE sessions SET logout = ?2, last_record = max(last_record, ?2), end_kind = ?3, "
        "host = CASE WHEN ?4 = '' THEN host ELSE ?4 END WHERE id = ?1 AND end_kind = 0");
    insertChat_ = db_->prepare(
        "INSERT INTO chat (session, time, sender, address, text) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const SqliteStatement* s : {&insertUser_, &selectUser_, &insertSession_, &insertFlight_,
                                     &touchSession_, &closeSession_, &insertChat_}) {
        if (!s->prepared()) {
            error = db_->message();
            return false;
        }
    }
    return true;
}

bool HistoryStore::done(SqliteStatement& statement) {
    const int code = statement.step();
    const bool ok = code == SQLITE_DONE || code == SQLITE_ROW;
    if (!ok)
        lastError_ = db_->message();
    statement.reset();
    return ok;
}

int HistoryStore::closeCutSessions() {
    std::string error;
    if (!db_->exec("UPDATE sessions SET logout = last_record, end_kind = 4 WHERE end_kind = 0",
                   error)) {
        lastError_ = error;
        return -1;
    }
    return db_->changes();
}

bool HistoryStore::userId(std::string_view user, std::int64_t& id) {
    insertUser_.bindBlob(1, user);
    insertUser_.bindBlob(2, foldUserText(user));
    if (!done(insertUser_))
        return false;
    selectUser_.bindBlob(1, user);
    const int code = selectUser_.step();
    if (code != SQLITE_ROW) {
        lastError_ = db_->message();
        selectUser_.reset();
        return false;
    }
    id = selectUser_.integer(0);
    selectUser_.reset();
    return true;
}

bool HistoryStore::openSession(std::string_view user, std::uint32_t address, int port,
                               std::string_view host, std::int64_t time, std::int64_t& id) {
    std::int64_t user_id = 0;
    std::string error;
    // The user and the session go in together, so a kill between them leaves neither.
    if (!db_->exec("BEGIN", error)) {
        lastError_ = error;
        return false;
    }
    bool ok = userId(user, user_id);
    if (ok) {
        insertSession_.bindBlob(1, user);
        insertSession_.bind(2, address);
        insertSession_.bind(3, port);
        insertSession_.bindText(4, host);
        insertSession_.bind(5, time);
        insertSession_.bind(6, user_id);
        ok = done(insertSession_);
    }
    if (ok)
        id = db_->lastInsertId();
    if (!db_->exec(ok ? "COMMIT" : "ROLLBACK", error)) {
        lastError_ = error;
        return false;
    }
    return ok;
}

bool HistoryStore::addFlight(std::int64_t session, std::int64_t time, std::string_view aircraft,
                             std::string_view pack, std::string_view startPosition, int iff) {
    std::string error;
    if (!db_->exec("BEGIN", error)) {
        lastError_ = error;
        return false;
    }
    insertFlight_.bind(1, session);
    insertFlight_.bind(2, time);
    insertFlight_.bindBlob(3, aircraft);
    insertFlight_.bindBlob(4, pack);
    insertFlight_.bindBlob(5, startPosition);
    insertFlight_.bind(6, iff);
    bool ok = done(insertFlight_);
    if (ok) {
        touchSession_.bind(1, session);
        touchSession_.bind(2, time);
        ok = done(touchSession_);
    }
    if (!db_->exec(ok ? "COMMIT" : "ROLLBACK", error)) {
        lastError_ = error;
        return false;
    }
    return ok;
}

bool HistoryStore::closeSession(std::int64_t session, std::int64_t time, SessionEnd end,
                                std::string_view host) {
    closeSession_.bind(1, session);
    closeSession_.bind(2, time);
    closeSession_.bind(3, static_cast<int>(end));
    closeSession_.bindText(4, host);
    return done(closeSession_);
}

bool HistoryStore::addChat(std::int64_t session, std::int64_t time, std::string_view sender,
                           std::uint32_t address, std::string_view text) {
    if (session != 0)
        insertChat_.bind(1, session);
    else
        insertChat_.bindNull(1);
    insertChat_.bind(2, time);
    insertChat_.bindBlob(3, sender);
    insertChat_.bind(4, address);
    insertChat_.bindBlob(5, text);
    if (!done(insertChat_))
        return false;
    if (session == 0)
        return true;
    touchSession_.bind(1, session);
    touchSession_.bind(2, time);
    return done(touchSession_);
}

int HistoryStore::prune(std::int64_t before, int batch) {
    SqliteStatement sessions = db_->prepare(
        "DELETE FROM sessions WHERE id IN (SELECT id FROM sessions WHERE login < ?1 AND "
        "end_kind <> 0 ORDER BY login LIMIT ?2)");
    SqliteStatement chat = db_->prepare(
        "DELETE FROM chat WHERE id IN (SELECT id FROM chat WHERE time < ?1 ORDER BY time "
        "LIMIT ?2)");
    SqliteStatement users = db_->prepare(
        "DELETE FROM users WHERE NOT EXISTS (SELECT 1 FROM sessions WHERE user_id = users.id)");
    if (!sessions.prepared() || !chat.prepared() || !users.prepared()) {
        lastError_ = db_->message();
        return -1;
    }
    sessions.bind(1, before);
    sessions.bind(2, batch);
    if (!done(sessions))
        return -1;
    const int removed = db_->changes();
    chat.bind(1, before);
    chat.bind(2, batch);
    if (!done(chat))
        return -1;
    if (removed > 0 && !done(users))
        return -1;
    return removed;
}

bool HistoryStore::search(const HistoryQuery& query, std::size_t limit, std::int64_t now,
                          HistorySearchResult& result) {
    result = {};
    const Filters f = filtersOf(query);
    const std::string length = "(coalesce(s.logout, ?" + std::to_string(f.integers.size() + 2) +
                               ") - s.login)";
    SqliteStatement rows = db_->prepare(
        "SELECT s.id, s.user, s.address, s.port, s.host, s.login, s.logout, s.end_kind "
        "FROM sessions s" +
        f.sql + " ORDER BY s.login DESC, s.id DESC LIMIT ?" +
        std::to_string(f.integers.size() + 3));
    SqliteStatement totals = db_->prepare("SELECT count(*), coalesce(sum(max(" + length +
                                          ", 0)), 0) FROM sessions s" + f.sql);
    SqliteStatement users = db_->prepare(
        "SELECT s.user, count(*), coalesce(sum(max(" + length + ", 0)), 0) AS t FROM sessions s" +
        f.sql + " GROUP BY s.user_id ORDER BY t DESC, s.user LIMIT ?" +
        std::to_string(f.integers.size() + 3));
    SqliteStatement flights =
        db_->prepare("SELECT aircraft FROM flights WHERE session = ?1 ORDER BY id");
    if (!rows.prepared() || !totals.prepared() || !users.prepared() || !flights.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    const int nowIndex = static_cast<int>(f.integers.size()) + 2;
    const auto limitValue = static_cast<std::int64_t>(limit);
    bindFilters(rows, f);
    rows.bind(nowIndex, now);
    rows.bind(nowIndex + 1, limitValue);
    int code;
    while ((code = rows.step()) == SQLITE_ROW) {
        HistorySession s;
        s.id = rows.integer(0);
        s.userName = rows.bytes(1);
        s.address = static_cast<std::uint32_t>(rows.integer(2));
        s.port = static_cast<int>(rows.integer(3));
        s.hostName = rows.bytes(4);
        s.login = rows.integer(5);
        if (!rows.isNull(6))
            s.logout = rows.integer(6);
        s.end = static_cast<SessionEnd>(rows.integer(7));
        flights.bind(1, s.id);
        while (flights.step() == SQLITE_ROW)
            s.aircraft.push_back(flights.bytes(0));
        flights.reset();
        result.sessions.push_back(std::move(s));
    }
    if (code != SQLITE_DONE) {
        lastError_ = db_->message();
        return false;
    }
    bindFilters(totals, f);
    totals.bind(nowIndex, now);
    if (totals.step() != SQLITE_ROW) {
        lastError_ = db_->message();
        return false;
    }
    result.totals = {totals.integer(0), totals.integer(1)};
    bindFilters(users, f);
    users.bind(nowIndex, now);
    users.bind(nowIndex + 1, limitValue);
    while ((code = users.step()) == SQLITE_ROW)
        result.users.push_back({users.bytes(0), users.integer(1), users.integer(2)});
    if (code != SQLITE_DONE) {
        lastError_ = db_->message();
        return false;
    }
    return true;
}

bool HistoryStore::recordBan(std::string_view address, std::string_view mask,
                             std::string_view comment, std::int64_t time,
                             std::optional<std::int64_t> expires, std::string_view by,
                             std::int64_t& id) {
    SqliteStatement insert = db_->prepare(
        "INSERT INTO bans (address, mask, comment, banned_at, expires, banned_by) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!insert.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    insert.bindText(1, address);
    insert.bindText(2, mask);
    insert.bindBlob(3, comment);
    insert.bind(4, time);
    if (expires)
        insert.bind(5, *expires);
    else
        insert.bindNull(5);
    insert.bindText(6, by);
    if (!done(insert))
        return false;
    id = db_->lastInsertId();
    return true;
}

bool HistoryStore::liftBan(std::string_view address, std::string_view mask, std::int64_t time,
                           std::string_view by) {
    SqliteStatement update = db_->prepare(
        "UPDATE bans SET lifted_at = ?3, lifted_by = ?4 WHERE id = (SELECT id FROM bans WHERE "
        "address = ?1 AND mask = ?2 AND lifted_at IS NULL ORDER BY id DESC LIMIT 1)");
    if (!update.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    update.bindText(1, address);
    update.bindText(2, mask);
    update.bind(3, time);
    update.bindText(4, by);
    return done(update);
}

bool HistoryStore::readBans(SqliteStatement& rows, std::vector<BanRecord>& bans) {
    bans.clear();
    int code;
    while ((code = rows.step()) == SQLITE_ROW) {
        BanRecord b;
        b.id = rows.integer(0);
        b.address = rows.bytes(1);
        b.mask = rows.bytes(2);
        b.comment = rows.bytes(3);
        b.bannedAt = rows.integer(4);
        if (!rows.isNull(5))
            b.expires = rows.integer(5);
        b.bannedBy = rows.bytes(6);
        if (!rows.isNull(7))
            b.liftedAt = rows.integer(7);
        b.liftedBy = rows.bytes(8);
        bans.push_back(std::move(b));
    }
    if (code != SQLITE_DONE) {
        lastError_ = db_->message();
        return false;
    }
    return true;
}

namespace {
constexpr std::string_view kBanColumns =
    "SELECT id, address, mask, comment, banned_at, expires, banned_by, lifted_at, "
    "coalesce(lifted_by, '') FROM bans ";
} // namespace

bool HistoryStore::dueBans(std::int64_t now, std::vector<BanRecord>& bans) {
    SqliteStatement rows = db_->prepare(std::string(kBanColumns) +
                                        "WHERE lifted_at IS NULL AND expires <= ?1 ORDER BY "
                                        "expires, id");
    if (!rows.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    rows.bind(1, now);
    return readBans(rows, bans);
}

bool HistoryStore::timedBansInForce(std::vector<BanRecord>& bans) {
    SqliteStatement rows = db_->prepare(std::string(kBanColumns) +
                                        "WHERE lifted_at IS NULL AND expires IS NOT NULL "
                                        "ORDER BY expires, id");
    if (!rows.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    return readBans(rows, bans);
}

bool HistoryStore::recentBans(std::size_t limit, std::vector<BanRecord>& bans) {
    SqliteStatement rows =
        db_->prepare(std::string(kBanColumns) + "ORDER BY max(banned_at, coalesce(lifted_at, 0)) "
                                                "DESC, id DESC LIMIT ?1");
    if (!rows.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    rows.bind(1, static_cast<std::int64_t>(limit));
    return readBans(rows, bans);
}

bool HistoryStore::watchList(std::vector<std::string>& texts) {
    texts.clear();
    SqliteStatement rows = db_->prepare("SELECT text FROM watch ORDER BY id");
    if (!rows.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    int code;
    while ((code = rows.step()) == SQLITE_ROW)
        texts.push_back(rows.bytes(0));
    if (code != SQLITE_DONE) {
        lastError_ = db_->message();
        return false;
    }
    return true;
}

bool HistoryStore::setWatchList(std::span<const std::string> texts) {
    std::string error;
    if (!db_->exec("BEGIN; DELETE FROM watch;", error)) {
        lastError_ = error;
        std::string ignored;
        db_->exec("ROLLBACK", ignored);
        return false;
    }
    SqliteStatement insert = db_->prepare("INSERT INTO watch (text) VALUES (?1)");
    bool ok = insert.prepared();
    for (std::size_t i = 0; ok && i < texts.size(); ++i) {
        insert.bindText(1, texts[i]);
        ok = done(insert);
    }
    if (!ok && lastError_.empty())
        lastError_ = db_->message();
    if (!db_->exec(ok ? "COMMIT" : "ROLLBACK", error)) {
        lastError_ = error;
        return false;
    }
    return ok;
}

bool HistoryStore::sessionSpans(std::int64_t from, std::int64_t to,
                                std::vector<SessionSpan>& spans) {
    spans.clear();
    SqliteStatement rows = db_->prepare(
        "SELECT login, logout FROM sessions WHERE logout >= ?1 AND login <= ?2 "
        "UNION ALL SELECT login, logout FROM sessions WHERE end_kind = 0 AND login <= ?2");
    if (!rows.prepared()) {
        lastError_ = db_->message();
        return false;
    }
    rows.bind(1, from);
    rows.bind(2, to);
    int code;
    while ((code = rows.step()) == SQLITE_ROW) {
        SessionSpan span{rows.integer(0), std::nullopt};
        if (!rows.isNull(1))
            span.logout = rows.integer(1);
        spans.push_back(span);
    }
    if (code != SQLITE_DONE) {
        lastError_ = db_->message();
        return false;
    }
    return true;
}

} // namespace av
