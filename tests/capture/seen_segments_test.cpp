#include "capture/core/seen_segments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace av {
namespace {

struct Segment {
    std::uint32_t sequence;
    std::uint32_t length;
    std::uint32_t seen; // what seenPrefix must answer
};

struct Case {
    const char* name;
    std::vector<Segment> segments; // given in turn to one SeenSegments
};

class SeenSegmentsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SeenSegmentsTest, AnswersTheBytesSeenBefore) {
    SeenSegments seen;
    std::size_t k = 0;
    for (const Segment& s : GetParam().segments) {
        EXPECT_EQ(seen.seenPrefix(s.sequence, s.length), s.seen) << "segment " << k;
        ++k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeenSegmentsTest,
    ::testing::Values(
        Case{"InOrderIsAllNew", {{100, 10, 0}, {110, 20, 0}, {130, 5, 0}}},
        Case{"ResentAsItWas", {{100, 10, 0}, {110, 20, 0}, {110, 20, 20}, {100, 10, 10}}},
        Case{"ResentPartOfASegment", {{100, 30, 0}, {110, 10, 10}}},
        Case{"ResentWithNewBytesBehind", {{100, 10, 0}, {100, 25, 10}, {110, 15, 15}}},
        Case{"ResentAcrossTwoSegments", {{100, 10, 0}, {110, 10, 0}, {100, 20, 20}}},
        Case{"OutOfOrderBothNewThenBothResent",
             {{120, 10, 0}, {100, 20, 0}, {120, 10, 10}, {100, 30, 30}}},
        Case{"AcrossTheWrap", {{0xFFFFFFF8u, 16, 0}, {8, 4, 0}, {0xFFFFFFFCu, 8, 8}}},
        Case{"EmptyPayloadIsNothingSeen", {{100, 10, 0}, {100, 0, 0}, {105, 0, 0}}},
        // Only the last eight ranges are kept: the ninth new segment pushes out the first.
        Case{"OldestRangeIsForgotten",
             {{0, 1, 0},
              {1, 1, 0},
              {2, 1, 0},
              {3, 1, 0},
              {4, 1, 0},
              {5, 1, 0},
              {6, 1, 0},
              {7, 1, 0},
              {8, 1, 0},
              {0, 1, 0},
              {8, 1, 1}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(SeenSegments, ClearForgetsEverything) {
    SeenSegments seen;
    EXPECT_EQ(seen.seenPrefix(100, 10), 0u);
    seen.clear();
    EXPECT_EQ(seen.seenPrefix(100, 10), 0u);
    EXPECT_EQ(seen.seenPrefix(100, 10), 10u);
}

// Where the stream goes on: after the last segment that brought new bytes; a resend or an
// empty payload leaves it, a segment out of order moves it; the wrap is no gap. A segment
// continues the stream when it begins there, and nothing does before the first new bytes.
TEST(SeenSegments, NextSequenceFollowsTheLastNewBytes) {
    struct Step {
        std::uint32_t sequence;
        std::uint32_t length;
        std::optional<std::uint32_t> next;
        bool continues; // whether the segment began where the stream was to go on
    };
    const Step steps[] = {
        {100, 0, std::nullopt, false}, {100, 10, 110u, false},      {110, 20, 130u, true},
        {100, 10, 130u, false},        {130, 0, 130u, true},        {200, 5, 205u, false},
        {130, 70, 200u, false},        {0xFFFFFFFCu, 8, 4u, false}, {4, 4, 8u, true}};
    SeenSegments seen;
    EXPECT_FALSE(seen.continuesAt(0));
    for (const Step& s : steps) {
        EXPECT_EQ(seen.continuesAt(s.sequence), s.continues) << "at " << s.sequence;
        seen.seenPrefix(s.sequence, s.length);
        EXPECT_EQ(seen.nextSequence(), s.next) << "after " << s.sequence << "+" << s.length;
    }
    seen.clear();
    EXPECT_EQ(seen.nextSequence(), std::nullopt);
    EXPECT_FALSE(seen.continuesAt(0));
    EXPECT_FALSE(seen.continuesAt(8));
}

} // namespace
} // namespace av
