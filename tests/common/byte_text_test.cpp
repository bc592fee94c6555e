#include "common/byte_order.h"
#include "common/fixed_text.h"
#include "common/game_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace av {
namespace {

TEST(ByteOrder, ReadsBothOrdersAndRefusesPastTheEnd) {
    const std::array<std::uint8_t, 5> b{0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(readU16Be(b, 0), 0x1234);
    EXPECT_EQ(readU16Le(b, 0), 0x3412);
    EXPECT_EQ(readU32Be(b, 1), 0x3456789Au);
    EXPECT_EQ(readU32Le(b, 1), 0x9A785634u);
    EXPECT_EQ(readI16Le(b, 3), static_cast<std::int16_t>(0x9A78));
    EXPECT_FALSE(readU32Le(b, 2));
    EXPECT_FALSE(readU16Be(b, 4));
    EXPECT_FALSE(readU8(b, 5));
    EXPECT_FALSE(readU8(b, static_cast<std::size_t>(-1)));
    EXPECT_FALSE(readU32Be(b, static_cast<std::size_t>(-2)));
}

TEST(ByteOrder, WritesRoundTripAndRefusePastTheEnd) {
    std::array<std::uint8_t, 6> b{};
    EXPECT_TRUE(writeU32Le(b, 0, 0xA1B2C3D4u));
    EXPECT_TRUE(writeU16Be(b, 4, 0xBEEF));
    EXPECT_EQ(readU32Le(b, 0), 0xA1B2C3D4u);
    EXPECT_EQ(readU16Be(b, 4), 0xBEEF);
    EXPECT_FALSE(writeU32Le(b, 3, 1));
    EXPECT_EQ(b[3], 0xA1); // untouched by the refused write
}

TEST(FixedText, CutsAtCapacityAndAtNul) {
    struct Case {
        std::string in;
        std::string expected;
    };
    const Case cases[] = {
        {"pilot", "pilot"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}, // 20 characters keep their first 15
        {std::string("ab\0cd", 5), "ab"},
        {"", ""},
    };
    for (const auto& c : cases) {
        UserName name(c.in);
        EXPECT_EQ(name.view(), c.expected) << c.in;
        EXPECT_EQ(name.c_str()[name.size()], '\0');
    }
}

TEST(FixedText, ReadsFieldWithoutNulUpToItsEnd) {
    const std::array<std::uint8_t, 4> field{'F', '-', '1', '5'};
    ItemName n;
    n.assignField(field);
    EXPECT_EQ(n.view(), "F-15");
    EXPECT_EQ(textAt(field, 2), "15");
    EXPECT_EQ(textAt(field, 4), "");
    EXPECT_EQ(textAt(field, 99), "");
}

TEST(GameText, ConvertsShiftJisAndReplacesWhatDoesNotConvert) {
    EXPECT_EQ(gameText("plain"), "plain");
    EXPECT_EQ(gameText("\x82\xA0"), "\xE3\x81\x82"); // hiragana A
    EXPECT_EQ(gameText("a\x82"), "a\xEF\xBF\xBD");   // cut lead byte
    EXPECT_EQ(gameText("\xFF" "b"), "\xEF\xBF\xBD" "b");
}

TEST(GameText, TypedTextBecomesShiftJisAndWhatShiftJisLacksAQuestionMark) {
    EXPECT_EQ(gameTextFromDisplay("plain"), "plain");
    EXPECT_EQ(gameTextFromDisplay("\xE3\x81\x82"), "\x82\xA0"); // hiragana A
    EXPECT_EQ(gameText(gameTextFromDisplay("友達")), "友達");
    // A four-byte character (an emoji) and a stray byte each give one '?'.
    EXPECT_EQ(gameTextFromDisplay("a\xF0\x9F\x98\x80" "b\xFF" "c"), "a?b?c");
}

} // namespace
} // namespace av
