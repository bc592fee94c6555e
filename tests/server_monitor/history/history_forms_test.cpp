/*
 * Pins the exact tab-separated text of the history lines and the counting of players per minute.
 */
#include "server_monitor/history/core/history_lines.h"
#include "server_monitor/history/core/players_per_minute.h"

#include "../../support/time_zone.h"

#include <gtest/gtest.h>

#include <vector>

namespace av {
namespace {

TEST(HistoryLines, SessionAndTotal) {
    test::ScopedTimeZone tz("UTC");
    HistorySession s;
    // The literal is split because \x would take the following digits into the same escape. The
    // control byte comes out as a space.
    s.userName = "pilot\x01" "01";
    s.address = 0x0A580101;
    s.login = 1203512700; // 2008-02-20 13:05:00
    s.logout = 1203512703;
    s.aircraft = {"F-15C", "F-16C"};
    EXPECT_EQ(historySessionLine(s, 0),
              "SESSION\t2008-02-20 13:05:00\t2008-02-20 13:05:03\t3\tpilot 01\t10.88.1.1\t"
              "F-15C,F-16C");
    s.logout.reset();
    s.aircraft.clear();
    // An open session lasts until the given time, here 60 s after login. The last tab stays even
    // without aircraft.
    EXPECT_EQ(historySessionLine(s, 1203512760),
              "SESSION\t2008-02-20 13:05:00\t-\t60\tpilot 01\t10.88.1.1\t");
    EXPECT_EQ(historyTotalLine({3, 9}), "TOTAL\t3\t9");
}

TEST(PlayersPerMinute, CountsEachMinuteASessionOverlaps) {
    const std::int64_t now = 10 * 60 + 30; // inside minute 10
    const std::vector<SessionSpan> sessions{
        {0, 130},            // minutes 0-2: before the span of 5 minutes
        {6 * 60, 7 * 60},     // minutes 6 and 7
        {7 * 60 + 59, std::nullopt}, // from minute 7, open
        {9 * 60, 9 * 60 + 1}, // minute 9 only
        {20 * 60, std::nullopt}, // after now: not counted
    };
    const auto minutes = playersPerMinute(sessions, now, 5);
    // The span is minutes 6 to 10. Minute 7 has two players because a session ending exactly at 7
    // * 60 still counts there.
    const std::vector<MinutePlayers> expected{
        {6 * 60, 1}, {7 * 60, 2}, {8 * 60, 1}, {9 * 60, 2}, {10 * 60, 1}};
    EXPECT_EQ(minutes, expected);
    EXPECT_EQ(playersPerMinute({}, now).size(), static_cast<std::size_t>(kPerMinuteMinutes));
    EXPECT_EQ(playersPerMinute({}, now).back().minuteStart, 600);
    // Rounds down, where integer division would round towards zero and give 0.
    EXPECT_EQ(minuteOf(-1), -60);
}

} // namespace
} // namespace av
