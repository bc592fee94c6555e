#include "server_monitor/supervision/core/time_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

std::vector<TimeOfDay> entries(const TimeList& list) {
    return {list.begin(), list.end()};
}

TEST(TimeList, ReadsTheTextForm) {
    struct Case {
        std::string text;
        std::vector<TimeOfDay> want;
    };
    const Case cases[] = {
        {"|", {}},
        {"", {}},
        {"||||", {}},
        {"5:00|17:30|", {{5, 0}, {17, 30}}},
        {"5:00|17:30", {{5, 0}, {17, 30}}}, // no final bar
        {"25:70|", {{2, 10}}},              // 70 minutes carry an hour, 26 wraps to 2
        {"7|", {{7, 0}}},                   // no colon: minute 0
        {"7:|8:x|", {{7, 0}, {8, 0}}},
        {"x|6:15|", {{6, 15}}}, // a piece without a number is skipped
        {"6:00|18:30|99|", {{6, 0}, {18, 30}, {3, 0}}},
        {" 6: 05|", {{6, 5}}}, // blanks before the numbers
        {"6 :05|", {{6, 0}}},  // but not before the colon
        {"+6:+5|", {{6, 5}}},
        {"0:1440|", {{0, 0}}}, // a day of minutes
        {"23:59|", {{23, 59}}},
        {"-1:00|", {{23, 0}}}, // negative values wrap into the day
        {"0:-30|", {{0, 30}}},
        {"-25:-61|", {{22, 59}}},
        {"99999999999999999999:99999999999999999999|", {{1, 39}}}, // saturates, no overflow
        {"6:00:30|7:00|", {{6, 0}, {7, 0}}},
        {"6:00 7:00|8:00", {{6, 0}, {8, 0}}}, // only one time per piece
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entries(parseTimeList(c.text)), c.want) << c.text;
    }
}

TEST(TimeList, WritesEachEntryWithItsBar) {
    TimeList list;
    EXPECT_EQ(formatTimeList(list), "");
    list.add({5, 0});
    list.add({17, 30});
    list.add({0, 5});
    EXPECT_EQ(formatTimeList(list), "5:00|17:30|0:05|");
    EXPECT_EQ(parseTimeList(formatTimeList(list)), list);
}

TEST(TimeList, KeepsTheFirst24Entries) {
    std::string text;
    for (int h = 0; h < 30; ++h)
        text += std::to_string(h % 24) + ":" + std::to_string(h) + "|";
    const TimeList list = parseTimeList(text);
    ASSERT_EQ(list.size(), kTimeListCapacity);
    EXPECT_EQ(list[23], (TimeOfDay{23, 23}));

    TimeList full = list;
    EXPECT_FALSE(full.add({1, 1}));
    EXPECT_EQ(full.size(), kTimeListCapacity);
}

} // namespace
} // namespace av
