#include "server_monitor/traffic/core/status_line.h"

#include <gtest/gtest.h>

namespace av {
namespace {

TEST(StatusLineTest, FormatsCountsAndRatesWithThreeBlanksBeforeUp) {
    EXPECT_EQ(formatStatusLine(2, 5, 1.25, 0.0), "FLYING 2 ONLINE 5   UP 1.2kB/s DOWN 0.0kB/s");
    EXPECT_EQ(formatStatusLine(0, 0, 123.45, 9.96),
              "FLYING 0 ONLINE 0   UP 123.5kB/s DOWN 10.0kB/s");
}

TEST(StatusLineTest, RatesAreBytesPerMillisecondSinceThePreviousTick) {
    StatusLine status;
    TrafficCounters counters;
    counters.sentByServer = 4000;
    counters.receivedByServer = 1000;
    // The first tick measures from zero: the counters over the clock's whole reading.
    EXPECT_EQ(status.tick({1, 3}, counters, 2000), "FLYING 3 ONLINE 1   UP 2.0kB/s DOWN 0.5kB/s");

    counters.sentByServer += 15000;
    counters.receivedByServer += 2500;
    EXPECT_EQ(status.tick({1, 3}, counters, 3000), "FLYING 3 ONLINE 1   UP 15.0kB/s DOWN 2.5kB/s");
    EXPECT_EQ(status.text(), "FLYING 3 ONLINE 1   UP 15.0kB/s DOWN 2.5kB/s");

    // Nothing captured since: both rates fall to 0.0.
    EXPECT_EQ(status.tick({0, 0}, counters, 4000), "FLYING 0 ONLINE 0   UP 0.0kB/s DOWN 0.0kB/s");
}

TEST(StatusLineTest, CountersAndClockWrap) {
    StatusLine status;
    TrafficCounters counters;
    counters.sentByServer = 4294967000u;
    counters.receivedByServer = 4294966296u;
    status.setBaseline(counters, 4294966796u); // 500 ms before the clock wraps
    counters.sentByServer += 1296;             // wraps to 1000
    counters.receivedByServer += 3000;         // wraps to 2000
    EXPECT_EQ(status.tick({}, counters, 500), "FLYING 0 ONLINE 0   UP 1.3kB/s DOWN 3.0kB/s");
}

TEST(StatusLineTest, NoTimeBetweenTwoTicksShowsBothRatesAsZero) {
    StatusLine status;
    TrafficCounters counters;
    status.tick({}, counters, 7000);
    counters.sentByServer = 5000;
    counters.receivedByServer = 5000;
    EXPECT_EQ(status.tick({}, counters, 7000), "FLYING 0 ONLINE 0   UP 0.0kB/s DOWN 0.0kB/s");
    // That tick still becomes the base of the next.
    EXPECT_EQ(status.tick({}, counters, 8000), "FLYING 0 ONLINE 0   UP 0.0kB/s DOWN 0.0kB/s");
}

} // namespace
} // namespace av
