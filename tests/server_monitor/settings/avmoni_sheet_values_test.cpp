// The settings sheet's values: filled from the settings in the pages' units, and taken back.

#include "server_monitor/settings/core/avmoni_sheet_values.h"

#include "server_monitor/settings/core/program_data_views.h"

#include <gtest/gtest.h>

namespace av::avmoni {
namespace {

// The product is cut, not rounded: 0.0015 s is 1.5 ms and gives 1. 1.001 has no exact double, yet
// must give 1001, so a product a hair below a whole millisecond may not lose one. Results below 1
// are raised to 1, and 1e12 s stops at the largest int.
TEST(AvmoniSheetValues, CloseIntervalFromSecondsTruncatesToWholeMillisecondsOfAtLeastOne) {
    const struct {
        double seconds;
        int ms;
    } cases[] = {
        {0.001, 1},    {0.0015, 1},           {0.8, 800},  {0.29, 290},
        {1.001, 1001}, {2000000, 2000000000}, {0.0004, 1}, {0, 1},
        {-5, 1},       {1e12, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(closeIntervalFromSeconds(c.seconds), c.ms);
    }
}

TEST(AvmoniSheetValues, ScheduleRoundTripsThroughThePagesMinutesAndLines) {
    ProgramData data = defaultProgramData("/home/op");
    data.schedule = parseTimeList("5:00|17:30|");
    // 36000 / 60 is 600 minutes and comes back unchanged; the 90 s below show as 1 minute and come
    // back as 60, so taking an unedited page can still change a setting.
    data.rebootIntervalSec = 36000;
    data.resetIntervalSec = 90; // not whole minutes: the page shows 1
    data.endurance = true;
    const ScheduleValues shown = scheduleValuesFrom(data);
    EXPECT_EQ(shown.restartTimes, "5:00\r\n17:30\r\n");
    EXPECT_EQ(shown.resetTimes, "");
    EXPECT_EQ(shown.rebootMinutes, 600);
    EXPECT_EQ(shown.resetMinutes, 1);
    EXPECT_TRUE(shown.endurance);

    ProgramData taken = data;
    takeScheduleValues(shown, taken);
    EXPECT_EQ(taken.schedule, data.schedule);
    EXPECT_EQ(taken.rebootIntervalSec, 36000);
    EXPECT_EQ(taken.resetIntervalSec, 60);

    ScheduleValues edited = shown;
    // Either line ending separates entries and the last needs none. 99 has no colon and wraps to
    // hour 3 (99 - 4 * 24), and "noon" holds no number, so it is dropped.
    edited.restartTimes = "6:00\n18:30\r\n99\r\nnoon\r\n7";
    edited.interceptMinutes = 2147483647;
    takeScheduleValues(edited, taken);
    EXPECT_EQ(formatTimeList(taken.schedule), "6:00|18:30|3:00|7:00|");
    // 2147483647 / 60 leaves 35791394 whole minutes, so the seconds stop at 2147483640 and still
    // fit an int.
    EXPECT_EQ(taken.interceptInterval, 35791394 * 60) << "never past what the settings hold";
}

TEST(AvmoniSheetValues, StartUpPageTakesEverythingButTheInterfaceAndKeepsListLine) {
    ProgramData data = defaultProgramData("/home/op");
    LogPageSettings logPage = defaultLogPageSettings();
    // A value other than the default 200, so that a take which reset the log page would show.
    logPage.listLine = 50;
    BootconfValues v = bootconfValuesFrom(data, logPage, 800);
    EXPECT_DOUBLE_EQ(v.closeIntervalSeconds, 0.8);
    v.folderPath = "/srv/aviora";
    v.port = 8000;
    v.interfaceNumber = 2;
    v.cheatCheck = false;
    v.createLogfile = false;
    takeBootconfValues(v, data, logPage);
    EXPECT_EQ(data.folderPath, "/srv/aviora");
    EXPECT_EQ(data.port, 8000);
    EXPECT_EQ(data.interfaceNumber, 0) << "taken at a later step of the apply";
    EXPECT_FALSE(data.cheatCheck);
    EXPECT_FALSE(logPage.createLogfile);
    EXPECT_EQ(logPage.listLine, 50);
}

TEST(AvmoniSheetValues, LimitsAreNormalisedAsTheLimiterHoldsThem) {
    const struct {
        double lower, upper;
        // The upper limit comes first here, the reverse of the inputs. An upper limit of 5 is
        // widened to 7 and a lower one of -2 to -3; 7.5 and -3.5 stand, and so does the pair of
        // zeros.
        GLimits held;
    } cases[] = {
        {-2, 5, {7, -3}},
        {-3.5, 7.5, {7.5, -3.5}},
        {0, 0, {0, 0}},
        {-300, 300, {300, -300}},
    };
    for (const auto& c : cases) {
        GlimitValues v;
        v.lowerLimit = c.lower;
        v.upperLimit = c.upper;
        EXPECT_EQ(limitsFrom(v), c.held);
    }
}

} // namespace
} // namespace av::avmoni
