// The process's figures as Windows gives them, on the status server's scales: the start as
// seconds since 1970 (Windows counts from 1601), the working set in bytes, the CPU time in
// seconds.

#include "server_monitor/status/adapter/process_figures.h"

#include <gtest/gtest.h>

#include <chrono>

namespace av {
namespace {

TEST(WindowsProcessFigures, StartTimeMemoryAndCpuOnTheServersScales) {
    // Some CPU time of our own, so the counter has something to show.
    volatile double sink = 0;
    for (int i = 0; i < 2'000'000; ++i)
        sink = sink + i * 0.5;
    const ProcessFigures figures = readProcessFigures();
    const double now = std::chrono::duration<double>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Started before now, and within the last day (a test program is younger than that).
    EXPECT_LE(figures.startTime, now + 1);
    EXPECT_GT(figures.startTime, now - 86400);
    EXPECT_GT(figures.residentBytes, 1u << 20); // a running program holds more than a MiB
    EXPECT_GE(figures.cpuSeconds, 0.0);
    EXPECT_LT(figures.cpuSeconds, 86400.0);
}

} // namespace
} // namespace av
