#include "protocol/core/answers.h"

#include "tests/protocol/frame_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace av {
namespace {

using test::Bytes;
using test::frame;
using test::pattern;

Bytes ack(std::uint32_t code, std::uint32_t value) {
    Bytes payload;
    test::appendU32(payload, code);
    test::appendU32(payload, value);
    return frame(6, payload);
}

std::vector<FrameBytes> answers(const Bytes& received) {
    const auto view = viewFrame(received);
    EXPECT_TRUE(view);
    return view ? answersTo(*view) : std::vector<FrameBytes>{};
}

TEST(Answers, FieldNameGetsFiveFramesInOrder) {
    const Bytes field = frame(4, test::text(std::string("Island\0", 7)));
    EXPECT_EQ(answers(field),
              (std::vector<FrameBytes>{ack(9, 0), ack(10, 0), ack(11, 0), field, frame(33)}));
}

TEST(Answers, AddObjectIsAcknowledgedWithItsFirstEightBytes) {
    const Bytes add = frame(5, pattern(140, 0x40));
    const Bytes expected = frame(6, Bytes(add.begin() + 8, add.begin() + 16));
    EXPECT_EQ(answers(add), std::vector<FrameBytes>{expected});
    // Exactly eight bytes are enough.
    const Bytes shortest = frame(5, pattern(8));
    EXPECT_EQ(answers(shortest), std::vector<FrameBytes>{frame(6, pattern(8))});
}

TEST(Answers, AddObjectWithoutAnObjectIdIsNotAcknowledged) {
    for (std::size_t n = 0; n < 8; ++n)
        EXPECT_TRUE(answers(frame(5, pattern(n))).empty()) << n;
}

TEST(Answers, SingleAcknowledgementsAndEchoes) {
    struct Case {
        Bytes received;
        std::vector<FrameBytes> sent;
    };
    const Bytes echo43 = frame(43, pattern(30));
    const Bytes echo44 = frame(44, pattern(1));
    const Bytes big43 = frame(43, pattern(8100)); // more than our own frames ever carry
    const Case cases[] = {
        {frame(16), {ack(7, 0)}}, {frame(16, pattern(12)), {ack(7, 0)}},
        {frame(33), {ack(4, 0)}}, {echo43, {echo43}},
        {echo44, {echo44}},       {big43, {big43}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answers(c.received), c.sent) << c.received[4];
}

TEST(Answers, OtherTypesGetNothing) {
    for (std::uint32_t type :
         {0u, 1u, 3u, 6u, 8u, 11u, 12u, 13u, 17u, 18u, 22u, 32u, 37u, 42u, 45u, 0xFFFFFFFFu})
        EXPECT_TRUE(answers(frame(type, pattern(16))).empty()) << type;
}

} // namespace
} // namespace av
