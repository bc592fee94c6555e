#include "server_monitor/traffic/core/connection_row.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace av {
namespace {

TEST(ConnectionRow, DurationWrapsItsHoursAtADay) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3661, "01:01:01"},
                          Case{23 * 3600 + 59 * 60 + 59, "23:59:59"}, Case{25 * 3600, "01:00:00"},
                          Case{-5, "00:00:00"}}) {
        EXPECT_EQ(formatConnectDuration(c.seconds), c.text) << c.seconds;
    }
}

TEST(ConnectionRow, OnLineEntryShowsNoFlightColumns) {
    ConnectionEntry entry;
    entry.take(rawAddress(10, 0, 0, 9), 3000, 1000);
    entry.userName.assign("pilot");
    entry.setHostName("host9.example");
    entry.iff = 2;
    entry.aircraft.assign("F-16C");
    entry.pack.assign("Jets");
    const auto texts = connectionRowTexts(entry, 1000 + 65);
    const std::array<std::string, kConnectColumnCount> expected{
        "00:01:05", "pilot", "10.0.0.9", "host9.example", "3000", "ON LINE", "", "", ""};
    EXPECT_EQ(texts, expected);

    entry.flying = true;
    const std::array<std::string, kConnectColumnCount> flying{
        "00:01:05", "pilot", "10.0.0.9", "host9.example", "3000", "FLYING", "2", "F-16C", "Jets"};
    EXPECT_EQ(connectionRowTexts(entry, 1000 + 65), flying);
}

TEST(ConnectionRow, OnlyOnlineEntriesWithANameAreListed) {
    ConnectionEntry entry;
    EXPECT_FALSE(isListedConnection(entry)); // free
    entry.take(rawAddress(10, 0, 0, 1), 3000, 0);
    EXPECT_TRUE(isListedConnection(entry)); // "unknown" until the login
    entry.userName.clear();                 // the server answered with an empty name
    EXPECT_FALSE(isListedConnection(entry));
}

} // namespace
} // namespace av
