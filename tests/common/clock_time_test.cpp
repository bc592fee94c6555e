#include "common/clock.h"
#include "common/time_format.h"
#include "tests/support/time_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace av {
namespace {

constexpr std::int64_t k20080220_090503Utc = 1203498303;

using test::ScopedTimeZone;

TEST(ManualClock, MillisecondsWrapAt32Bits) {
    ManualClock clock(100, 0xFFFFFFF0u);
    const std::uint32_t start = clock.milliseconds();
    clock.advanceMilliseconds(0x20);
    EXPECT_EQ(clock.milliseconds(), 0x10u);
    // Interval arithmetic on the wrapped counter still gives the elapsed time.
    EXPECT_EQ(static_cast<std::uint32_t>(clock.milliseconds() - start), 0x20u);
    EXPECT_EQ(clock.nowSeconds(), 100); // the two readings are independent
}

TEST(ManualClock, SetsAndAdvancesSeconds) {
    ManualClock clock;
    clock.setSeconds(k20080220_090503Utc);
    clock.advanceSeconds(-3);
    EXPECT_EQ(clock.nowSeconds(), k20080220_090503Utc - 3);
    clock.setMilliseconds(7);
    EXPECT_EQ(clock.milliseconds(), 7u);
    const Clock& asClock = clock;
    EXPECT_EQ(asClock.nowSeconds(), k20080220_090503Utc - 3);
}

TEST(SystemClock, GivesTheEpochTime) {
    SystemClock clock;
    EXPECT_GT(clock.nowSeconds(), 1577836800); // after 2020-01-01
}

TEST(TimeFormat, FormatsThePatternsInLocalTime) {
    struct Case {
        const char* tz;
        std::string_view pattern;
        std::string expected;
    };
    const Case cases[] = {
        {"UTC0", kTimeOfDayPattern, "09:05:03"},
        {"UTC0", kBracketTimePattern, "[09:05:03]"},
        {"UTC0", kStampPattern, "08/02/20 09:05:03"},
        {"UTC0", kFileDatePattern, "20080220"},
        {"JST-9", kStampPattern, "08/02/20 18:05:03"},
        {"JST-9", kFileDatePattern, "20080220"},
        {"EST5", kFileDatePattern, "20080220"},
        {"EST5", kTimeOfDayPattern, "04:05:03"},
        {"UTC0", "", ""},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(formatLocalTime(c.pattern, k20080220_090503Utc), c.expected)
            << c.tz << " " << c.pattern;
    }
}

TEST(TimeFormat, DateChangesAtLocalMidnight) {
    ScopedTimeZone zone("JST-9");
    // 2008-12-31 23:59:59 UTC is already New Year's Day in Japan.
    EXPECT_EQ(formatLocalTime(kFileDatePattern, 1230767999), "20090101");
    const auto t = toLocalTime(1230767999);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year, 2009);
    EXPECT_EQ(t->month, 1);
    EXPECT_EQ(t->day, 1);
    EXPECT_EQ(t->hour, 8);
    EXPECT_EQ(t->minute, 59);
    EXPECT_EQ(t->second, 59);
    EXPECT_EQ(t->weekday, 4); // Thursday
}

TEST(TimeFormat, TimeBeyondTheCalendarGivesNothing) {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(formatLocalTime(kStampPattern, std::numeric_limits<std::int64_t>::max()), "");
    EXPECT_FALSE(toLocalTime(std::numeric_limits<std::int64_t>::max()));
}

TEST(TimeFormat, OverlongResultGivesNothing) {
    ScopedTimeZone zone("UTC0");
    const std::string pattern(2000, 'x');
    EXPECT_EQ(formatLocalTime(pattern, 0), "");
}

} // namespace
} // namespace av
