// The webhook's alerts: their body, one of a kind a minute, and the back-off of retries.
#include "server_monitor/status/core/alerts.h"

#include <gtest/gtest.h>

namespace av::test {
namespace {

// The content text joins the monitor's name and the kind in words; a detail follows in brackets,
// and an empty one leaves no brackets.
TEST(Alerts, BodiesCarryAChatTextBesideTheFields) {
    EXPECT_EQ(alertBody({AlertKind::ServerDown, 1700000000, ""}, "srv1", "1.6.8"),
              R"({"content":"Avmoni srv1: game server down","kind":"server_down",)"
              R"("time":1700000000,"monitor":"srv1","version":"1.6.8","detail":""})");
    // Quotes and tabs must leave escaped, in the text and in the fields alike. The raw strings
    // need the delimiter j because the expected body itself contains a bracket followed by a
    // quote.
    EXPECT_EQ(alertBody({AlertKind::CaptureTrouble, 5, "HEALTH\tdropped=3 (+3)"}, "a\"b", "1.6.8"),
              R"j({"content":"Avmoni a\"b: capture trouble (HEALTH\tdropped=3 (+3))",)j"
              R"j("kind":"capture_trouble","time":5,"monitor":"a\"b","version":"1.6.8",)j"
              R"j("detail":"HEALTH\tdropped=3 (+3)"})j");
    for (const auto& [kind, name] : {std::pair{AlertKind::ServerRestarted, "server_restarted"},
                                     std::pair{AlertKind::RestartsHeld, "restarts_held"},
                                     std::pair{AlertKind::RestartsReleased, "restarts_released"},
                                     std::pair{AlertKind::WatchedLogin, "watched_login"}})
        EXPECT_EQ(alertKindName(kind), name);
}

// One limiter is used for all steps, so their order matters. Each kind has its own minute, counted
// from its last allowed alert: ServerDown passes at 1000 and again at 1060, and the refusals at
// 1001 and 1059 do not extend the wait.
TEST(Alerts, OneOfEachKindAMinute) {
    AlertRateLimit limit;
    const struct {
        AlertKind kind;
        std::int64_t now;
        bool allowed;
    } steps[] = {
        {AlertKind::ServerDown, 1000, true},
        {AlertKind::ServerDown, 1001, false},
        {AlertKind::ServerRestarted, 1001, true},
        {AlertKind::ServerDown, 1059, false},
        {AlertKind::ServerDown, 1060, true},
        {AlertKind::ServerRestarted, 1030, false},
        {AlertKind::ServerRestarted, 1061, true},
        {AlertKind::CaptureTrouble, 1061, true},
        // A clock set back does not hold alerts for the time it went back.
        {AlertKind::ServerDown, 500, true},
    };
    for (const auto& s : steps)
        EXPECT_EQ(limit.allow(s.kind, s.now), s.allowed)
            << alertKindName(s.kind) << " at " << s.now;
}

// The delay is 2 s doubled for each further failure: the eighth gives 256 s, and the ninth would
// give 512 s but stops at 300. A count of 100 must reach the same limit without overflowing.
TEST(Alerts, RetriesBackOffUpToFiveMinutes) {
    const struct {
        int failures;
        std::int64_t delayMs;
    } cases[] = {{1, 2000},   {2, 4000},   {3, 8000},    {6, 64000},
                 {8, 256000}, {9, 300000}, {100, 300000}};
    for (const auto& c : cases)
        EXPECT_EQ(alertRetryDelayMs(c.failures), c.delayMs) << c.failures;
}

} // namespace
} // namespace av::test
