/*
 * Drives a HistoryRecorder with the events of a monitor run and reads the resulting sessions back
 * from a real SQLite file in a temporary folder. Clients are entries of a ConnectionTable that the
 * test changes between calls; a tick after an entry was freed is what ends a session that had no
 * logout. Times are plain numbers handed to the calls. A failed write shows up in the error log,
 * which is read back as text.
 */
#include "server_monitor/history/adapter/history_recorder.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"

#include "../../common/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace av {
namespace {

// SQLite takes file names in UTF-8 on every platform.
std::string utf8(const std::filesystem::path& file) {
    // In C++20 u8string() holds char8_t, which std::string does not take directly, so the bytes
    // are copied one by one.
    const auto text = file.u8string();
    return std::string(text.begin(), text.end());
}

class Recorder : public ::testing::Test {
protected:
    Recorder()
        : errorLog_(dir_.path() / "MoniErrLog.txt", clock_),
          recorder_(open(), errorLog_) {}

    std::unique_ptr<HistoryStore> open() {
        std::string error;
        return HistoryStore::open(dir_.path() / "h.sqlite3", HistoryStore::Access::Record, error);
    }

    // The entry stays in table_, so a test can alter it through the reference and free it later
    // with clear. Host 1 is stored as 0x0A580101, that is 10.88.1.1.
    ConnectionEntry& client(std::uint8_t host, std::uint16_t port, std::int64_t now,
                            std::string_view user) {
        ConnectionEntry* e = table_.take(rawAddress(10, 88, 1, host), port, now);
        e->userName.assign(user);
        e->lastSeen = now;
        return *e;
    }

    HistorySearchResult all(std::int64_t now = 100000) {
        HistorySearchResult result;
        // ASSERT macros return void and cannot be used in a function with a result, hence EXPECT
        // followed by a return of its own.
        EXPECT_TRUE(recorder_.available()) << errorLogText();
        if (!recorder_.available())
            return result;
        EXPECT_TRUE(recorder_.store()->search({}, 100, now, result));
        return result;
    }

    std::string errorLogText() {
        std::ifstream in(dir_.path() / "MoniErrLog.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Declaration order matters: the log and the database need dir_ when they are built, and the
    // recorder is destroyed before the table, the log and the folder it works with.
    test::TempFolder dir_;
    ManualClock clock_{1000};
    ErrorLog errorLog_;
    ConnectionTable table_;
    HistoryRecorder recorder_;
};

TEST_F(Recorder, LoginJoinLogoutMakeOneSession) {
    ASSERT_TRUE(recorder_.available());
    ConnectionEntry& e = client(1, 5001, 100, "pilot01");
    recorder_.login(100, table_, e);
    e.aircraft.assign("F-15C");
    e.startPosition.assign("RW01");
    e.iff = 2;
    recorder_.join(110, table_, e);
    recorder_.chat(115, table_, &e, "hello");
    recorder_.logout(130, table_, e);
    table_.clear(e);
    // The entry is already free here, and the tick must not end the logged-out session a second
    // time as Gone.
    recorder_.tick(table_);
    const auto r = all();
    ASSERT_EQ(r.sessions.size(), 1u);
    const HistorySession& s = r.sessions[0];
    EXPECT_EQ(s.userName, "pilot01");
    EXPECT_EQ(s.address, 0x0A580101u);
    EXPECT_EQ(s.port, 5001);
    EXPECT_EQ(s.login, 100);
    EXPECT_EQ(s.logout, 130);
    EXPECT_EQ(s.end, SessionEnd::Logout);
    EXPECT_EQ(s.aircraft, std::vector<std::string>{"F-15C"});
    // Login, join, chat and logout make one write each; the tick adds none.
    EXPECT_EQ(recorder_.writeTimes().writes, 4u);
}

TEST_F(Recorder, EntriesFreedWithoutLogoutEndAsGoneAtTheirLastSighting) {
    ConnectionEntry& idle = client(1, 5001, 100, "idle");
    recorder_.login(100, table_, idle);
    ConnectionEntry& twice = client(2, 5002, 100, "twice");
    recorder_.login(100, table_, twice);
    idle.lastSeen = 140;
    recorder_.tick(table_); // remembers 140
    table_.clear(idle);     // the idle sweep
    // This ends the first session of "twice" at 150, the time of the new login, even though the
    // entry was last seen at 100.
    recorder_.login(150, table_, twice); // a second login on the same connection
    recorder_.tick(table_);
    // A join from a client whose login was not seen opens a session of its own.
    ConnectionEntry& late = client(3, 5003, 160, kUnknownText);
    recorder_.join(160, table_, late);
    // Ends what is still open at 200: the second session of "twice" and the one of "late".
    recorder_.closeAll(200);
    const auto r = all();
    ASSERT_EQ(r.sessions.size(), 4u);
    // newest first: late (160), twice's second (150), then the two of 100 by id
    EXPECT_EQ(r.sessions[0].userName, "unknown");
    EXPECT_EQ(r.sessions[0].end, SessionEnd::Closed);
    EXPECT_EQ(r.sessions[1].login, 150);
    EXPECT_EQ(r.sessions[1].logout, 200);
    EXPECT_EQ(r.sessions[2].userName, "twice");
    EXPECT_EQ(r.sessions[2].logout, 150);
    EXPECT_EQ(r.sessions[2].end, SessionEnd::Gone);
    EXPECT_EQ(r.sessions[3].userName, "idle");
    EXPECT_EQ(r.sessions[3].logout, 140);
    EXPECT_EQ(r.sessions[3].end, SessionEnd::Gone);
}

TEST_F(Recorder, AFailedWriteIsOneLineAndTheHistoryGoesOff) {
    ConnectionEntry& e = client(1, 5001, 100, "pilot01");
    recorder_.login(100, table_, e);
    // Another connection takes the write lock and keeps it past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(utf8(dir_.path() / "h.sqlite3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // SQLite allows one writer at a time, so this write waits out the busy timeout and fails,
    // which turns the history off.
    recorder_.logout(130, table_, e);
    EXPECT_FALSE(recorder_.available());
    recorder_.login(140, table_, e); // nothing more is tried or said
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const std::string log = errorLogText();
    EXPECT_NE(log.find("History write failed"), std::string::npos) << log;
    // Searching again from one character past the first hit shows that the line was written once.
    EXPECT_EQ(log.find("History write failed", log.find("History write failed") + 1),
              std::string::npos);
}

} // namespace
} // namespace av
