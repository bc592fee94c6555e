#include "protocol/core/stream_frame_reader.h"

#include "protocol/core/frame_walk.h"
#include "tests/protocol/frame_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace av {
namespace {

using test::Bytes;
using test::concat;
using test::frame;
using test::pattern;
using test::rawFrame;
using Result = StreamFrameReader::FeedResult;

// Feeds chunks in order and collects the frames handed out, as whole-frame bytes.
class Collector {
public:
    Result feed(const Bytes& chunk) {
        return reader.feed(chunk, [&](const FrameView& f) {
            EXPECT_EQ(f.frame.size(), std::size_t{loadU32Le(f.frame.data())} + 4);
            EXPECT_EQ(f.payload.data(), f.frame.data() + kFrameHeadSize);
            frames.emplace_back(f.frame.begin(), f.frame.end());
        });
    }

    StreamFrameReader reader;
    std::vector<Bytes> frames;
};

TEST(StreamFrameReader, FrameSplitAcrossChunksIsHandedOnceWhenComplete) {
    const Bytes f = frame(32, pattern(22)); // 30 bytes
    Collector c;
    EXPECT_EQ(c.feed(Bytes(f.begin(), f.begin() + 10)), Result::Ok);
    EXPECT_TRUE(c.frames.empty());
    EXPECT_EQ(c.reader.pending(), 10u);
    EXPECT_EQ(c.feed(Bytes(f.begin() + 10, f.end())), Result::Ok);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], f);
    EXPECT_EQ(c.reader.pending(), 0u);
}

TEST(StreamFrameReader, TwoFramesInOneChunkThenFourBytesPending) {
    const Bytes a = frame(4, pattern(6));
    const Bytes b = frame(5, pattern(140));
    const Bytes next = frame(16, pattern(9));
    Collector c;
    EXPECT_EQ(c.feed(concat({a, b, Bytes(next.begin(), next.begin() + 4)})), Result::Ok);
    ASSERT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.frames[0], a);
    EXPECT_EQ(c.frames[1], b);
    EXPECT_EQ(c.reader.pending(), 4u);
    EXPECT_EQ(c.feed(Bytes(next.begin() + 4, next.end())), Result::Ok);
    ASSERT_EQ(c.frames.size(), 3u);
    EXPECT_EQ(c.frames[2], next);
}

TEST(StreamFrameReader, LengthFieldSplitBeforeItIsComplete) {
    const Bytes f = frame(43, pattern(3));
    Collector c;
    for (std::uint8_t byte : f)
        EXPECT_EQ(c.feed(Bytes{byte}), Result::Ok);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], f);
}

TEST(StreamFrameReader, EmptyChunkForgetsThePartialFrame) {
    const Bytes f = frame(4, pattern(20));
    Collector c;
    c.feed(Bytes(f.begin(), f.begin() + 6));
    EXPECT_EQ(c.feed({}), Result::Ok);
    EXPECT_EQ(c.reader.pending(), 0u);
    c.feed(f);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], f);
}

TEST(StreamFrameReader, BadLengthsDropTheConnection) {
    struct Case {
        const char* name;
        std::vector<Bytes> chunks; // the last one is the one that must drop
    };
    const Bytes good = frame(6, pattern(8));
    const Case cases[] = {
        {"length 3 in a chunk", {concat({good, rawFrame(3, 0)})}},
        {"length 0 after pending bytes", {{0, 0}, {0, 0, 1, 2}}},
        {"length below 4 completed from a pending part", {{2}, {0, 0, 0, 9, 9, 9, 9}}},
        {"frame of 8193 bytes whole in a chunk", {rawFrame(8189, 43, pattern(8185))}},
        {"frame of 8193 bytes starting a tail", {concat({good, rawFrame(8189, 43, pattern(10))})}},
        {"frame of 8193 bytes after pending bytes", {{0xFD}, {0x1F, 0, 0, 43, 0}}},
        {"largest length", {rawFrame(0xFFFFFFFFu, 1, pattern(4))}},
    };
    for (const auto& c : cases) {
        Collector col;
        for (std::size_t i = 0; i + 1 < c.chunks.size(); ++i)
            EXPECT_EQ(col.feed(c.chunks[i]), Result::Ok) << c.name;
        EXPECT_EQ(col.feed(c.chunks.back()), Result::DropConnection) << c.name;
        EXPECT_EQ(col.reader.pending(), 0u) << c.name;
        // The reader starts afresh after a drop.
        col.frames.clear();
        EXPECT_EQ(col.feed(good), Result::Ok) << c.name;
        ASSERT_EQ(col.frames.size(), 1u) << c.name;
        EXPECT_EQ(col.frames[0], good) << c.name;
    }
}

TEST(StreamFrameReader, FrameFillingTheWholeBufferIsTaken) {
    const Bytes big = rawFrame(8188, 44, pattern(8184)); // 8192 bytes
    Collector c;
    EXPECT_EQ(c.feed(Bytes(big.begin(), big.begin() + 1)), Result::Ok);
    EXPECT_EQ(c.feed(Bytes(big.begin() + 1, big.end() - 1)), Result::Ok);
    EXPECT_EQ(c.reader.pending(), 8191u);
    EXPECT_EQ(c.feed(Bytes(big.end() - 1, big.end())), Result::Ok);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], big);
}

TEST(StreamFrameReader, ChunkLargerThanTheBufferWithPendingBytes) {
    std::vector<Bytes> sent;
    Bytes stream;
    for (int i = 0; i < 1500; ++i) {
        sent.push_back(
            frame(11, pattern(static_cast<std::size_t>(i % 90), static_cast<std::uint8_t>(i))));
        stream.insert(stream.end(), sent.back().begin(), sent.back().end());
    }
    ASSERT_GT(stream.size(), 3 * StreamFrameReader::kBufferSize);
    Collector c;
    // A few bytes pending first, then everything but the last 5 bytes in one chunk.
    EXPECT_EQ(c.feed(Bytes(stream.begin(), stream.begin() + 3)), Result::Ok);
    EXPECT_EQ(c.feed(Bytes(stream.begin() + 3, stream.end() - 5)), Result::Ok);
    EXPECT_EQ(c.frames.size(), sent.size() - 1);
    EXPECT_EQ(c.feed(Bytes(stream.end() - 5, stream.end())), Result::Ok);
    EXPECT_EQ(c.frames, sent);
}

TEST(StreamFrameReader, AnyChunkingGivesTheFramesOfTheWholeStream) {
    std::mt19937 rng(7915);
    for (int round = 0; round < 50; ++round) {
        Bytes stream;
        std::vector<Bytes> sent;
        const int count = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int i = 0; i < count; ++i) {
            // Mostly small frames, now and then one near the buffer's size.
            const bool big = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
            const std::size_t size =
                big ? std::uniform_int_distribution<std::size_t>(4000, 8184)(rng)
                    : std::uniform_int_distribution<std::size_t>(0, 200)(rng);
            sent.push_back(frame(std::uniform_int_distribution<std::uint32_t>(0, 50)(rng),
                                 pattern(size, static_cast<std::uint8_t>(i))));
            stream.insert(stream.end(), sent.back().begin(), sent.back().end());
        }
        Collector c;
        std::size_t pos = 0;
        while (pos < stream.size()) {
            const std::size_t n = std::min(
                stream.size() - pos, std::uniform_int_distribution<std::size_t>(1, 20000)(rng));
            ASSERT_EQ(c.feed(Bytes(stream.begin() + pos, stream.begin() + pos + n)), Result::Ok);
            pos += n;
        }
        EXPECT_EQ(c.frames, sent) << "round " << round;
        EXPECT_EQ(c.reader.pending(), 0u);
    }
}

TEST(StreamFrameReader, ResetFromTheHandlerDropsTheRestOfTheChunk) {
    const Bytes a = frame(1);
    const Bytes b = frame(2);
    StreamFrameReader reader;
    std::vector<std::uint32_t> types;
    const auto handler = [&](const FrameView& f) {
        types.push_back(f.type);
        reader.reset();
    };
    // Once with the first frame read from the buffer, once from the chunk.
    EXPECT_EQ(reader.feed(Bytes(a.begin(), a.begin() + 2), handler), Result::Ok);
    EXPECT_EQ(reader.feed(concat({Bytes(a.begin() + 2, a.end()), b, Bytes{9, 9}}), handler),
              Result::Ok);
    EXPECT_EQ(reader.feed(concat({b, a}), handler), Result::Ok);
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(reader.pending(), 0u);
}

} // namespace
} // namespace av
