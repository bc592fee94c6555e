#include "server_monitor/traffic/core/capture_health.h"

#include <gtest/gtest.h>

namespace av::test {
namespace {

TEST(CaptureHealth, ReportsOnlyAMinuteInWhichAFigureGrew) {
    struct Step {
        std::int64_t at;
        CaptureHealthFigures total;
        std::optional<CaptureHealthReport> expected;
    };
    const std::vector<Step> steps{
        {0, {5, 1}, std::nullopt},                          // the base
        {30, {9, 1}, std::nullopt},                         // not a minute yet
        {60, {9, 1}, CaptureHealthReport{{9, 1}, {4, 0}}},  // drops grew
        {120, {9, 1}, std::nullopt},                        // a quiet minute
        {180, {9, 4}, CaptureHealthReport{{9, 4}, {0, 3}}}, // checksums grew
        {240, {0, 4}, std::nullopt},                        // a new capture counts from 0
        {300, {2, 4}, CaptureHealthReport{{2, 4}, {2, 0}}}, // and grows from there
    };
    CaptureHealth health;
    for (const Step& step : steps)
        EXPECT_EQ(health.tick(step.at, step.total), step.expected) << "at " << step.at;
}

TEST(CaptureHealth, Lines) {
    const CaptureHealthReport report{{12, 3}, {2, 0}};
    EXPECT_EQ(captureHealthConsoleLine(report), "HEALTH\tdropped=12 (+2)\tbadsum=3 (+0)");
    EXPECT_EQ(captureHealthLogLine(report),
              "Capture health: dropped by kernel 12 (+2), bad checksum 3 (+0)");
}

} // namespace
} // namespace av::test
