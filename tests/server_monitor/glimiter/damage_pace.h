#pragma once
// What the stand-in game's server logs of the G limiter's damage to one aircraft, checked
// against the limiter's rules: only that aircraft, one unit at a time, never before its 31st
// state, and one unit per whole damage interval after the first.

#include "tests/avsim/avsim_log_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av::test {

// The server's log time of a frame and the limiter's clock differ only by the first damage
// frame's way to the server, which this allows for.
inline constexpr double kPaceSlackSeconds = 0.25;

// The DAMAGE lines of the log; every one must be one unit from `limiter` for `user`'s
// aircraft, which must have been passed on at least 31 states before the first.
inline std::vector<LogLine> checkDamagePace(const std::vector<LogLine>& lines,
                                            const std::string& limiter, const std::string& user,
                                            double intervalSeconds) {
    const auto joins = select(lines, eventIs("JOIN", {{"user", user}}));
    const auto logins = select(lines, eventIs("LOGIN", {{"user", user}}));
    EXPECT_FALSE(joins.empty()) << user << " never joined";
    EXPECT_FALSE(logins.empty()) << user << " never logged in";
    if (joins.empty() || logins.empty())
        return {};
    const std::string object = joins.front()["object"];
    const std::string conn = logins.front()["conn"];

    const auto damage = select(lines, eventIs("DAMAGE"));
    for (const LogLine& d : damage) {
        EXPECT_EQ(d["object"], object) << d.raw;
        EXPECT_EQ(d["by"], limiter) << d.raw;
        EXPECT_EQ(d["value"], "1") << d.raw;
        EXPECT_EQ(d["form"], "damage") << d.raw;
    }
    if (damage.empty())
        return damage;

    int statesBefore = 0;
    for (const LogLine& l : lines) {
        if (l.raw == damage.front().raw)
            break;
        if (eventIs("RECV", {{"conn", conn}, {"type", "11"}})(l))
            ++statesBefore;
    }
    EXPECT_GE(statesBefore, 31) << "damage before the 31st state";

    const double first = damage.front().seconds;
    for (std::size_t i = 1; i < damage.size(); ++i) {
        EXPECT_GE(damage[i].seconds - first,
                  static_cast<double>(i) * intervalSeconds - kPaceSlackSeconds)
            << damage[i].raw;
    }
    return damage;
}

} // namespace av::test
