#include "common/game_text.h"
#include "server_monitor/app/avmoni_console.h"

#include <gtest/gtest.h>

namespace av {
namespace {

TEST(AvmoniConsoleTest, GameTextsAreShownAsUtf8) {
    EXPECT_EQ(consoleGameText("\x83\x65\x83\x58\x83\x67"), "テスト");
    EXPECT_EQ(consoleGameText("F-15C"), "F-15C");
    EXPECT_EQ(consoleGameText("bad\x82"), "bad\xEF\xBF\xBD"); // a lead byte without its trail
}

TEST(AvmoniConsoleTest, ControlCharactersBecomeBlanks) {
    // A tab or line end would split the line's fields; an escape would drive the terminal.
    EXPECT_EQ(consoleGameText("a\tb\r\nc\x1b[31m\x7f"), "a b  c [31m ");
}

TEST(AvmoniConsoleTest, LinesCarryTheirKindAndTabSeparatedFields) {
    EventRow row;
    row.event = UserEvent::Join;
    row.columns = {"13:05:01", "pilot", "10.0.0.5", "3000", "1", "F-15C", "", "RW\t01"};
    EXPECT_EQ(consoleEventLine(row),
              "EVENT\tJOIN\t13:05:01\tpilot\t10.0.0.5\t3000\t1\tF-15C\t\tRW 01");
    EXPECT_EQ(consoleChatLine("(bob)hi\r\n"), "CHAT\t(bob)hi  ");
    EXPECT_EQ(consoleStatusLine("FLYING 0 ONLINE 0   UP 0.0kB/s DOWN 0.0kB/s"),
              "STATUS\tFLYING 0 ONLINE 0   UP 0.0kB/s DOWN 0.0kB/s");
}

} // namespace
} // namespace av
