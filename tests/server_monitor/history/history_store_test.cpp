/*
 * Exercises HistoryStore on real SQLite files: creating and migrating the schema, recording
 * sessions with their flights and chat, searching, pruning, and keeping the watch list. Most tests
 * open a store for recording, write through small helpers and compare what a search returns. Where
 * persistence matters, the store is closed by leaving a scope and the same file is opened again.
 * Other tests hand it damaged, foreign or absent files, which it must refuse without changing or
 * creating anything.
 */
#include "server_monitor/history/adapter/history_store.h"

#include "server_monitor/history/core/history_schema.h"

#include "../../common/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace av {
namespace {

// Binary mode keeps Windows from translating line ends, which would spoil the byte for byte
// comparison.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// SQLite takes file names in UTF-8 on every platform.
std::string utf8(const std::filesystem::path& file) {
    const auto text = file.u8string();
    return std::string(text.begin(), text.end());
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// this returns.
void writeAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Returns null after a failure it has already reported, so a test that goes on to use the store
// should check it first.
std::unique_ptr<HistoryStore> openRecord(const std::filesystem::path& file) {
    std::string error;
    auto store = HistoryStore::open(file, HistoryStore::Access::Record, error);
    EXPECT_TRUE(store) << error;
    return store;
}

// Opens a session and returns its id, which the flight, chat and close calls need. The port is
// 5000 for all of them, as no test here depends on it.
std::int64_t session(HistoryStore& store, std::string_view user, std::uint32_t address,
                     std::int64_t login) {
    std::int64_t id = 0;
    EXPECT_TRUE(store.openSession(user, address, 5000, "", login, id)) << store.lastError();
    return id;
}

// A session still open is counted up to now, so the value matters when a result may hold one; the
// default 0 serves searches over closed sessions.
HistorySearchResult search(HistoryStore& store, const HistoryQuery& query, std::int64_t now = 0) {
    HistorySearchResult result;
    EXPECT_TRUE(store.search(query, 100, now, result)) << store.lastError();
    return result;
}

TEST(HistoryStore, NewFileRunsEveryStepAndFindsByNameNetworkAndDay) {
    test::TempFolder dir;
    auto store = openRecord(dir.path() / "h.sqlite3");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), kHistorySchemaVersion);
    // Three logins at 1000, 2000 and 3000, of which the third is never closed. The filters below
    // each have to leave out at least one of them.
    const std::int64_t a = session(*store, "Pilot01", 0x0A000001, 1000);
    const std::int64_t b = session(*store, "pilot02", 0x0A000102, 2000);
    session(*store, "Other", 0x0B000001, 3000);
    EXPECT_TRUE(store->addFlight(a, 1010, "F-15C", "Pack", "RW01", 1));
    EXPECT_TRUE(store->addFlight(a, 1020, "F-16C", "", "RW01", 2));
    EXPECT_TRUE(store->closeSession(a, 1100, SessionEnd::Logout, "host.example"));
    EXPECT_TRUE(store->closeSession(b, 2050, SessionEnd::Logout, ""));
    EXPECT_TRUE(store->addChat(b, 2010, "pilot02", 0x0A000102, "hello"));

    HistoryQuery byName;
    // The part is given in lower case and still finds "Pilot01", while "Other" stays out.
    byName.userPart = "pilot";
    auto r = search(*store, byName, 5000);
    ASSERT_EQ(r.sessions.size(), 2u);
    EXPECT_EQ(r.sessions[0].userName, "pilot02"); // newest first
    EXPECT_EQ(r.sessions[1].userName, "Pilot01");
    EXPECT_EQ(r.sessions[1].aircraft, (std::vector<std::string>{"F-15C", "F-16C"}));
    EXPECT_EQ(r.sessions[1].hostName, "host.example");
    EXPECT_EQ(r.sessions[1].end, SessionEnd::Logout);
    EXPECT_EQ(r.totals.sessions, 2);
    // Closed sessions count from login to logout: 1100 - 1000 and 2050 - 2000.
    EXPECT_EQ(r.totals.seconds, 100 + 50);
    ASSERT_EQ(r.users.size(), 2u);
    // Unlike the sessions, the users do not start with the newest: Pilot01 leads with 100 seconds
    // against 50 for pilot02.
    EXPECT_EQ(r.users[0].userName, "Pilot01");
    EXPECT_EQ(r.users[0].seconds, 100);

    HistoryQuery byNetwork;
    byNetwork.network = Ipv4Range{0x0A000100, 0x0A0001FF};
    r = search(*store, byNetwork, 5000);
    ASSERT_EQ(r.sessions.size(), 1u);
    EXPECT_EQ(r.sessions[0].id, b);

    HistoryQuery byDay;
    byDay.loginFrom = 2000;
    // The end is exclusive: the login at exactly 3000 is left out, while the one at exactly 2000
    // is found.
    byDay.loginUntil = 3000;
    r = search(*store, byDay, 5000);
    ASSERT_EQ(r.sessions.size(), 1u);
    EXPECT_EQ(r.sessions[0].id, b);

    // The open one counts to now.
    r = search(*store, {}, 5000);
    EXPECT_EQ(r.totals.sessions, 3);
    // The last term is the open session, from its login at 3000 to now at 5000.
    EXPECT_EQ(r.totals.seconds, 100 + 50 + 2000);
}

TEST(HistoryStore, KilledRunsSessionsCloseAtTheirLastRecordAsCutShort) {
    test::TempFolder dir;
    const auto file = dir.path() / "h.sqlite3";
    {
        auto store = openRecord(file);
        const std::int64_t a = session(*store, "a", 1, 100);
        EXPECT_TRUE(store->addFlight(a, 150, "F-15C", "", "", 1));
        // The chat at 170 is later than the flight at 150, so it becomes the last record of a, and
        // a must end there. Session b has nothing after its login and must end at 200, with no
        // length.
        EXPECT_TRUE(store->addChat(a, 170, "a", 1, "hi"));
        session(*store, "b", 2, 200);
        const std::int64_t c = session(*store, "c", 3, 300);
        EXPECT_TRUE(store->closeSession(c, 320, SessionEnd::Logout, ""));
    } // no closing: as a kill leaves it
    auto store = openRecord(file);
    // Counts a and b; c had a proper logout and keeps it. A second call finds nothing left to
    // close.
    EXPECT_EQ(store->closeCutSessions(), 2);
    const auto r = search(*store, {}, 9999);
    ASSERT_EQ(r.sessions.size(), 3u);
    // Results come newest first, so index 2 is a, 1 is b and 0 is c.
    EXPECT_EQ(r.sessions[2].logout, 170);
    EXPECT_EQ(r.sessions[2].end, SessionEnd::CutShort);
    EXPECT_EQ(r.sessions[1].logout, 200);
    EXPECT_EQ(r.sessions[1].end, SessionEnd::CutShort);
    EXPECT_EQ(r.sessions[0].end, SessionEnd::Logout);
    EXPECT_EQ(store->closeCutSessions(), 0);
}

TEST(HistoryStore, AnOlderVersionMigrates) {
    test::TempFolder dir;
    const auto file = dir.path() / "h.sqlite3";
    {
        // A file of version 1, as that version wrote it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(utf8(file).c_str(), &db), SQLITE_OK);
        // Runs the first schema step alone and then sets user_version to 1, so that the later
        // steps are left for open to apply.
        std::string sql(kHistorySchemaSteps[0]);
        sql += "PRAGMA user_version=1;"
               "INSERT INTO sessions (user, address, port, login, logout, last_record, end_kind) "
               "VALUES (CAST('OldPilot' AS BLOB), 167772161, 5000, 100, 200, 200, 1),"
               "       (CAST('oldpilot' AS BLOB), 167772162, 5001, 300, 400, 400, 1),"
               "       (CAST('Someone' AS BLOB), 167772163, 5002, 500, 600, 600, 1);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    auto store = openRecord(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), kHistorySchemaVersion);
    HistoryQuery q;
    // Matches both spellings whatever their case, yet OldPilot and oldpilot stay separate users. A
    // migration that merged them would show here as one user.
    q.userPart = "oldp";
    auto r = search(*store, q);
    ASSERT_EQ(r.sessions.size(), 2u);
    EXPECT_EQ(r.users.size(), 2u); // two spellings, two users
    // New sessions of a migrated user find the user it had.
    session(*store, "OldPilot", 167772161, 700);
    r = search(*store, q, 800);
    EXPECT_EQ(r.sessions.size(), 3u);
    // Still two: the new session was attached to the migrated OldPilot. A third user would mean
    // that names are stored differently after the migration than by openSession.
    EXPECT_EQ(r.users.size(), 2u);
}

TEST(HistoryStore, PruneRemovesClosedSessionsBeforeTheCutInBatches) {
    test::TempFolder dir;
    auto store = openRecord(dir.path() / "h.sqlite3");
    // Five sessions that log in at 100 to 104 and log out at 200 to 204, all before the cut at
    // 500.
    for (int i = 0; i < 5; ++i) {
        const std::int64_t id = session(*store, "old", 1, 100 + i);
        EXPECT_TRUE(store->addFlight(id, 100 + i, "F-15C", "", "", 1));
        EXPECT_TRUE(store->closeSession(id, 200 + i, SessionEnd::Logout, ""));
    }
    session(*store, "stillopen", 2, 150); // open: kept whatever its age
    const std::int64_t recent = session(*store, "new", 3, 1000);
    EXPECT_TRUE(store->closeSession(recent, 1100, SessionEnd::Logout, ""));
    EXPECT_TRUE(store->addChat(0, 50, "x", 4, "old chat"));
    EXPECT_TRUE(store->addChat(recent, 1050, "new", 3, "new chat"));

    // Each call removes at most three sessions and returns how many went: 3, then 2, then 0. A
    // caller can repeat it until it returns 0. The old chat line is not part of these counts.
    EXPECT_EQ(store->prune(500, 3), 3);
    EXPECT_EQ(store->prune(500, 3), 2);
    EXPECT_EQ(store->prune(500, 3), 0);
    const auto r = search(*store, {}, 2000);
    ASSERT_EQ(r.sessions.size(), 2u);
    EXPECT_EQ(r.sessions[0].userName, "new");
    EXPECT_EQ(r.sessions[1].userName, "stillopen");
    HistoryQuery old;
    old.userPart = "old";
    EXPECT_TRUE(search(*store, old).sessions.empty());
}

TEST(HistoryStore, PerMinuteSpansFindOverlappingSessions) {
    test::TempFolder dir;
    auto store = openRecord(dir.path() / "h.sqlite3");
    const std::int64_t a = session(*store, "a", 1, 100);
    EXPECT_TRUE(store->closeSession(a, 200, SessionEnd::Logout, ""));
    session(*store, "b", 2, 150);
    const std::int64_t c = session(*store, "c", 3, 10);
    EXPECT_TRUE(store->closeSession(c, 20, SessionEnd::Logout, ""));
    std::vector<SessionSpan> spans;
    // Asks for the span from 50 to 1000. Session a (100 to 200) lies inside it and b is open since
    // 150, but c ended at 20, before it starts.
    ASSERT_TRUE(store->sessionSpans(50, 1000, spans));
    EXPECT_EQ(spans.size(), 2u);
}

// Files the monitor must refuse, and leave byte for byte as they were.
TEST(HistoryStore, DamagedFilesAreRefusedAndLeftAlone) {
    test::TempFolder dir;
    // The seed is fixed and the standard defines the sequence of mt19937, so the noise is the same
    // in every run and a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());

    // Enough sessions to make the file larger than 8192 bytes. The inner scope closes the store
    // before the bytes are read, so no connection is still writing to them.
    const auto whole = dir.path() / "whole.sqlite3";
    {
        auto store = openRecord(whole);
        for (int i = 0; i < 2000; ++i)
            session(*store, "pilot" + std::to_string(i), static_cast<std::uint32_t>(i), i);
    }
    const std::string wholeBytes = readAll(whole);
    ASSERT_GT(wholeBytes.size(), 8192u);

    struct Case {
        std::string name;
        std::string bytes;
    };
    // An SQLite file starts with a header of 100 bytes. The second case keeps that header whole
    // and spoils what follows, the third loses the second half of the file, and the last is
    // shorter than a header.
    const Case cases[] = {
        {"noise", noise},
        {"header_then_noise", wholeBytes.substr(0, 100) + noise},
        {"cut_short", wholeBytes.substr(0, wholeBytes.size() / 2)},
        {"other_program", {}}, // filled below
        {"few_bytes", "SQLite"},
    };
    for (const Case& c : cases) {
        const auto file = dir.path() / (c.name + ".sqlite3");
        // This one is a sound database made by SQLite itself, so it has to be refused for what it
        // contains and not for damage.
        if (c.name == "other_program") {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(utf8(file).c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            writeAll(file, c.bytes);
        }
        const std::string before = readAll(file);
        // Both ways of opening get the same file in turn, so the comparison after the loop covers
        // a change made by either.
        for (auto access : {HistoryStore::Access::Record, HistoryStore::Access::Search}) {
            std::string error;
            auto store = HistoryStore::open(file, access, error);
            EXPECT_FALSE(store) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        }
        EXPECT_TRUE(readAll(file) == before) << c.name; // not printed: kilobytes of bytes
        auto wal = file;
        // += appends to the name without a separator, giving the name SQLite uses for its
        // write-ahead log. Such a file would be a trace left by the refused open.
        wal += "-wal";
        EXPECT_FALSE(std::filesystem::exists(wal)) << c.name;
    }
}

TEST(HistoryStore, TheWatchListIsKeptInItsOrderAndReplacedWhole) {
    test::TempFolder dir;
    const auto file = dir.path() / "h.sqlite3";
    {
        auto store = openRecord(file);
        ASSERT_TRUE(store->setWatchList(std::vector<std::string>{"b", "10.0.0.0/8", "a"}));
        // Replaces the three entries before it instead of adding to them, and z stays ahead of a:
        // the order is the given one, not the alphabet's.
        ASSERT_TRUE(store->setWatchList(std::vector<std::string>{"z", "a"}));
    }
    auto store = openRecord(file);
    std::vector<std::string> texts;
    ASSERT_TRUE(store->watchList(texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"z", "a"}));
    ASSERT_TRUE(store->setWatchList(std::vector<std::string>{}));
    // texts still holds the two entries from before, so this also shows that watchList drops the
    // old content of the vector.
    ASSERT_TRUE(store->watchList(texts));
    EXPECT_TRUE(texts.empty());
}

TEST(HistoryStore, SearchNeedsAFileAndRecordMakesOne) {
    test::TempFolder dir;
    std::string error;
    EXPECT_FALSE(HistoryStore::open(dir.path() / "none", HistoryStore::Access::Search, error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
    // The returned store is a temporary and closes at the end of the statement, before the next
    // line opens the file for searching.
    EXPECT_TRUE(HistoryStore::open(dir.path() / "new", HistoryStore::Access::Record, error));
    EXPECT_TRUE(HistoryStore::open(dir.path() / "new", HistoryStore::Access::Search, error));
    // A folder that does not exist: the monitor says so, nothing is made.
    EXPECT_FALSE(HistoryStore::open(dir.path() / "no" / "h", HistoryStore::Access::Record, error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

// A working folder whose name is not ASCII (on Windows, not in the system's code page either):
// the file is made, and found again, under that very name.
TEST(HistoryStore, AWorkingFolderWithAJapaneseNameHoldsTheFile) {
    test::TempFolder dir;
    // A path built from a u8 literal is read as UTF-8 on every platform; a plain narrow literal
    // would go through the code page on Windows.
    const std::filesystem::path folder = dir.path() / u8"記録 サーバー";
    const auto file = folder / "Log" / "history.sqlite3";
    // The folders have to exist beforehand, because open makes a file but no folder for it.
    std::filesystem::create_directories(file.parent_path());
    {
        auto store = openRecord(file);
        ASSERT_TRUE(store);
        const std::int64_t id = session(*store, "pilot01", 1, 100);
        EXPECT_TRUE(store->closeSession(id, 200, SessionEnd::Logout, ""));
    }
    // Had the name been garbled on the way to SQLite, a second entry could appear beside the
    // folder, so the listing must hold exactly this one.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(utf8(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{utf8(folder.filename())});
    EXPECT_TRUE(std::filesystem::is_regular_file(file));

    std::string error;
    // Opening for search does not create a file, so success means that the recorded one was found
    // under this name.
    auto store = HistoryStore::open(file, HistoryStore::Access::Search, error);
    ASSERT_TRUE(store) << error;
    const auto r = search(*store, {}, 1000);
    ASSERT_EQ(r.sessions.size(), 1u);
    EXPECT_EQ(r.sessions[0].userName, "pilot01");
}

} // namespace
} // namespace av
