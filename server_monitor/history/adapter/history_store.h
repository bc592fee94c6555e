#pragma once
// The player history file: sessions, their flights and their clients' chat, in one SQLite
// file with a write-ahead journal (readers never wait for the writer, and a killed process
// loses nothing it committed). Each write is one statement in its own transaction; nothing
// here runs per datagram. A file that is not a history, or whose pages are cut short, is
// refused as it is: it is never written, moved or removed.

#include "server_monitor/history/adapter/sqlite_handle.h"
#include "server_monitor/history/core/history_query.h"
#include "server_monitor/history/core/history_records.h"
#include "server_monitor/history/core/players_per_minute.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

inline constexpr std::string_view kHistoryFileName = "history.sqlite3";

struct HistorySearchResult {
    std::vector<HistorySession> sessions; // newest first, at most the limit asked for
    HistoryTotals totals;                 // of every session found, beyond the limit too
    std::vector<HistoryUserTotal> users;  // most time first
};

class HistoryStore {
public:
    enum class Access {
        Record,  // the monitor's own: made when missing, brought to the current schema
        Search,  // a reader's: must exist; brought to the current schema when writable
    };

    // nullptr with `error` (one line) when the file cannot be used.
    static std::unique_ptr<HistoryStore> open(const std::filesystem::path& file, Access access,
                                              std::string& error);

    // Closes every session left open by a run that was killed, at its last record, as cut
    // short. Returns how many, or -1 on a failure.
    int closeCutSessions();

    // Each returns false on a failure; `lastError()` says what failed.
    bool openSession(std::string_view user, std::uint32_t address, int port,
                     std::string_view host, std::int64_t time, std::int64_t& id);
    bool addFlight(std::int64_t session, std::int64_t time, std::string_view aircraft,
                   std::string_view pack, std::string_view startPosition, int iff);
    bool closeSession(std::int64_t session, std::int64_t time, SessionEnd end,
                      std::string_view host);
    // `session` 0: a sender whose session is not known.
    bool addChat(std::int64_t session, std::int64_t time, std::string_view sender,
                 std::uint32_t address, std::string_view text);
    // Removes at most `batch` closed sessions (with their flights and chat) that logged in
    // before `before`, and chat older than it. Returns how many sessions, or -1.
    int prune(std::int64_t before, int batch);

    // A ban given: `expires` nullopt for a permanent one.
    bool recordBan(std::string_view address, std::string_view mask, std::string_view comment,
                   std::int64_t time, std::optional<std::int64_t> expires, std::string_view by,
                   std::int64_t& id);
    // The ban in force of that address and mask (the newest), if any, lifted now.
    bool liftBan(std::string_view address, std::string_view mask, std::int64_t time,
                 std::string_view by);
    // Bans in force whose time has run out at `now`, oldest expiry first.
    bool dueBans(std::int64_t now, std::vector<BanRecord>& bans);
    // The bans in force that have an expiry.
    bool timedBansInForce(std::vector<BanRecord>& bans);
    // The newest `limit` bans, given or lifted.
    bool recentBans(std::size_t limit, std::vector<BanRecord>& bans);

    // The watch list's entries in their order; replaced whole, in one transaction.
    bool watchList(std::vector<std::string>& texts);
    bool setWatchList(std::span<const std::string> texts);

    // `now` gives open sessions their length so far.
    bool search(const HistoryQuery& query, std::size_t limit, std::int64_t now,
                HistorySearchResult& result);
    // Sessions that overlap [from, to].
    bool sessionSpans(std::int64_t from, std::int64_t to, std::vector<SessionSpan>& spans);

    int schemaVersion() const { return version_; }
    const std::string& lastError() const { return lastError_; }

private:
    explicit HistoryStore(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}
    bool readVersion(std::string& error);
    bool migrate(std::string& error);
    bool prepareWrites(std::string& error);
    bool userId(std::string_view user, std::int64_t& id);
    bool done(SqliteStatement& statement);
    bool readBans(SqliteStatement& statement, std::vector<BanRecord>& bans);

    std::unique_ptr<SqliteDatabase> db_;
    int version_ = 0;
    std::string lastError_;
    SqliteStatement insertUser_;
    SqliteStatement selectUser_;
    SqliteStatement insertSession_;
    SqliteStatement insertFlight_;
    SqliteStatement touchSession_;
    SqliteStatement closeSession_;
    SqliteStatement insertChat_;
};

// Whether the first bytes of a file are an SQLite file's header whose page count the file's
// size holds (a file cut short, by a copy or a full disk, is not opened).
bool historyFileLooksWhole(const std::filesystem::path& file, std::string& error);

} // namespace av
