// Bans with a length, every ban and unban in the history, and the watch list, as a live run
// on recording parts
// gives them: the filter and the entry while in force, the expiry only in the history, and at
// expiry the entry out of the filters, the list and "ipfilter.txt" with one event-log line.
#include "server_monitor/app/cavmoniapp.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "protocol/core/messages.h"
#include "tests/capture/datagram_builder.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recorded_app_options.h"
#include "tests/support/qt_wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace av {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Starting is left to each test, so that it can prepare the folder first, or start a second
// application on the same folder, clock and parts to act out a restart.
struct BanRun : ::testing::Test {
    test::TempFolder dir;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;

    // For a restart, reset `app` first: the assignment builds the new application before it
    // destroys the old one.
    void start() {
        test::qtApp();
        app = std::make_unique<CAvmoniApp>(clock, test::recordedAppOptions(dir.path(), parts));
        app->startUp();
    }
    std::vector<BanRecord> bans() {
        std::vector<BanRecord> out;
        EXPECT_NE(app->history(), nullptr);
        if (app->history()) {
            EXPECT_TRUE(app->history()->store()->recentBans(100, out));
        }
        return out;
    }
    std::string denyFile() const { return test::readBytes(dir / "ipfilter.txt"); }
    // Joins all the "avlog" files of the folder. The directory gives them in no fixed order, so
    // search the result for lines but do not rely on the order between files.
    std::string eventLog() const {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(dir / "Log")) {
            if (e.path().filename().string().starts_with("avlog"))
                all += test::readBytes(e.path());
        }
        return all;
    }
};

// Checks both sides of the expiry second, with a permanent ban beside the timed one to show that
// only the timed one goes.
TEST_F(BanRun, ATimedBanIsInForceUntilItsTimeThenLeavesTheListTheFileAndTheFilters) {
    start();
    ASSERT_TRUE(app->timedBansAvailable());
    ASSERT_TRUE(app->banHost("10.88.0.7", "pilot07", 3600));
    ASSERT_TRUE(app->banHost("10.88.0.8", "pilot08")); // permanent
    EXPECT_EQ(denyFile(), "10.88.0.7\t255.255.255.255\tpilot07\r\n"
                          "10.88.0.8\t255.255.255.255\tpilot08\r\n");
    // Only the timed ban appears, keyed by address and mask with its absolute end time; a
    // permanent ban has no entry.
    EXPECT_EQ(app->sheetValues().denyExpiries,
              (DenyExpiries{{{"10.88.0.7", "255.255.255.255"}, 1203512709 + 3600}}));

    // One second short of the hour, so the check must leave both entries in place.
    clock.advanceSeconds(3599);
    app->expireBans();
    EXPECT_EQ(app->denyList()->entries().size(), 2u);

    clock.advanceSeconds(1);
    // Drops the steps of the two bans, so that the removal found below can only come from the
    // expiry.
    parts->record.steps.clear();
    app->expireBans();
    ASSERT_EQ(app->denyList()->entries().size(), 1u);
    EXPECT_EQ(app->denyList()->entries()[0].address, "10.88.0.8");
    EXPECT_EQ(denyFile(), "10.88.0.8\t255.255.255.255\tpilot08\r\n");
    EXPECT_THAT(parts->record.steps, Contains(HasSubstr("filter - 10.88.0.1")));
    EXPECT_THAT(eventLog(), HasSubstr("\t10.88.0.7\tpilot07\tBAN EXPIRED\r\n"));
    app->expireBans(); // nothing more: the line is written once
    // The first and last match are the same place, so there is one line; the check above already
    // proved that there is at least one.
    EXPECT_EQ(eventLog().find("BAN EXPIRED"), eventLog().rfind("BAN EXPIRED"));

    const auto all = bans();
    ASSERT_EQ(all.size(), 2u);
    // Picks the timed ban by address, whichever order the store returns.
    const BanRecord& timed = all[0].address == "10.88.0.7" ? all[0] : all[1];
    EXPECT_EQ(timed.bannedBy, kByWindow);
    EXPECT_EQ(timed.expires, 1203512709 + 3600);
    // Equal to the expiry because the check ran at exactly that second.
    EXPECT_EQ(timed.liftedAt, 1203512709 + 3600);
    EXPECT_EQ(timed.liftedBy, kByExpiry);
}

TEST_F(BanRun, AnExpiryThatPassedWhileNoMonitorRanIsLiftedAtStartUp) {
    start();
    ASSERT_TRUE(app->banHost("10.88.0.7", "pilot07", 3600));
    // Shutting down lifts nothing: the entry stays in the file, and the next start has to find
    // that its time has passed.
    app->shutDown();
    app.reset();
    EXPECT_EQ(denyFile(), "10.88.0.7\t255.255.255.255\tpilot07\r\n"); // kept for the next run
    // Two hours against a ban of one hour, so it is already over when the second application
    // starts.
    clock.advanceSeconds(7200);
    start();
    EXPECT_TRUE(app->denyList()->entries().empty());
    EXPECT_EQ(denyFile(), "");
    EXPECT_THAT(eventLog(), HasSubstr("10.88.0.7\tpilot07\tBAN EXPIRED"));
}

TEST_F(BanRun, UnbansFromTheHistoryAndTheDenyListPageAreKept) {
    start();
    ASSERT_TRUE(app->banHost("10.88.0.7", "pilot07", 86400));
    ASSERT_TRUE(app->banHost("10.88.0.9", "pilot09"));
    clock.advanceSeconds(10);
    EXPECT_TRUE(app->unbanEntry("10.88.0.7", "255.255.255.255"));
    EXPECT_FALSE(app->unbanEntry("10.88.0.7", "255.255.255.255")); // no longer listed
    EXPECT_EQ(denyFile(), "10.88.0.9\t255.255.255.255\tpilot09\r\n");

    // The deny-list page: one removed, one added.
    clock.advanceSeconds(10);
    // Starting from the current values changes nothing on the sheet but the deny list.
    avmoni::SheetValues values = app->sheetValues();
    values.denyList = {{"10.1.0.0", "255.255.0.0", "a network"}};
    app->applySheet(values);

    const auto all = bans();
    ASSERT_EQ(all.size(), 3u);
    std::map<std::string, BanRecord> by;
    // Each address was banned once here, so no record overwrites another in the map.
    for (const BanRecord& b : all)
        by[b.address] = b;
    // The clock moved ten seconds before each change, so the two lift times, 10 and 20 seconds
    // after the start, show which action lifted which ban.
    EXPECT_EQ(by["10.88.0.7"].liftedAt, 1203512709 + 10);
    EXPECT_EQ(by["10.88.0.7"].liftedBy, kByWindow);
    EXPECT_EQ(by["10.88.0.9"].liftedAt, 1203512709 + 20);
    EXPECT_TRUE(by["10.1.0.0"].inForce());
    EXPECT_EQ(by["10.1.0.0"].mask, "255.255.0.0");
    EXPECT_FALSE(by["10.1.0.0"].expires);
    // Nothing ran out: the expiry check leaves the list alone.
    clock.advanceSeconds(86400 * 40);
    app->expireBans();
    EXPECT_EQ(app->denyList()->entries().size(), 1u);
}

TEST_F(BanRun, WithoutAHistoryATimedBanIsRefusedAndAPermanentOneStillWorks) {
    std::filesystem::create_directories(dir / "Log");
    // Must be in place before start(), which then finds a file that is no database and runs
    // without a history.
    test::writeBytes(dir / "Log" / "history.sqlite3", "not a database at all, just bytes");
    start();
    EXPECT_FALSE(app->timedBansAvailable());
    // The refusal must leave nothing behind: the permanent ban of the same host that follows still
    // succeeds, and the file holds one row.
    EXPECT_FALSE(app->banHost("10.88.0.7", "pilot07", 3600));
    EXPECT_TRUE(app->banHost("10.88.0.7", "pilot07"));
    EXPECT_EQ(denyFile(), "10.88.0.7\t255.255.255.255\tpilot07\r\n");
}

// A LOGIN of the watch list: its row marked, one event-log line, the alert's detail; other
// logins are left alone. The list is edited on the sheet and kept in the history.
TEST_F(BanRun, AWatchedLoginIsMarkedLoggedAndAlerted) {
    start();
    avmoni::SheetValues values = app->sheetValues();
    // Without this the sheet could not edit the list, and the rest of the test would mean nothing.
    ASSERT_TRUE(values.watchListAvailable);
    values.watchList = {"Alpha", "10.99.0.0/16"};
    app->applySheet(values);
    EXPECT_EQ(app->sheetValues().watchList, values.watchList);

    std::vector<std::string> rows;
    std::vector<std::string> alerts;
    // A connection to a lambda without a receiver object is called directly at the signal, so the
    // vectors can be read without running an event loop.
    QObject::connect(app.get(), &CAvmoniApp::userEvent, [&](const EventRow& row) {
        rows.push_back(row.columns[1] + (row.marked ? " marked" : ""));
    });
    QObject::connect(app.get(), &CAvmoniApp::watchedLogin,
                     [&](const QString& detail) { alerts.push_back(detail.toStdString()); });
    const auto login = [&](std::uint8_t host, std::uint16_t port, const char* user) {
        test::DatagramSpec fields;
        fields.source = {10, 88, 0, host};
        fields.sourcePort = port;
        fields.destination = {10, 88, 0, 1};
        fields.destinationPort = 7915;
        fields.payload = writeLogin(Login{UserName(user), 20080220u});
        app->handleDatagram(test::buildDatagram(fields));
    };
    login(2, 40001, "alpha");
    login(3, 40002, "bravo");
    // Names match without regard to case: "alpha" meets the entry "Alpha".
    EXPECT_EQ(rows, (std::vector<std::string>{"alpha marked", "bravo"}));
    // The detail gives the name as sent, the address, and in parentheses the entry that matched,
    // in the list's spelling.
    EXPECT_EQ(alerts, (std::vector<std::string>{"alpha 10.88.0.2 (Alpha)"}));
    EXPECT_THAT(eventLog(), HasSubstr("\t10.88.0.2\talpha\tWATCHED LOGIN\r\n"));
    EXPECT_EQ(eventLog().find("WATCHED LOGIN"), eventLog().rfind("WATCHED LOGIN"));
    ASSERT_EQ(app->monitorLog().rows().size(), 2u);
    EXPECT_TRUE(app->monitorLog().rows()[0].marked);

    // From the history tab's menu: once.
    EXPECT_TRUE(app->watchUser("bravo"));
    EXPECT_TRUE(app->watchUser("bravo"));
    // The second call also returned true but added nothing, so one new entry is expected.
    values.watchList.push_back("bravo");
    EXPECT_EQ(app->sheetValues().watchList, values.watchList);
    login(4, 40003, "BRAVO");
    EXPECT_EQ(rows.back(), "BRAVO marked");

    // Kept for the next run.
    app->shutDown();
    app.reset();
    start();
    EXPECT_EQ(app->sheetValues().watchList, values.watchList);
}

} // namespace
} // namespace av
