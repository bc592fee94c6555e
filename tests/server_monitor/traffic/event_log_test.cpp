/*
 * Runs the event log on a real temporary folder, with a clock set by hand, and compares the files
 * byte for byte. Each line is stamped with the clock's local time and goes into the file of that
 * day, so moving the clock is what makes the log change files. A write tells whether its line got
 * through; a lost line is not repeated, but the next one tries again.
 */
#include "server_monitor/traffic/core/event_log.h"

#include "common/clock.h"
#include "tests/common/local_epoch.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

using test::readBytes;
using test::TempFolder;

struct EventLogTest : ::testing::Test {
    TempFolder dir;
    // Built from dir, which therefore has to be declared before it.
    std::filesystem::path folder = dir / "Log";
    // Made from a local date and time, so the expected stamps hold in whatever time zone the tests
    // run.
    ManualClock clock{test::localEpoch(2008, 2, 20, 13, 5, 9)};

    // The log does not create its folder: while it is missing, a write fails, as the retry test
    // relies on.
    void SetUp() override { std::filesystem::create_directories(folder); }
};

TEST_F(EventLogTest, WritesTimeTabTextCrLfIntoTheDaysFile) {
    EventLog log(folder, clock);
    ASSERT_TRUE(log.write("10.0.0.5\tpilot\tLOGIN"));
    // 13:05:09 plus 61 s is 13:06:10, so both the minute and the second of the next stamp change.
    clock.advanceSeconds(61);
    ASSERT_TRUE(log.write("10.0.0.5\tpilot\tJOIN\t1\tF-16C\tRW01_01\t")); // empty pack
    const auto file = folder / "avlog20080220.txt";
    EXPECT_EQ(log.fileFor(clock.nowSeconds()), file);
    // Flushed after each line: readable while the writer keeps the file open.
    EXPECT_EQ(readBytes(file), "13:05:09\t10.0.0.5\tpilot\tLOGIN\r\n"
                               "13:06:10\t10.0.0.5\tpilot\tJOIN\t1\tF-16C\tRW01_01\t\r\n");
}

TEST_F(EventLogTest, AppendsToAnExistingFile) {
    test::writeBytes(folder / "avlog20080220.txt", "09:00:00\tStart server\r\n");
    EventLog log(folder, clock);
    ASSERT_TRUE(log.write("Terminate server"));
    EXPECT_EQ(readBytes(folder / "avlog20080220.txt"),
              "09:00:00\tStart server\r\n13:05:09\tTerminate server\r\n");
}

TEST_F(EventLogTest, SwitchesFilesAtTheFirstLineOfANewDay) {
    EventLog log(folder, clock);
    clock.setSeconds(test::localEpoch(2008, 2, 20, 23, 59, 59));
    ASSERT_TRUE(log.write("a"));
    // Only two seconds later but past midnight: the calendar day decides, not the time gone by.
    clock.setSeconds(test::localEpoch(2008, 2, 21, 0, 0, 1));
    ASSERT_TRUE(log.write("b"));
    // The same day of the next month is another day too.
    clock.setSeconds(test::localEpoch(2008, 3, 21, 8, 0, 0));
    ASSERT_TRUE(log.write("c"));
    EXPECT_EQ(readBytes(folder / "avlog20080220.txt"), "23:59:59\ta\r\n");
    EXPECT_EQ(readBytes(folder / "avlog20080221.txt"), "00:00:01\tb\r\n");
    EXPECT_EQ(readBytes(folder / "avlog20080321.txt"), "08:00:00\tc\r\n");
}

TEST_F(EventLogTest, RetriesTheOpenAtTheNextLineAfterAFailure) {
    std::filesystem::remove(folder);
    EventLog log(folder, clock);
    EXPECT_FALSE(log.write("lost"));
    std::filesystem::create_directories(folder);
    clock.advanceSeconds(1);
    ASSERT_TRUE(log.write("kept"));
    // The line that failed is not made up for. Only the new one is there, with its own time.
    EXPECT_EQ(readBytes(folder / "avlog20080220.txt"), "13:05:10\tkept\r\n");
}

TEST_F(EventLogTest, AFullDiskLosesOnlyItsLinesAndIsReportedOncePerRunOfFailures) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    // A file whose every write fails as on a full disk.
    const auto today = folder / "avlog20080220.txt";
    // On /dev/full the open succeeds and the write fails for lack of space, so this failure comes
    // at a later point than that of a missing folder.
    std::filesystem::create_symlink("/dev/full", today);
    EventLog log(folder, clock);
    std::vector<std::filesystem::path> reports;
    log.setFailureReport([&](const std::filesystem::path& file) { reports.push_back(file); });
    EXPECT_FALSE(log.write("lost 1"));
    EXPECT_FALSE(log.write("lost 2"));
    // The second failure in a row adds no report.
    EXPECT_EQ(reports, std::vector<std::filesystem::path>{today});

    // Space again: the next line is written.
    std::filesystem::remove(today);
    clock.advanceSeconds(1);
    // The link is gone, so the line can reach a regular file only if the log opens the path again.
    // A stream kept from before would still lead to /dev/full.
    ASSERT_TRUE(log.write("kept"));
    EXPECT_EQ(readBytes(today), "13:05:10\tkept\r\n");

    // A later failure is reported anew.
    const auto tomorrow = folder / "avlog20080221.txt";
    std::filesystem::create_symlink("/dev/full", tomorrow);
    clock.setSeconds(test::localEpoch(2008, 2, 21, 8, 0, 0));
    // The line written in between ended the first run of failures, so this one starts a new run
    // and is reported.
    EXPECT_FALSE(log.write("lost 3"));
    EXPECT_EQ(reports, (std::vector<std::filesystem::path>{today, tomorrow}));
}

TEST_F(EventLogTest, LinesOfTwoThreadsNeverInterleave) {
    EventLog log(folder, clock);
    constexpr int kLines = 300;
    const std::string a(200, 'a');
    const std::string b(200, 'b');
    std::thread other([&] {
        for (int i = 0; i < kLines; ++i)
            log.write(b);
    });
    for (int i = 0; i < kLines; ++i)
        log.write(a);
    other.join();

    const std::string bytes = readBytes(folder / "avlog20080220.txt");
    // Nobody moves the clock, so every line carries the same stamp and can be compared whole.
    const std::string lineA = "13:05:09\t" + a + "\r\n";
    const std::string lineB = "13:05:09\t" + b + "\r\n";
    ASSERT_EQ(bytes.size(), kLines * (lineA.size() + lineB.size()));
    int countA = 0;
    // A line is 8 + 1 + 200 + 2 = 211 bytes for both threads, so each one must start at a multiple
    // of 211. Mixed output would fail the comparison at that place.
    for (std::size_t pos = 0; pos < bytes.size(); pos += lineA.size()) {
        const std::string line = bytes.substr(pos, lineA.size());
        ASSERT_TRUE(line == lineA || line == lineB) << "at byte " << pos;
        countA += line == lineA;
    }
    // The total is 600 lines, so 300 from one thread leave exactly 300 for the other: none lost,
    // none doubled.
    EXPECT_EQ(countA, kLines);
}

} // namespace
} // namespace av
