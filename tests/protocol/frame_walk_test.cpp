#include "protocol/core/frame_walk.h"

#include "tests/protocol/frame_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

using test::Bytes;
using test::concat;
using test::frame;
using test::pattern;
using test::rawFrame;

struct Walked {
    std::uint32_t type;
    std::size_t frameSize;
    std::size_t payloadOffset; // of the payload inside the walked bytes
};

std::vector<Walked> walk(const Bytes& bytes) {
    std::vector<Walked> out;
    const std::size_t n = walkFrames(bytes, [&](const FrameView& f) {
        EXPECT_EQ(f.payload.data(), f.frame.data() + kFrameHeadSize);
        EXPECT_EQ(f.payload.size() + kFrameHeadSize, f.frame.size());
        out.push_back(
            {f.type, f.frame.size(), static_cast<std::size_t>(f.payload.data() - bytes.data())});
    });
    EXPECT_EQ(n, out.size());
    return out;
}

TEST(FrameWalk, HandsWholeFramesAndStopsAtBadLengths) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::vector<std::uint32_t> types;
    };
    const Bytes login = rawFrame(24, 1, pattern(20));
    const Bytes join = rawFrame(72, 8, pattern(68));
    const Case cases[] = {
        {"login then join", concat({login, join}), {1, 8}},
        {"only frame claims 120 of 100 bytes", rawFrame(120, 5, pattern(92)), {}},
        {"three spare bytes after a frame", concat({login, Bytes{1, 2, 3}}), {1}},
        {"length 2 stops", concat({rawFrame(2, 7), login}), {}},
        {"length 2 after a frame", concat({login, rawFrame(2, 7), join}), {1}},
        {"length 3 stops", concat({rawFrame(3, 7, pattern(4)), login}), {}},
        {"length 4 is an empty payload", concat({frame(17), frame(33)}), {17, 33}},
        {"negative length stops", concat({rawFrame(0xFFFFFFFFu, 1, pattern(20)), login}), {}},
        {"largest signed length stops", concat({rawFrame(0x7FFFFFFFu, 1), login}), {}},
        {"huge unsigned length stops", concat({rawFrame(0x80000004u, 1), login}), {}},
        {"cut frame at the end", concat({login, rawFrame(72, 8, pattern(30))}), {1}},
        {"empty", {}, {}},
        {"three bytes", {4, 0, 0}, {}},
        {"four bytes of a length", {8, 0, 0, 0}, {}},
        {"unknown types pass through", concat({frame(99, pattern(3)), frame(0)}), {99, 0}},
    };
    for (const auto& c : cases) {
        const auto walked = walk(c.bytes);
        std::vector<std::uint32_t> types;
        for (const auto& w : walked)
            types.push_back(w.type);
        EXPECT_EQ(types, c.types) << c.name;
    }
}

TEST(FrameWalk, FramesCarryTheirOwnBytes) {
    const Bytes bytes =
        concat({rawFrame(24, 1, pattern(20, 10)), rawFrame(72, 8, pattern(68, 50))});
    const auto walked = walk(bytes);
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0].frameSize, 28u);
    EXPECT_EQ(walked[0].payloadOffset, 8u);
    EXPECT_EQ(walked[1].frameSize, 76u);
    EXPECT_EQ(walked[1].payloadOffset, 36u);
}

TEST(FrameWalk, HandlerReturningFalseEndsTheWalk) {
    const Bytes bytes = concat({frame(1), frame(2), frame(3)});
    std::vector<std::uint32_t> types;
    const std::size_t n = walkFrames(bytes, [&](const FrameView& f) {
        types.push_back(f.type);
        return f.type != 2;
    });
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(n, 2u);
}

} // namespace
} // namespace av
