#include "server_monitor/traffic/core/monitor_log.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "server_monitor/traffic/core/event_log.h"
#include "tests/common/temp_folder.h"

#include "tests/common/local_epoch.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>

namespace av {
namespace {

using ::testing::ElementsAre;

struct MonitorLogTest : ::testing::Test {
    test::TempFolder dir;
    std::filesystem::path folder = dir / "Log";
    ManualClock clock{test::localEpoch(2008, 2, 20, 13, 5, 9)};
    EventLog eventLog{folder, clock};
    ConnectionEntry entry;

    void SetUp() override {
        std::filesystem::create_directories(folder);
        entry.take(rawAddress(10, 0, 0, 5), 3000, clock.nowSeconds());
        entry.userName.assign("pilot");
        entry.iff = 1;
        entry.aircraft.assign("F-16C");
        entry.startPosition.assign("RW01_01");
    }

    std::string logged() const { return test::readBytes(folder / "avlog20080220.txt"); }
};

TEST_F(MonitorLogTest, RowsHoldTheColumnsOfEachEvent) {
    const std::int64_t t = clock.nowSeconds();
    EXPECT_THAT(makeEventRow(UserEvent::Login, t, entry).columns,
                ElementsAre("13:05:09", "pilot", "10.0.0.5", "3000", "", "LOGIN", "", ""));
    EXPECT_THAT(makeEventRow(UserEvent::Logout, t, entry).columns,
                ElementsAre("13:05:09", "pilot", "10.0.0.5", "3000", "", "LOGOUT", "", ""));
    entry.pack.assign("jets");
    EXPECT_THAT(
        makeEventRow(UserEvent::Join, t, entry).columns,
        ElementsAre("13:05:09", "pilot", "10.0.0.5", "3000", "1", "F-16C", "jets", "RW01_01"));
}

TEST_F(MonitorLogTest, LogTextsPutTheStartPositionBeforeThePack) {
    EXPECT_EQ(eventLogText(UserEvent::Login, entry), "10.0.0.5\tpilot\tLOGIN");
    EXPECT_EQ(eventLogText(UserEvent::Logout, entry), "10.0.0.5\tpilot\tLOGOUT");
    // An empty pack leaves the line ending with a tab.
    EXPECT_EQ(eventLogText(UserEvent::Join, entry), "10.0.0.5\tpilot\tJOIN\t1\tF-16C\tRW01_01\t");
    entry.pack.assign("jets");
    EXPECT_EQ(eventLogText(UserEvent::Join, entry),
              "10.0.0.5\tpilot\tJOIN\t1\tF-16C\tRW01_01\tjets");
}

TEST_F(MonitorLogTest, ShowsAndLogsEveryEventByDefault) {
    MonitorLog log(avmoni::defaultLogPageSettings(), eventLog);
    const std::int64_t t = clock.nowSeconds();
    ASSERT_NE(log.record(UserEvent::Login, t, entry), nullptr);
    ASSERT_NE(log.record(UserEvent::Join, t, entry), nullptr);
    const EventRow* row = log.record(UserEvent::Logout, t, entry);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->event, UserEvent::Logout);
    EXPECT_EQ(log.rows().size(), 3u);
    EXPECT_EQ(logged(), "13:05:09\t10.0.0.5\tpilot\tLOGIN\r\n"
                        "13:05:09\t10.0.0.5\tpilot\tJOIN\t1\tF-16C\tRW01_01\t\r\n"
                        "13:05:09\t10.0.0.5\tpilot\tLOGOUT\r\n");
}

struct SwitchCase {
    const char* name;
    avmoni::LogPageSettings settings;
    const char* shown;  // event words of the rows, in order
    const char* logged; // event words of the log lines, in order
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorLogSwitchTest : public MonitorLogTest,
                             public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MonitorLogSwitchTest, DecidesWhatIsShownAndLogged) {
    MonitorLog log(GetParam().settings, eventLog);
    const std::int64_t t = clock.nowSeconds();
    for (UserEvent e : {UserEvent::Login, UserEvent::Join, UserEvent::Logout}) {
        const EventRow* row = log.record(e, t, entry);
        EXPECT_EQ(row != nullptr,
                  std::string(GetParam().shown).find(userEventName(e)) != std::string::npos)
            << userEventName(e);
    }
    std::string shown;
    for (const EventRow& row : log.rows())
        shown += std::string(userEventName(row.event)) + " ";
    EXPECT_EQ(shown, GetParam().shown);

    std::string words;
    std::string file = logged();
    for (const char* word : {"LOGIN", "JOIN", "LOGOUT"}) {
        if (file.find(std::string("\t") + word) != std::string::npos)
            words += std::string(word) + " ";
    }
    EXPECT_EQ(words, GetParam().logged);
}

avmoni::LogPageSettings switches(bool login, bool join, bool logfile) {
    avmoni::LogPageSettings s = avmoni::defaultLogPageSettings();
    s.displayLogin = login;
    s.displayJoin = join;
    s.createLogfile = logfile;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, MonitorLogSwitchTest,
                         ::testing::Values(SwitchCase{"Defaults", switches(true, true, true),
                                                      "LOGIN JOIN LOGOUT ", "LOGIN JOIN LOGOUT "},
                                           SwitchCase{"NoLoginDisplay", switches(false, true, true),
                                                      "JOIN ", "JOIN "},
                                           SwitchCase{"NoJoinDisplay", switches(true, false, true),
                                                      "LOGIN LOGOUT ", "LOGIN LOGOUT "},
                                           SwitchCase{"NoLogFile", switches(true, true, false),
                                                      "LOGIN JOIN LOGOUT ", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorLogTest, KeepsTheLastListLineRows) {
    avmoni::LogPageSettings settings = avmoni::defaultLogPageSettings();
    settings.listLine = 3;
    MonitorLog log(settings, eventLog);
    for (int i = 1; i <= 5; ++i) {
        entry.userName.assign("p" + std::to_string(i));
        log.record(UserEvent::Login, clock.nowSeconds(), entry);
    }
    std::string users;
    for (const EventRow& row : log.rows())
        users += row.columns[1] + " ";
    EXPECT_EQ(users, "p3 p4 p5 ");
}

TEST_F(MonitorLogTest, JoinWithAByteOf0x80OrAboveIsShownButNotLogged) {
    MonitorLog log(avmoni::defaultLogPageSettings(), eventLog);
    entry.aircraft.assign("\x83\x41-1"); // a Shift-JIS character
    ASSERT_NE(log.record(UserEvent::Join, clock.nowSeconds(), entry), nullptr);
    entry.aircraft.assign("F-16C");
    entry.startPosition.assign("RW\x80");
    ASSERT_NE(log.record(UserEvent::Join, clock.nowSeconds(), entry), nullptr);
    entry.startPosition.assign("RW\x7F");
    ASSERT_NE(log.record(UserEvent::Join, clock.nowSeconds(), entry), nullptr);
    EXPECT_EQ(log.rows().size(), 3u);
    EXPECT_EQ(log.rows()[0].columns[5], "\x83\x41-1");
    EXPECT_EQ(logged(), "13:05:09\t10.0.0.5\tpilot\tJOIN\t1\tF-16C\tRW\x7F\t\r\n");

    // The rule looks at aircraft and start position only: a Shift-JIS user name is logged.
    entry.startPosition.assign("RW01");
    entry.userName.assign("\x83\x41");
    EXPECT_TRUE(joinIsLoggable(entry));
}

} // namespace
} // namespace av
