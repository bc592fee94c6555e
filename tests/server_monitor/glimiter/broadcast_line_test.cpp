// The line a broadcast sends: "(login name)text" in Shift-JIS, measured in the game's 8-bit
// characters against what one chat frame carries, and refused whole when it cannot go.

#include "server_monitor/glimiter/core/broadcast_line.h"

#include "protocol/core/frame.h"
#include "protocol/core/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

constexpr std::string_view kLogin = "Glim=+7-3"; // "(Glim=+7-3)" takes 11 characters
constexpr std::size_t kPrefix = 11;
// 7987 - 11. The number is even, so two-byte characters can fill the room exactly, 3988 of them.
constexpr std::size_t kTextRoom = kBroadcastLineMax - kPrefix; // 7976

// Repeats whole pieces, so a multi-byte character is never split; a count of 0 gives an empty
// string.
std::string times(std::string_view piece, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

const std::string kKan = "\xE6\xBC\xA2"; // 漢: UTF-8, two bytes in Shift-JIS (8A BF)
const std::string kKanSjis = "\x8A\xBF";

TEST(BroadcastLine, TheGameTakesOneFrameOfChat) {
    EXPECT_EQ(kBroadcastLineMax, 7987u);
}

// Each row fixes all four results, so a refusal must also leave the line empty and report no
// length unless it is too long.
TEST(BroadcastLine, IsBuiltOrRefusedByWhatTheGameCanCarry) {
    struct Case {
        const char* what;
        std::string text;
        BroadcastProblem problem;
        std::string line;   // the whole line when built
        // Stays 0 for every refusal other than TooLong.
        std::size_t length; // in the game's characters, when built or too long
        char32_t codePoint; // of the character in the way
    };
    // Lengths include the 11 of the login name: five kana give 11 + 5 * 2 = 21, three half-width
    // ones 11 + 3 = 14. 7975 ASCII characters and a kanji give 11 + 7975 + 2 = 7988, one too many,
    // though the kanji's first byte would still fit. Some literals are split in two because a hex
    // escape swallows any hex digits that follow it.
    const Case cases[] = {
        {"ASCII", "hello all", BroadcastProblem::None, "(Glim=+7-3)hello all", 20, 0},
        {"kana count two each", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",
         BroadcastProblem::None, "(Glim=+7-3)\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", 21, 0},
        {"half-width kana count one each", "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3",
         BroadcastProblem::None, "(Glim=+7-3)\xB1\xB2\xB3", 14, 0},
        {"a wave dash typed in its JIS form goes as the game's tilde",
         "5\xE3\x80\x9C"
         "10",
         BroadcastProblem::None,
         "(Glim=+7-3)5\x81\x60"
         "10",
         16, 0},
        {"ASCII to the last character", times("a", kTextRoom), BroadcastProblem::None,
         "(Glim=+7-3)" + times("a", kTextRoom), kBroadcastLineMax, 0},
        {"kanji to the last character", times(kKan, kTextRoom / 2), BroadcastProblem::None,
         "(Glim=+7-3)" + times(kKanSjis, kTextRoom / 2), kBroadcastLineMax, 0},
        {"one ASCII character over", times("a", kTextRoom + 1), BroadcastProblem::TooLong, "",
         kBroadcastLineMax + 1, 0},
        {"a kanji whose second byte would be over is not cut in half",
         times("a", kTextRoom - 1) + kKan, BroadcastProblem::TooLong, "", kBroadcastLineMax + 1, 0},
        {"a kanji that ends on the last character", times("a", kTextRoom - 2) + kKan,
         BroadcastProblem::None, "(Glim=+7-3)" + times("a", kTextRoom - 2) + kKanSjis,
         kBroadcastLineMax, 0},
        {"as many kanji as ASCII characters fit is twice too long", times(kKan, kTextRoom),
         BroadcastProblem::TooLong, "", kPrefix + 2 * kTextRoom, 0},
        {"nothing typed", "", BroadcastProblem::Empty, "", 0, 0},
        {"a tab", "a\tb", BroadcastProblem::ControlCharacter, "", 0, 0x09},
        {"an escape", "\x1B[31mred", BroadcastProblem::ControlCharacter, "", 0, 0x1B},
        {"DEL", "a\x7F", BroadcastProblem::ControlCharacter, "", 0, 0x7F},
        {"a C1 control", "a\xC2\x85", BroadcastProblem::ControlCharacter, "", 0, 0x85},
        {"an emoji", "ok \xF0\x9F\x98\x80", BroadcastProblem::NotInGameEncoding, "", 0, 0x1F600},
        {"a Korean letter", "\xEA\xB0\x80", BroadcastProblem::NotInGameEncoding, "", 0, 0xAC00},
        {"a stray byte", "a\xFF", BroadcastProblem::NotUtf8, "", 0, 0},
        {"a character cut at the end", "a\xE6\xBC", BroadcastProblem::NotUtf8, "", 0, 0},
        {"an overlong slash", "\xC0\xAF", BroadcastProblem::NotUtf8, "", 0, 0},
        {"a surrogate", "\xED\xA0\x80", BroadcastProblem::NotUtf8, "", 0, 0},
        {"Shift-JIS typed as it is", "\x8A\xBF", BroadcastProblem::NotUtf8, "", 0, 0},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as the checks below are the same for each one.
        SCOPED_TRACE(c.what);
        const BroadcastLine built = buildBroadcastLine(kLogin, c.text);
        EXPECT_EQ(built.problem, c.problem);
        EXPECT_EQ(built.line, c.line);
        EXPECT_EQ(built.length, c.length);
        EXPECT_EQ(built.codePoint, c.codePoint);
    }
}

// Ties the limit to the protocol: a line of 7987 must fill the payload to its last byte, so a
// larger limit would not fit one frame and a smaller one would waste room.
TEST(BroadcastLine, ALineOfTheLargestLengthGoesWholeInOneChatFrame) {
    const BroadcastLine built = buildBroadcastLine(kLogin, times(kKan, kTextRoom / 2));
    ASSERT_EQ(built.problem, BroadcastProblem::None);
    // The prefix is empty because the built line already starts with the login name in
    // parentheses.
    const FrameBytes frame = writeChat(built.line, "");
    ASSERT_EQ(frame.size(), kFrameHeadSize + kMaxPayloadSize);
    // readChat takes the payload alone, so the frame head is skipped.
    const Chat chat = readChat(ByteView(frame).subspan(kFrameHeadSize));
    EXPECT_EQ(chat.text, built.line);
}

// Covers the texts shown to the user, including the order in which reasons are given when several
// apply.
TEST(BroadcastLine, RefusalsSayWhatIsInTheWay) {
    // At least four hex digits, padded with zeros, and more when the number needs them.
    EXPECT_EQ(codePointText(0x09), "U+0009");
    EXPECT_EQ(codePointText(0x1F600), "U+1F600");

    const BroadcastLine emoji = buildBroadcastLine(kLogin, "\xF0\x9F\x98\x80");
    // The character is kept in the UTF-8 it was typed in, so the message can quote it although the
    // game has no form for it.
    EXPECT_EQ(emoji.character, "\xF0\x9F\x98\x80");
    EXPECT_EQ(broadcastRefusalText(BroadcastReadiness::Ready, emoji),
              "\"\xF0\x9F\x98\x80\" (U+1F600) has no Shift-JIS form");
    // 7976 + 5 characters and the 11 of the login name make the 7992 in the message.
    EXPECT_EQ(broadcastRefusalText(BroadcastReadiness::Ready,
                                   buildBroadcastLine(kLogin, times("a", kTextRoom + 5))),
              "the line with its login name is 7992 characters in the game's Shift-JIS (a kanji "
              "or kana counts two), more than the 7987 the game takes; nothing was sent");
    // Whether the limiter can send comes first, whatever the text.
    EXPECT_EQ(broadcastRefusalText(BroadcastReadiness::NotConnected, emoji),
              "the G limiter is not connected to the game server");
    // An empty text means there is nothing to refuse.
    EXPECT_EQ(broadcastRefusalText(BroadcastReadiness::Ready, buildBroadcastLine(kLogin, "hi")),
              "");
}

} // namespace
} // namespace av
