/*
 * Tests the two steps from a state payload to damage: readLoadFactor() decodes the G value by
 * layout version, and checkWatchRecord() turns a series of readings into damage units. The second
 * step keeps its state in the WatchRecord (the sample count and the times since when a limit has
 * been exceeded), so the readings of a table build on each other and their order matters.
 */
#include "server_monitor/glimiter/core/g_check.h"

#include "tests/server_monitor/glimiter/g_state_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace av {
namespace {

using test::stateHundredths;
using test::stateTenths;

struct ReadCase {
    test::Bytes payload;
    std::optional<double> g;
};

TEST(ReadLoadFactor, ByLayoutVersion) {
    const ReadCase cases[] = {
        {stateHundredths(1, 750), 7.5},
        {stateHundredths(1, -300), -3.0},
        {stateHundredths(1, 100, 0), 1.0}, // versions below 3 use the same field
        {stateHundredths(1, 812, 2), 8.12},
        {stateTenths(1, -35), -3.5},
        {stateTenths(1, 80, 5), 8.0},
        {stateTenths(1, 127, 4), 12.7},
        {stateTenths(1, -128, 4), -12.8},
        {stateTenths(1, 90, 6), std::nullopt}, // a later layout carries no known G
        {stateTenths(1, 90, 0xFFFF), std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(readLoadFactor(cases[i].payload), cases[i].g) << "case " << i;
}

TEST(ReadLoadFactor, ShortPayloadsGiveNoReading) {
    test::Bytes v3 = stateHundredths(1, 750);
    v3.resize(43); // the i16 at +42 needs 44 bytes
    EXPECT_EQ(readLoadFactor(v3), std::nullopt);
    test::Bytes v4 = stateTenths(1, 80);
    // Leaves offsets 0 to 61, so the single G byte at +62 is just missing.
    v4.resize(62);
    EXPECT_EQ(readLoadFactor(v4), std::nullopt);
    // The version takes bytes 8 and 9; nine bytes hold only its first half.
    EXPECT_EQ(readLoadFactor(test::Bytes(9, 0)), std::nullopt); // version cut
    EXPECT_EQ(readLoadFactor({}), std::nullopt);
}

TEST(ReadLoadFactor, ReadingsAtALimitEqualIt) {
    // 70 tenths must compare equal to a limit of 7, not a hair above it.
    EXPECT_EQ(*readLoadFactor(stateTenths(1, 70)), 7.0);
    EXPECT_EQ(*readLoadFactor(stateTenths(1, -30)), -3.0);
    EXPECT_EQ(*readLoadFactor(stateHundredths(1, 700)), 7.0);
    // EXPECT_EQ compares doubles without tolerance, so the reading must be the very double nearest
    // to 7.51, as 751.0 / 100 gives.
    EXPECT_EQ(*readLoadFactor(stateHundredths(1, 751)), 7.51);
}

// A record past its unjudged readings, with limits +7/-3 and the given interval.
WatchRecord judged(std::uint32_t intervalMs) {
    WatchRecord r;
    r.objectId = 5;
    r.upperLimit = 7.0;
    r.lowerLimit = -3.0;
    r.damageInterval = intervalMs;
    // The next reading counts as the 31st, the first that is judged.
    r.samples = kUnjudgedSamples;
    return r;
}

struct Reading {
    std::uint32_t atMs;
    double g;
    std::uint16_t damage;
};

// Takes the record by reference so that a charge begun by one reading carries over to the next. A
// mismatch does not stop the loop, so one wrong reading can make later ones fail too.
void expectReadings(WatchRecord& r, std::initializer_list<Reading> readings) {
    int i = 0;
    for (const Reading& reading : readings) {
        EXPECT_EQ(checkWatchRecord(r, reading.g, reading.atMs), reading.damage)
            << "reading " << i << " at " << reading.atMs << " ms, " << reading.g << " G";
        ++i;
    }
}

TEST(CheckWatchRecord, TheFirstThirtyReadingsAreNeverJudged) {
    WatchRecord r = judged(1000);
    r.samples = 0;
    for (std::uint32_t i = 0; i < kUnjudgedSamples; ++i)
        EXPECT_EQ(checkWatchRecord(r, 20.0, 1000 + i), 0) << "reading " << i;
    EXPECT_EQ(r.samples, kUnjudgedSamples);
    // The unjudged readings must not start the clock either: the 31st then costs one unit as a new
    // crossing, not extra units for the time since 1000.
    EXPECT_FALSE(r.aboveSince);
    EXPECT_EQ(checkWatchRecord(r, 20.0, 2000), 1); // the 31st
    EXPECT_EQ(r.samples, kUnjudgedSamples + 1);
}

TEST(CheckWatchRecord, ChargesOneUnitAtOnceThenOnePerWholeInterval) {
    WatchRecord r = judged(1000);
    expectReadings(r, {
                          {10'000, 8.0, 1}, // crossing
                          {10'400, 8.0, 0},
                          {10'999, 8.0, 0},
                          {11'000, 8.0, 1},
                          {11'500, 8.0, 0},
                          {12'500, 8.0, 1}, // the interval runs from 12'000 now
                          {14'100, 8.0, 2}, // two whole intervals in one gap
                          {14'999, 8.0, 0},
                      });
    // The start moves on by whole intervals, not to the time of the reading, so remainders are not
    // lost. At 12'500 one interval since 11'000 is charged and the start becomes 12'000; at 14'100
    // the 2'100 ms since then give two units and leave 14'000.
    EXPECT_EQ(r.aboveSince, 14'000u);
}

// A reading inside the limits first settles the whole intervals since the start, then clears it.
// The 500 ms left over at 1'500 are forgotten, and the next crossing costs a unit at once, however
// soon it comes.
TEST(CheckWatchRecord, BackInsideEndsTheChargeAfterChargingWhatHasPassed) {
    WatchRecord r = judged(1000);
    expectReadings(r, {
                          {0, 8.0, 1},
                          {1'500, 5.0, 1}, // the whole interval up to here still counts
                          {1'600, 5.0, 0},
                          {1'700, 8.0, 1}, // a new crossing
                          {2'600, 6.9, 0}, // back inside before the interval ended
                          {3'000, 8.0, 1},
                      });
}

// At 1'300 the aircraft is back inside, but 600 ms have passed since 700, so one interval of 500
// is still charged. The reading at 1'400 is a new crossing.
TEST(CheckWatchRecord, TheLowerLimitWorksTheSameWay) {
    WatchRecord r = judged(500);
    expectReadings(r, {
                          {100, -2.9, 0},
                          {200, -3.5, 1},
                          {600, -3.5, 0},
                          {700, -3.5, 1},
                          {1'300, -1.0, 1},
                          {1'400, -3.5, 1},
                      });
}

// Starting a charge needs a reading strictly beyond the limit, ending it one strictly inside. In
// the second series -2.9 at 2'500 charges the interval since 1'000 and ends the charge, so -3.0 at
// 3'500 starts nothing.
TEST(CheckWatchRecord, ExactlyAtALimitStartsNoChargeButKeepsOne) {
    WatchRecord r = judged(1000);
    expectReadings(r, {
                          {0, 7.0, 0},
                          {1'000, -3.0, 0},
                          {2'000, 7.1, 1},
                          {3'000, 7.0, 1}, // not below the limit: still charged
                          {4'000, 7.0, 1},
                      });
    WatchRecord low = judged(1000);
    expectReadings(low, {{0, -3.1, 1}, {1'000, -3.0, 1}, {2'500, -2.9, 1}, {3'500, -3.0, 0}});
}

// Taken literally, a limit of 0 would put 30 G above the upper and -30 G below the lower one.
TEST(CheckWatchRecord, AZeroLimitIsNoLimit) {
    WatchRecord r = judged(1000);
    r.upperLimit = 0.0;
    r.lowerLimit = 0.0;
    expectReadings(r, {{0, 30.0, 0}, {1'000, -30.0, 0}});
}

// With no interval there is nothing to time: each reading beyond a limit gives the destroy value
// by itself, and neither start time is set.
TEST(CheckWatchRecord, IntervalZeroMeansDestroy) {
    WatchRecord r = judged(0);
    expectReadings(r, {{0, 6.0, 0}, {100, 8.0, kDestroyDamage}, {200, -4.0, kDestroyDamage}});
    EXPECT_FALSE(r.aboveSince);
    EXPECT_FALSE(r.belowSince);
}

TEST(CheckWatchRecord, IntervalSetToZeroWhileChargingDestroysWithoutDividing) {
    WatchRecord r = judged(1000);
    EXPECT_EQ(checkWatchRecord(r, 8.0, 0), 1);
    r.damageInterval = 0;
    EXPECT_EQ(checkWatchRecord(r, 8.0, 500), kDestroyDamage);
    EXPECT_FALSE(r.aboveSince);

    WatchRecord low = judged(1000);
    EXPECT_EQ(checkWatchRecord(low, -4.0, 0), 1);
    low.damageInterval = 0;
    EXPECT_EQ(checkWatchRecord(low, -1.0, 500), kDestroyDamage);
}

// With an interval of 1 ms the elapsed milliseconds are the count. A gap of 65'536 would become 0
// if cut to 16 bits, so the cap has to come before the narrowing. The start still moves on by the
// full count: 5 ms after the last capped reading only 5 units are due, not the excess.
TEST(CheckWatchRecord, CountsBeyondTheDamageFieldAreCappedBelowTheDestroyValue) {
    WatchRecord r = judged(1);
    EXPECT_EQ(checkWatchRecord(r, 8.0, 0), 1);
    EXPECT_EQ(checkWatchRecord(r, 8.0, 32'766), kMaxChargedDamage);
    EXPECT_EQ(checkWatchRecord(r, 8.0, 32'766 + 32'767), kMaxChargedDamage);          // not 32767
    EXPECT_EQ(checkWatchRecord(r, 8.0, 32'766 + 32'767 + 65'536), kMaxChargedDamage); // not 0
    EXPECT_EQ(checkWatchRecord(r, 8.0, 32'766 + 32'767 + 65'536 + 5), 5);
}

// Unsigned subtraction stays right across the wrap: from 0xFFFF'FF00 to 0x200 is 768 ms, less than
// an interval, and to 0x300 is 1024 ms, one whole interval.
TEST(CheckWatchRecord, TheMillisecondClockWraps) {
    WatchRecord r = judged(1000);
    expectReadings(r, {{0xFFFF'FF00u, 8.0, 1}, {0x0000'0200u, 8.0, 0}, {0x0000'0300u, 8.0, 1}});
}

// Time 0 must be distinct from "no charge running"; otherwise the reading at 500 would pass for a
// new crossing and cost a unit.
TEST(CheckWatchRecord, ACrossingAtClockZeroIsKept) {
    WatchRecord r = judged(1000);
    expectReadings(r, {{0, 8.0, 1}, {500, 8.0, 0}, {1'000, 8.0, 1}});
}

} // namespace
} // namespace av
