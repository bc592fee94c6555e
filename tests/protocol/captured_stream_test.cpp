// A stream of frames cut into segments in chosen ways: which frames come out, in order.
#include "protocol/core/captured_stream.h"

#include "tests/protocol/frame_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace av {
namespace {

using test::Bytes;
using test::concat;
using test::frame;
using test::pattern;

const Bytes kA = frame(1, pattern(12, 1));  // 20 bytes, at 0 in kStream
const Bytes kB = frame(8, pattern(60, 2));  // 68 bytes, at 20
const Bytes kC = frame(11, pattern(64, 3)); // 72 bytes, at 88
const Bytes kD = frame(32, pattern(9, 4));  // 17 bytes, at 160
const Bytes kStream = concat({kA, kB, kC, kD});
// One byte longer than any frame of the game, and one exactly as long.
const Bytes kTooLong = frame(43, pattern(kMaxPayloadSize + 1, 5));
const Bytes kLongest = frame(44, pattern(kMaxPayloadSize, 6));

constexpr std::uint32_t kBase = 0x1000;

// A segment: `length` bytes of the case's stream from `offset`, at sequence base + offset;
// or, with `bytes`, those bytes at that sequence instead.
struct Piece {
    std::size_t offset;
    std::size_t length;
    std::optional<Bytes> bytes = std::nullopt;
};

struct Case {
    const char* name;
    Bytes stream;
    std::vector<Piece> pieces; // fed in this order
    std::vector<Bytes> handled;
    std::uint32_t base = kBase;
};

enum class Handed { InChunks, ByFrame };

// Feeds the pieces; every frame handed, in order. Each chunk must be whole frames.
std::vector<Bytes> run(const Bytes& stream, const std::vector<Piece>& pieces, std::uint32_t base,
                       CapturedStream& captured, Handed handed = Handed::InChunks) {
    std::vector<Bytes> frames;
    for (const Piece& p : pieces) {
        const Bytes bytes =
            p.bytes ? *p.bytes
                    : Bytes(stream.begin() + static_cast<std::ptrdiff_t>(p.offset),
                            stream.begin() + static_cast<std::ptrdiff_t>(p.offset + p.length));
        const std::uint32_t sequence = base + static_cast<std::uint32_t>(p.offset);
        if (handed == Handed::ByFrame) {
            captured.feedFrames(sequence, ByteView(bytes), [&](const FrameView& f) {
                EXPECT_EQ(f.type, loadU32Le(f.frame.data() + kFrameLengthFieldSize));
                frames.emplace_back(f.frame.begin(), f.frame.end());
            });
            continue;
        }
        captured.feed(sequence, ByteView(bytes), [&](ByteView chunk) {
            std::size_t walked = 0;
            walkFrames(chunk, [&](const FrameView& f) {
                frames.emplace_back(f.frame.begin(), f.frame.end());
                walked += f.frame.size();
            });
            EXPECT_EQ(walked, chunk.size()) << "a chunk that is not whole frames";
        });
    }
    return frames;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CapturedStreamTest : public ::testing::TestWithParam<Case> {};

TEST_P(CapturedStreamTest, HandsTheFramesOfTheStream) {
    const Case& c = GetParam();
    CapturedStream inChunks;
    EXPECT_EQ(run(c.stream, c.pieces, c.base, inChunks), c.handled);
    CapturedStream byFrame;
    EXPECT_EQ(run(c.stream, c.pieces, c.base, byFrame, Handed::ByFrame), c.handled);
}

const Bytes kAbcd[] = {kA, kB, kC, kD};

INSTANTIATE_TEST_SUITE_P(
    Cases, CapturedStreamTest,
    ::testing::Values(
        Case{"AcrossThreeSegments", kStream, {{0, 30}, {30, 30}, {60, 117}}, {kA, kB, kC, kD}},
        // B is cut at 50, C at 120.
        Case{"TwoFramesCutInARow", kStream, {{0, 50}, {50, 70}, {120, 57}}, {kA, kB, kC, kD}},
        Case{"AcrossTheWrap", kStream, {{0, 50}, {50, 127}}, {kA, kB, kC, kD}, 0xFFFFFFF0u},
        // B's rest is missing: its start is dropped, and C's segment is read from its first
        // byte.
        Case{"GapAfterTheTail", kStream, {{0, 50}, {88, 89}}, {kA, kC, kD}},
        // C's start is kept after a gap; B's rest comes out of order and drops it, and the
        // segment after C's start is read from its first byte: C's rest holds no frame.
        Case{"TailDroppedByAnOutOfOrderSegment",
             kStream,
             {{0, 50}, {88, 50}, {50, 38}, {138, 39}},
             {kA}},
        // The resend drops B's start; its rest, which the next segment begins with, is skipped
        // by B's length and C is read after it.
        Case{"ResendOfTheTailsSegment", kStream, {{0, 50}, {0, 50}, {50, 127}}, {kA, kC, kD}},
        // C and D come before B's rest; B's rest alone is read from its first byte.
        Case{"OutOfOrderContinuation", kStream, {{0, 50}, {88, 89}, {50, 38}}, {kA, kC, kD}},
        // A resend that brings new bytes drops the tail and is read from its first whole new
        // frame, as before: B is lost.
        Case{"ResendWithNewBytes", kStream, {{0, 50}, {0, 160}, {160, 17}}, {kA, kC, kD}},
        // A bare acknowledgement between the tail and its continuation changes nothing.
        Case{"EmptySegmentBetween", kStream, {{0, 50}, {50, 0}, {50, 127}}, {kA, kB, kC, kD}},
        // The tail is no frame of the game: dropped, and the segment in step is read from its
        // first byte.
        Case{"TailLongerThanTheLargestFrame",
             concat({kA, kTooLong}),
             {{0, 100}, {100, 0, kC}},
             {kA, kC}},
        Case{"LargestFrameIsCarried",
             concat({kA, kLongest, kC}),
             {{0, 100}, {100, 4000}, {4100, kLongest.size() + kC.size() - 4080}},
             {kA, kLongest, kC}},
        // A length field that cannot begin a frame: nothing is kept, the next segment is read
        // from its first byte.
        Case{"BrokenLengthKeepsNothing",
             concat({kA, test::rawFrame(2, 9)}),
             {{0, 24}, {24, 0, kC}},
             {kA, kC}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Every place a segment's end can fall, within a frame's length field, its type or its
// payload, and at its boundaries; on both sides of the sequence numbers' wrap.
TEST(CapturedStream, EveryCutOfTwoSegments) {
    const std::vector<Bytes> all(std::begin(kAbcd), std::end(kAbcd));
    for (const std::uint32_t base : {kBase, 0xFFFFFF9Cu}) {
        for (std::size_t cut = 1; cut < kStream.size(); ++cut) {
            for (const Handed handed : {Handed::InChunks, Handed::ByFrame}) {
                CapturedStream captured;
                EXPECT_EQ(
                    run(kStream, {{0, cut}, {cut, kStream.size() - cut}}, base, captured, handed),
                    all)
                    << "cut at " << cut << ", base " << base;
                EXPECT_EQ(captured.carried(), 0u);
            }
        }
    }
}

TEST(CapturedStream, KeepsOnlyTheCutFrame) {
    CapturedStream captured;
    run(kStream, {{0, 50}}, kBase, captured);
    EXPECT_EQ(captured.carried(), 30u);
    run(concat({kA, kTooLong}), {{0, 100}}, kBase + 1000, captured);
    EXPECT_EQ(captured.carried(), 0u);
}

TEST(CapturedStream, ClearForgetsTheTail) {
    CapturedStream captured;
    run(kStream, {{0, 50}}, kBase, captured);
    captured.clear();
    EXPECT_EQ(captured.carried(), 0u);
    // After the clear nothing is in step: the continuation is read from its first byte, and
    // B's rest holds no frame.
    EXPECT_EQ(run(kStream, {{50, 127}}, kBase, captured), (std::vector<Bytes>{}));
    EXPECT_EQ(run(kStream, {{177, 0}}, kBase, captured), (std::vector<Bytes>{}));
}

} // namespace
} // namespace av
