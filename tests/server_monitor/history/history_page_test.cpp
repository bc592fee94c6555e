/*
 * Drives the history page and the watch list page through their widgets, against a real history
 * file in a temporary folder. The fixture records three sessions, and each test builds a page on
 * that file, searches, and compares the table cells as text. Searches finish through the event
 * loop, so tests wait for the searched signal before they read a table. The ban callbacks write to
 * the same file, which is how the search that follows an action can show its result.
 */
#include "server_monitor/history/qt/history_page.h"
#include "server_monitor/history/qt/watch_list_page.h"

#include "common/clock.h"

#include "../../common/temp_folder.h"
#include "../../support/time_zone.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace av {
namespace {

class HistoryPage : public ::testing::Test {
protected:
    // Pilot01 is logged in from 1000 to 4723 (3723 s, 1:02:03), pilot02 from 2000 to 2060, and
    // "other" from 3000 with no logout. Each openSession() sets id anew, so the calls after it
    // belong to that session. The store is released at the end of the constructor, before a test
    // creates its page.
    HistoryPage() {
        std::string error;
        auto store = HistoryStore::open(file(), HistoryStore::Access::Record, error);
        std::int64_t id = 0;
        store->openSession("Pilot01", 0x0A580101, 5001, "host1", 1000, id);
        store->addFlight(id, 1010, "F-15C", "", "", 1);
        store->addFlight(id, 1020, "F-16C", "", "", 2);
        store->closeSession(id, 4723, SessionEnd::Logout, "");
        store->openSession("pilot02", 0x0A580202, 5002, "", 2000, id);
        store->closeSession(id, 2060, SessionEnd::Logout, "");
        store->openSession("other", 0x0B000001, 5003, "", 3000, id);
    }

    std::filesystem::path file() const { return dir_.path() / "h.sqlite3"; }

    // Shows the page (its first search) and waits for it.
    void searchWith(CHistoryPage& page, const QString& text) {
        // The spy has to exist before the search starts, and wait() succeeds only on a signal that
        // arrives while it waits. The ASSERT below leaves just this helper; the calling test
        // carries on.
        QSignalSpy spy(&page, &CHistoryPage::searched);
        page.SearchField().setText(text);
        page.Search();
        // A limit, not a measurement: a slow machine only waits longer.
        ASSERT_TRUE(spy.wait(10000));
        EXPECT_FALSE(page.Searching());
    }

    // The expected cells hold local times, so the zone is fixed for the whole test.
    test::ScopedTimeZone tz_{"UTC"};
    test::TempFolder dir_;
    // The page's present time, which decides how long an open session has lasted.
    ManualClock clock_{5000};
};

TEST_F(HistoryPage, FindsByNameOrNetworkNewestFirstWithEachUsersTotal) {
    CHistoryPage page(file(), clock_);
    // Matches part of a name in any letter case: both Pilot01 and pilot02 are found, while "other"
    // is not. The later login, pilot02, comes first.
    searchWith(page, QStringLiteral("PILOT"));
    QTableWidget& rows = page.Sessions();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.item(0, 3)->text().toStdString(), "pilot02");
    EXPECT_EQ(rows.item(1, 0)->text().toStdString(), "1970-01-01 00:16:40");
    EXPECT_EQ(rows.item(1, 1)->text().toStdString(), "1970-01-01 01:18:43");
    EXPECT_EQ(rows.item(1, 2)->text().toStdString(), "1:02:03");
    EXPECT_EQ(rows.item(1, 4)->text().toStdString(), "10.88.1.1");
    EXPECT_EQ(rows.item(1, 5)->text().toStdString(), "host1");
    EXPECT_EQ(rows.item(1, 6)->text().toStdString(), "F-15C, F-16C");
    ASSERT_EQ(page.Users().rowCount(), 2);
    EXPECT_EQ(page.Users().item(0, 0)->text().toStdString(), "Pilot01");
    EXPECT_EQ(page.Users().item(0, 2)->text().toStdString(), "1:02:03");

    searchWith(page, QStringLiteral("11.0.0.0/8"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.item(0, 1)->text().toStdString(), "-"); // still open
    // Measured up to the clock: 5000 - 3000 = 2000 s.
    EXPECT_EQ(rows.item(0, 2)->text().toStdString(), "0:33:20");
}

TEST_F(HistoryPage, WithoutAHistoryItSaysSo) {
    CHistoryPage page({}, clock_);
    EXPECT_FALSE(page.SearchField().isEnabled());
    EXPECT_FALSE(page.Summary().text().isEmpty());
    // With no file there is nothing to wait for, so the call must not leave the page in its
    // searching state.
    page.Search();
    EXPECT_FALSE(page.Searching());
}

// A session's menu bans its address with the user name as comment, for good or for a time; the
// bans' list lifts a ban in force; each action searches again, so the list shows it.
TEST_F(HistoryPage, BansFromASessionAndUnbansFromTheBansList) {
    CHistoryPage page(file(), clock_);
    std::vector<std::string> calls;
    page.SetBanActions(
        {[&](std::string_view address, std::string_view comment,
             std::optional<std::int64_t> seconds) {
             calls.push_back("ban " + std::string(address) + " " + std::string(comment) + " " +
                             (seconds ? std::to_string(*seconds) : std::string("forever")));
             std::string error;
             // Opens the page's own file and lets go of it on return, so the ban is stored before
             // the page searches again.
             auto store = HistoryStore::open(file(), HistoryStore::Access::Record, error);
             std::int64_t id = 0;
             return store->recordBan(address, "255.255.255.255", comment, 4000,
                                     seconds ? std::optional<std::int64_t>(4000 + *seconds)
                                             : std::nullopt,
                                     kByWindow, id);
         },
         [&](std::string_view address, std::string_view mask) {
             calls.push_back("unban " + std::string(address) + " " + std::string(mask));
             std::string error;
             auto store = HistoryStore::open(file(), HistoryStore::Access::Record, error);
             return store->liftBan(address, mask, 4500, kByWindow);
         },
         true, {}});
    // The actions were set with timed bans allowed and an empty watch function, so the menu has
    // just two entries: the ban for good and the submenu of timed bans.
    searchWith(page, QStringLiteral("pilot"));
    QMenu* menu = page.SessionMenu(1); // Pilot01's session
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    QMenu* timed = actions[1]->menu();
    ASSERT_NE(timed, nullptr);
    EXPECT_TRUE(timed->isEnabled());
    ASSERT_EQ(timed->actions().size(), 4);
    {
        // Created before the trigger, because the action itself starts the search to be waited
        // for.
        QSignalSpy spy(&page, &CHistoryPage::searched);
        timed->actions()[2]->trigger(); // a week
        ASSERT_TRUE(spy.wait(10000));
    }
    EXPECT_EQ(calls, std::vector<std::string>{"ban 10.88.1.1 Pilot01 604800"});
    QTableWidget& bans = page.Bans();
    ASSERT_EQ(bans.rowCount(), 1);
    EXPECT_EQ(bans.item(0, 1)->text().toStdString(), "10.88.1.1");
    // The ban starts at 4000 and runs 604800 s, so it ends at 608800: seven days plus 1:06:40.
    EXPECT_EQ(bans.item(0, 4)->text().toStdString(), "1970-01-08 01:06:40");
    // This column stays empty while the ban is in force and is filled once it is lifted.
    EXPECT_TRUE(bans.item(0, 6)->text().isEmpty());

    QMenu* banMenu = page.BanMenu(0);
    ASSERT_NE(banMenu, nullptr);
    ASSERT_TRUE(banMenu->actions()[0]->isEnabled());
    {
        QSignalSpy spy(&page, &CHistoryPage::searched);
        banMenu->actions()[0]->trigger();
        ASSERT_TRUE(spy.wait(10000));
    }
    EXPECT_EQ(calls.back(), "unban 10.88.1.1 255.255.255.255");
    EXPECT_FALSE(page.Bans().item(0, 6)->text().isEmpty());
    EXPECT_FALSE(page.BanMenu(0)->actions()[0]->isEnabled()); // lifted: nothing to lift
    // A row outside the table gives no menu rather than an empty one.
    EXPECT_EQ(page.SessionMenu(99), nullptr);
    EXPECT_EQ(page.SessionMenu(1)->actions().size(), 2) << "no watch list offered";
}

TEST_F(HistoryPage, ASessionsUserGoesOnTheWatchListFromItsMenu) {
    CHistoryPage page(file(), clock_);
    std::vector<std::string> watched;
    // Here timed bans are not allowed and a watch function is given. The submenu stays in place
    // but disabled, so the watch entry comes fourth, after the separator.
    page.SetBanActions({[](std::string_view, std::string_view, std::optional<std::int64_t>) {
                            return true;
                        },
                        [](std::string_view, std::string_view) { return true; }, false,
                        [&](std::string_view name) {
                            watched.emplace_back(name);
                            return true;
                        }});
    searchWith(page, QStringLiteral("pilot01"));
    QMenu* menu = page.SessionMenu(0);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4); // ban, timed bans (disabled), separator, watch
    EXPECT_FALSE(actions[1]->menu()->isEnabled());
    actions[3]->trigger();
    // The callback gets the name as recorded, not the lower-case text typed into the search.
    EXPECT_EQ(watched, std::vector<std::string>{"Pilot01"});
}

TEST(WatchListPage, AddsDeletesAndTakesTheRowsAtOk) {
    CWatchListPage page({"Alpha"}, true);
    page.Field().setText("  10.0.0.0/8 ");
    page.OnAdd();
    page.Field().setText("Alpha"); // listed already
    page.OnAdd();
    page.Field().setText("");
    page.OnAdd();
    ASSERT_EQ(page.List().count(), 2);
    EXPECT_EQ(page.Entries(), std::vector<std::string>{"Alpha"}); // until OK
    page.List().item(0)->setSelected(true);
    page.OnDelete();
    page.OnOK();
    EXPECT_EQ(page.Entries(), std::vector<std::string>{"10.0.0.0/8"});

    // With false the page cannot be edited, and OK must hand back the given entries unchanged
    // instead of losing them.
    CWatchListPage without({"kept"}, false);
    EXPECT_FALSE(without.Field().isEnabled());
    without.OnOK();
    EXPECT_EQ(without.Entries(), std::vector<std::string>{"kept"});
}

// Hours are not padded and do not roll over into days, so 360000 s is 100:00:00. Negative lengths
// are shown as zero.
TEST(HistoryDuration, HoursMinutesSeconds) {
    EXPECT_EQ(historyDurationText(0).toStdString(), "0:00:00");
    EXPECT_EQ(historyDurationText(3723).toStdString(), "1:02:03");
    EXPECT_EQ(historyDurationText(-5).toStdString(), "0:00:00");
    EXPECT_EQ(historyDurationText(100 * 3600).toStdString(), "100:00:00");
}

} // namespace
} // namespace av
