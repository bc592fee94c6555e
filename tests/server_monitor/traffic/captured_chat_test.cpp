#include "server_monitor/traffic/core/captured_chat.h"

#include <gtest/gtest.h>

namespace av {
namespace {

struct RouteCase {
    const char* text;
    bool glimit;
    bool chatLog;
    CapturedChatRoute expected;
};

TEST(CapturedChatTest, GLimiterOffShowsEveryTextAndLogsWhenAsked) {
    const RouteCase cases[] = {
        {"(bob)hi", false, false, {true, false}},
        {"(bob)hi", false, true, {true, true}},
        // Not a player's line: shown, and handed to the log, which keeps only "(" lines.
        {"server notice", false, true, {true, true}},
        {"", false, true, {false, false}},
        // The G limiter's own connection delivers chat; captured chat is dropped.
        {"(bob)hi", true, true, {false, false}},
        {"(bob)hi", true, false, {false, false}},
    };
    for (const RouteCase& c : cases) {
        EXPECT_EQ(routeCapturedChat(c.text, c.glimit, c.chatLog), c.expected)
            << c.text << " glimit=" << c.glimit << " chatLog=" << c.chatLog;
    }
}

} // namespace
} // namespace av
