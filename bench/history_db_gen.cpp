// Writes a player history of many sessions for the history's benchmarks: SESSIONS sessions of
// USERS users (default 50,000) over the 365 days before now, each with one or two flights,
// from addresses spread over 10.0.0.0/8 and 172.16.0.0/12. The schema is the monitor's own
// (the file is made through the store); the rows go in one transaction.
//
//   history_db_gen FILE SESSIONS [USERS]

#include "server_monitor/history/adapter/history_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// Fills the database in steps that depend on each other: the store creates the file, users get ids
// 1 to USERS, each session picks a random user by that id, and flights take the row id of the
// session just inserted. Exit code 2 means wrong arguments, 1 a failed open or commit, 0 a
// finished commit and checkpoint.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: history_db_gen FILE SESSIONS [USERS]\n");
        return 2;
    }
    const std::string file = argv[1];
    const long long sessions = std::atoll(argv[2]);
    const long long users = argc == 4 ? std::atoll(argv[3]) : 50000;
    if (sessions <= 0 || users <= 0) {
        std::fprintf(stderr, "history_db_gen: SESSIONS and USERS must be positive\n");
        return 2;
    }
    std::string error;
    if (!av::HistoryStore::open(file, av::HistoryStore::Access::Record, error)) {
        std::fprintf(stderr, "history_db_gen: %s\n", error.c_str());
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* user = nullptr;
    sqlite3_stmt* session = nullptr;
    sqlite3_stmt* flight = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO users (id, name, folded) VALUES (?1, ?2, ?3)", -1, &user,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO sessions (user, address, port, host, login, logout, "
                       "last_record, end_kind, user_id) VALUES (?1, ?2, ?3, '', ?4, ?5, ?5, 1, ?6)",
                       -1, &session, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO flights (session, time, aircraft, pack, start_position, iff) "
                       "VALUES (?1, ?2, ?3, 'Pack', 'RW01_01', 1)",
                       -1, &flight, nullptr);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(users));
    for (long long i = 0; i < users; ++i) {
        // At most 15 bytes, as the game's names: the number is cut to its last 9 digits.
        char name[32];
        std::snprintf(name, sizeof name, "%s%05lld", i % 3 == 0 ? "Pilot" : "ace",
                      i % 1000000000LL);
        names.emplace_back(std::string(name).substr(0, 15));
        std::string folded = av::foldUserText(names.back());
        // The id is the index plus one; sessions bind u + 1 as user_id and rely on it.
        sqlite3_bind_int64(user, 1, i + 1);
        sqlite3_bind_blob(user, 2, names.back().data(), static_cast<int>(names.back().size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_blob(user, 3, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
        sqlite3_step(user);
        sqlite3_reset(user);
    }
    // The fixed seed gives the same draws on each run; only the times move, as they count from
    // now.
    std::mt19937_64 random(42);
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now()
                                                              .time_since_epoch())
            .count();
    const long long start = now - 365LL * 86400;
    const char* aircraft[] = {"F-15C", "F-16C", "MIG-29", "SU-27", "F-4E", "A-10A"};
    long long login = start;
    // The mean gap between logins in seconds. For 10,000 sessions it is 3153, and each login then
    // moves on by 0 to 6305. The lower bound of 1 keeps the modulus above zero when there are more
    // sessions than seconds in the year.
    const long long step = std::max(1LL, 365LL * 86400 / sessions);
    for (long long i = 0; i < sessions; ++i) {
        login += static_cast<long long>(random() % static_cast<unsigned long long>(2 * step));
        const long long u = static_cast<long long>(random() % static_cast<unsigned long long>(users));
        // Each user plays from a few addresses of their own network.
        const std::uint32_t base = u % 2 ? 0x0A000000u : 0xAC100000u;
        const std::uint32_t span = u % 2 ? 0x00FFFFFFu : 0x000FFFFFu;
        const std::uint32_t address =
            base + ((static_cast<std::uint32_t>(u) * 2654435761u + (random() % 4)) & span);
        const long long length = 60 + static_cast<long long>(random() % 7200);
        sqlite3_bind_blob(session, 1, names[static_cast<std::size_t>(u)].data(),
                          static_cast<int>(names[static_cast<std::size_t>(u)].size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(session, 2, address);
        sqlite3_bind_int64(session, 3, 1024 + static_cast<long long>(random() % 60000));
        sqlite3_bind_int64(session, 4, login);
        sqlite3_bind_int64(session, 5, login + length);
        sqlite3_bind_int64(session, 6, u + 1);
        sqlite3_step(session);
        sqlite3_reset(session);
        // Read before the flights go in, as each of their inserts changes the last row id.
        const long long id = sqlite3_last_insert_rowid(db);
        // The limit is drawn again at each check: the first flight is certain, the second has even
        // odds and a third cannot pass. They start 10 and 11 seconds after login, within even the
        // shortest session of 60 seconds.
        for (int f = 0; f < 1 + static_cast<int>(random() % 2); ++f) {
            const char* a = aircraft[random() % 6];
            sqlite3_bind_int64(flight, 1, id);
            sqlite3_bind_int64(flight, 2, login + 10 + f);
            sqlite3_bind_blob(flight, 3, a, static_cast<int>(std::char_traits<char>::length(a)),
                              SQLITE_STATIC);
            sqlite3_step(flight);
            sqlite3_reset(flight);
        }
    }
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // some.
    sqlite3_finalize(user);
    sqlite3_finalize(session);
    sqlite3_finalize(flight);
    // sqlite3_exec stops at the first error, so code covers both statements. The checkpoint needs
    // the transaction ended; it moves the write-ahead log into the database file and empties the
    // log.
    const int code = sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr,
                                  nullptr, nullptr);
    sqlite3_close(db);
    return code == SQLITE_OK ? 0 : 1;
}
