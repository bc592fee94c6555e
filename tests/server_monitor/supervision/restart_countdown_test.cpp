/*
 * Checks when a restart is announced, how the time left is worked out and how the message is
 * worded, with plain numbers for the time. The helper feeds a RestartCountdown one tick a second
 * and collects what it announces. The countdown remembers which warnings it has given, so tests
 * that call the helper several times with one object check how that memory carries over when the
 * schedule moves.
 */
#include "server_monitor/supervision/core/restart_countdown.h"

#include "tests/common/local_epoch.h"

#include <gtest/gtest.h>

#include <map>

namespace av::test {
namespace {

// Runs one pass a second from `from` to `to` with the time left that `left` gives; returns the
// announcements by the second they were made.
template <typename Left>
std::map<std::int64_t, std::int64_t> run(RestartCountdown& countdown, std::int64_t from,
                                         std::int64_t to, Left left) {
    std::map<std::int64_t, std::int64_t> said;
    for (std::int64_t t = from; t <= to; ++t) {
        if (const std::optional<std::int64_t> s = countdown.tick(t, left(t)))
            said[t] = *s;
    }
    return said;
}

TEST(RestartCountdown, WarnsFiveMinutesOneMinuteAndTenSecondsBeforeOnce) {
    RestartCountdown countdown;
    const std::int64_t restart = 10'000;
    // Once the moment has come there is no time left to report, so the last six passes, from
    // restart to restart + 5, hand over nullopt and must stay silent.
    const auto said = run(countdown, restart - 600, restart + 5, [&](std::int64_t t) {
        return t < restart ? std::optional<std::int64_t>(restart - t) : std::nullopt;
    });
    EXPECT_EQ(said, (std::map<std::int64_t, std::int64_t>{
                        {restart - 300, 300}, {restart - 60, 60}, {restart - 10, 10}}));
}

TEST(RestartCountdown, ScheduleChangeWhileCountingDown) {
    RestartCountdown countdown;
    std::int64_t restart = 10'000;
    auto left = [&](std::int64_t t) { return std::optional<std::int64_t>(restart - t); };
    auto said = run(countdown, restart - 400, restart - 200, left);
    EXPECT_EQ(said, (std::map<std::int64_t, std::int64_t>{{restart - 300, 300}}));

    // Brought forward to 30 s from now: only the most urgent warning due is given, at once.
    const std::int64_t now = restart - 199;
    restart = now + 30;
    // now is 9801 and the restart 9831. With 30 s left the one-minute warning is overdue, so it is
    // given at once with the true figure, 30 and not 60. The ten-second one follows at 9821.
    said = run(countdown, now, restart - 1, left);
    EXPECT_EQ(said, (std::map<std::int64_t, std::int64_t>{{now, 30}, {restart - 10, 10}}));

    // Put off by an hour: the count starts again for the new moment.
    const std::int64_t later = restart - 1;
    restart = later + 3600;
    // The restart moves from 9831 to 13430. A jump upwards in the time left makes the warnings
    // already given due again, at 13130, 13370 and 13420.
    said = run(countdown, later, restart - 1, left);
    EXPECT_EQ(said, (std::map<std::int64_t, std::int64_t>{
                        {restart - 300, 300}, {restart - 60, 60}, {restart - 10, 10}}));
}

TEST(RestartCountdown, NothingWithoutAScheduledRestart) {
    RestartCountdown countdown;
    EXPECT_TRUE(run(countdown, 0, 1000, [](std::int64_t) {
                    return std::optional<std::int64_t>();
                }).empty());
}

TEST(SecondsToScheduledRestart, IntervalAndFixedTimesTakeTheEarlier) {
    const std::int64_t now = localEpoch(2008, 2, 20, 2, 55, 0);
    ScheduleSettings s;
    s.rebootAtInterval = true;
    s.rebootIntervalSec = 3600;
    const ControlTime started = toControlTime(now - 3400);
    // Due once more than the interval has passed: 201 s from now.
    EXPECT_EQ(secondsToScheduledRestart(s, true, started, now), 201);
    s.schedule.add({2, 58});
    // 2:58 is 180 s after 2:55, sooner than the interval's 201 s, so the fixed time wins.
    EXPECT_EQ(secondsToScheduledRestart(s, true, started, now), 180);
    s.rebootAtInterval = false;
    s.schedule = {};
    s.schedule.add({2, 50});
    // 2:50 was 300 s ago, so its next turn is a day less 300 s away.
    EXPECT_EQ(secondsToScheduledRestart(s, true, started, now), 24 * 3600 - 300)
        << "a time already past today is tomorrow's";
    EXPECT_EQ(secondsToScheduledRestart(s, false, started, now), std::nullopt)
        << "nothing restarts without a server under control";
    EXPECT_EQ(secondsToScheduledRestart(ScheduleSettings{}, true, started, now), std::nullopt);
}

TEST(CountdownMessage, FillsInTheTimeLeftAndNothingElse) {
    struct Case {
        std::string_view pattern;
        std::int64_t left;
        std::string expected;
    };
    // Minutes are rounded up: 299 s still reads as 5 minutes, while 10 s is given in seconds. Only
    // %t and %% are replaced. Other % sequences, and a lone % at the end, come out as they went
    // in, so the pattern must not be handed to a printf-style function.
    const std::vector<Case> cases{
        {"あと%tで再起動", 300, "あと5分で再起動"},     {"あと%tで再起動", 299, "あと5分で再起動"},
        {"あと%tで再起動", 60, "あと1分で再起動"},      {"%t!", 10, "10秒!"},
        {"%d %s %n 100%% %t", 60, "%d %s %n 100% 1分"}, {"trailing %", 10, "trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countdownMessage(c.pattern, c.left), c.expected) << c.pattern;
}

} // namespace
} // namespace av::test
