#include "protocol/core/frame_writer.h"

#include "tests/protocol/frame_bytes.h"

#include <gtest/gtest.h>

namespace av {
namespace {

using test::Bytes;
using test::pattern;

TEST(FrameWriter, LengthTypeAndPayloadInOneBuffer) {
    EXPECT_EQ(writeFrame(6, Bytes{9, 0, 0, 0, 0, 0, 0, 0}),
              (Bytes{12, 0, 0, 0, 6, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(writeFrame(MsgType::KeepAlive, {}), (Bytes{4, 0, 0, 0, 17, 0, 0, 0}));
    EXPECT_EQ(writeFrame(0x01020304u, Bytes{0xAB}), (Bytes{5, 0, 0, 0, 4, 3, 2, 1, 0xAB}));
}

TEST(FrameWriter, PayloadBeyondTheUsualBoundIsWrittenWhole) {
    for (std::size_t size : {kMaxPayloadSize, kMaxPayloadSize + 1, std::size_t{8184}}) {
        const Bytes payload = pattern(size);
        const FrameBytes frame = writeFrame(MsgType::Type44, payload);
        ASSERT_EQ(frame.size(), size + 8);
        EXPECT_EQ(loadU32Le(frame.data()), size + 4);
        EXPECT_EQ(Bytes(frame.begin() + 8, frame.end()), payload);
    }
}

TEST(FrameWriter, ViewFrameAcceptsOnlyOneWholeFrame) {
    const Bytes good = test::frame(32, pattern(5));
    const auto view = viewFrame(good);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->type, 32u);
    EXPECT_EQ(view->frame.size(), 13u);
    EXPECT_EQ(view->payload.data(), good.data() + 8);
    EXPECT_EQ(view->payload.size(), 5u);

    Bytes longer = good;
    longer.push_back(0);
    EXPECT_FALSE(viewFrame(longer));
    EXPECT_FALSE(viewFrame(Bytes(good.begin(), good.end() - 1)));
    EXPECT_FALSE(viewFrame(Bytes{4, 0, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(viewFrame(test::rawFrame(2, 1, Bytes{0, 0})));
}

} // namespace
} // namespace av
