// The status server's texts from a fixed snapshot: the Prometheus metrics and the JSON status
// as whole golden strings, and the escaping of game text and label values.
#include "server_monitor/status/core/json_text.h"
#include "server_monitor/status/core/metrics_text.h"
#include "server_monitor/status/core/status_event_ring.h"
#include "server_monitor/status/core/status_json.h"

#include <gtest/gtest.h>

#include <string>

namespace av::test {
namespace {

// Both golden texts below are made from this one snapshot, so a changed value has to be changed in
// each of them that shows it. All times are fixed numbers; nothing is read from the clock.
StatusSnapshot fixedSnapshot() {
    StatusSnapshot s;
    s.version = "1.6.8";
    s.now = 1700000100;
    s.online = 2;
    s.flying = 1;
    s.statusLine = "FLYING 1 ONLINE 2   UP 0.5kB/s DOWN 1.2kB/s";
    StatusFigures& f = s.figures;
    // The order is login, join, logout. Three different numbers make a swap visible in the output.
    f.playerEvents = {3, 2, 1};
    f.chatMessages = 4;
    f.glimiterDamage = 5;
    f.glimiterDestroyed = 1;
    f.denyEntries = 2;
    f.serverSupervised = true;
    f.serverUp = true;
    // The order is check, schedule, manual, again with three different numbers.
    f.restarts = {1, 2, 0};
    f.restartsHeld = false;
    f.capturing = true;
    f.datagrams = 1234;
    f.bytesUp = 56789;
    f.bytesDown = 98765;
    f.kernelDrops = 0;
    f.badChecksums = 7;
    // The half second checks that the fraction is kept and that a number this large is not written
    // with an exponent.
    f.processStartTime = 1700000000.5;
    f.residentBytes = 31457280;
    f.cpuSeconds = 1.25;
    StatusPlayer flying;
    flying.name = "pilot1";
    flying.address = "10.88.0.2";
    flying.hostName = "client.test";
    // The port is text in a player and in an event, so the JSON puts it in quotes, unlike the port
    // of a history session.
    flying.port = "40000";
    flying.connected = "00:01:40";
    flying.iff = "1";
    flying.aircraft = "F-15C";
    flying.pack = "Jets";
    // 100 seconds before the snapshot's time, in line with the "00:01:40" above. The renderer gets
    // both values ready-made and prints both.
    flying.connectTime = 1700000000;
    flying.flying = true;
    StatusPlayer named;
    // The second player has markup for a name and leaves the game fields unset, so one entry
    // covers both the escaping and the empty strings and false that unset fields give.
    named.name = "<script>";
    named.address = "10.88.0.3";
    named.hostName = "10.88.0.3";
    named.port = "40001";
    named.connected = "00:00:10";
    named.connectTime = 1700000090;
    s.players = {flying, named};
    StatusEvent join;
    join.time = 1700000010;
    join.clock = "12:00:10";
    join.kind = StatusEventKind::Join;
    join.user = "pilot1";
    join.address = "10.88.0.2";
    join.port = "40000";
    join.iff = "1";
    join.aircraft = "F-15C";
    join.pack = "Jets";
    join.startPosition = "RW01";
    s.events = {join};
    StatusEvent chat;
    chat.time = 1700000020;
    chat.clock = "12:00:20";
    chat.kind = StatusEventKind::Chat;
    // Game text is Shift-JIS here, and the JSON golden text expects the same words in UTF-8, with
    // the quotation marks escaped.
    chat.text = "(pilot1)\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd \"hi\"";
    s.chat = {chat};
    return s;
}

// The whole text is compared, so the order of the metrics, their help lines and the last line feed
// are fixed as well. Flags come out as 0 or 1. Players, events and chat lines appear only as
// counts, so no name or address gets into a label.
TEST(StatusRender, MetricsOfAFixedSnapshot) {
    EXPECT_EQ(renderMetrics(fixedSnapshot()),
              "# HELP avmoni_up Whether the monitor answers (always 1).\n"
              "# TYPE avmoni_up gauge\n"
              "avmoni_up 1\n"
              "# HELP avmoni_build_info The monitor's version, as a label.\n"
              "# TYPE avmoni_build_info gauge\n"
              "avmoni_build_info{version=\"1.6.8\"} 1\n"
              "# HELP avmoni_players_online Connections online.\n"
              "# TYPE avmoni_players_online gauge\n"
              "avmoni_players_online 2\n"
              "# HELP avmoni_players_flying Connections flying.\n"
              "# TYPE avmoni_players_flying gauge\n"
              "avmoni_players_flying 1\n"
              "# HELP avmoni_player_events_total User events written to the event log.\n"
              "# TYPE avmoni_player_events_total counter\n"
              "avmoni_player_events_total{event=\"login\"} 3\n"
              "avmoni_player_events_total{event=\"join\"} 2\n"
              "avmoni_player_events_total{event=\"logout\"} 1\n"
              "# HELP avmoni_chat_messages_total Chat lines shown.\n"
              "# TYPE avmoni_chat_messages_total counter\n"
              "avmoni_chat_messages_total 4\n"
              "# HELP avmoni_glimiter_damage_total Damage messages the G limiter sent.\n"
              "# TYPE avmoni_glimiter_damage_total counter\n"
              "avmoni_glimiter_damage_total 5\n"
              "# HELP avmoni_glimiter_destroyed_total Aircraft the G limiter removed from the "
              "game.\n"
              "# TYPE avmoni_glimiter_destroyed_total counter\n"
              "avmoni_glimiter_destroyed_total 1\n"
              "# HELP avmoni_deny_entries Entries of the IP deny list.\n"
              "# TYPE avmoni_deny_entries gauge\n"
              "avmoni_deny_entries 2\n"
              "# HELP avmoni_server_up Whether the supervised game server runs.\n"
              "# TYPE avmoni_server_up gauge\n"
              "avmoni_server_up 1\n"
              "# HELP avmoni_server_restarts_total Game server starts after the first.\n"
              "# TYPE avmoni_server_restarts_total counter\n"
              "avmoni_server_restarts_total{reason=\"check\"} 1\n"
              "avmoni_server_restarts_total{reason=\"schedule\"} 2\n"
              "avmoni_server_restarts_total{reason=\"manual\"} 0\n"
              "# HELP avmoni_server_restarts_held Whether the crash-loop breaker holds restarts.\n"
              "# TYPE avmoni_server_restarts_held gauge\n"
              "avmoni_server_restarts_held 0\n"
              "# HELP avmoni_capture_datagrams_total Datagrams captured.\n"
              "# TYPE avmoni_capture_datagrams_total counter\n"
              "avmoni_capture_datagrams_total 1234\n"
              "# HELP avmoni_capture_bytes_total Bytes of the game server's traffic (up: sent by "
              "it, down: received).\n"
              "# TYPE avmoni_capture_bytes_total counter\n"
              "avmoni_capture_bytes_total{direction=\"up\"} 56789\n"
              "avmoni_capture_bytes_total{direction=\"down\"} 98765\n"
              "# HELP avmoni_capture_kernel_drops_total Datagrams the kernel dropped before the "
              "capture saw them.\n"
              "# TYPE avmoni_capture_kernel_drops_total counter\n"
              "avmoni_capture_kernel_drops_total 0\n"
              "# HELP avmoni_capture_bad_checksums_total Client datagrams refused by the checksum "
              "test.\n"
              "# TYPE avmoni_capture_bad_checksums_total counter\n"
              "avmoni_capture_bad_checksums_total 7\n"
              "# HELP process_start_time_seconds Start time of the process since unix epoch in "
              "seconds.\n"
              "# TYPE process_start_time_seconds gauge\n"
              "process_start_time_seconds 1700000000.5\n"
              "# HELP process_resident_memory_bytes Resident memory size in bytes.\n"
              "# TYPE process_resident_memory_bytes gauge\n"
              "process_resident_memory_bytes 31457280\n"
              "# HELP process_cpu_seconds_total Total user and system CPU time spent in seconds.\n"
              "# TYPE process_cpu_seconds_total counter\n"
              "process_cpu_seconds_total 1.25\n");
}

// The health flag is true because the capture runs and the supervised server is up. The fields of
// an entry follow its kind: the join has user, address and game fields but no text, while the chat
// line has nothing but its text after time, clock and kind.
TEST(StatusRender, JsonOfAFixedSnapshot) {
    EXPECT_EQ(renderStatusJson(fixedSnapshot()),
              R"({"version":"1.6.8","time":1700000100,"healthy":true,)"
              R"("status":"FLYING 1 ONLINE 2   UP 0.5kB/s DOWN 1.2kB/s","online":2,"flying":1,)"
              R"("server":{"supervised":true,"up":true,"restartsHeld":false,"restartsCheck":1,)"
              R"("restartsSchedule":2,"restartsManual":0},)"
              R"("capture":{"running":true,"datagrams":1234,"bytesUp":56789,"bytesDown":98765,)"
              R"("kernelDrops":0,"badChecksums":7},)"
              R"("counters":{"login":3,"join":2,"logout":1,"chat":4,"glimiterDamage":5,)"
              R"("glimiterDestroyed":1,"denyEntries":2},)"
              R"("players":[{"name":"pilot1","address":"10.88.0.2","host":"client.test",)"
              R"("port":"40000","connected":"00:01:40","connectTime":1700000000,"flying":true,)"
              R"("iff":"1","aircraft":"F-15C","pack":"Jets"},)"
              R"({"name":"\u003cscript\u003e","address":"10.88.0.3","host":"10.88.0.3",)"
              R"("port":"40001","connected":"00:00:10","connectTime":1700000090,"flying":false,)"
              R"("iff":"","aircraft":"","pack":""}],)"
              R"("events":[{"time":1700000010,"clock":"12:00:10","kind":"JOIN","user":"pilot1",)"
              R"("address":"10.88.0.2","port":"40000","iff":"1","aircraft":"F-15C","pack":"Jets",)"
              R"("startPosition":"RW01"}],)"
              R"("chat":[{"time":1700000020,"clock":"12:00:20","kind":"CHAT",)"
              R"("text":"(pilot1)こんにちは \"hi\""}]})");
}

TEST(StatusRender, GameTextIsEscapedAndConverted) {
    const struct {
        const char* name;
        std::string game;
        std::string json;
    } cases[] = {
        {"markup stays text", "<script>alert(1)</script>",
         R"("\u003cscript\u003ealert(1)\u003c/script\u003e")"},
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"control characters", std::string("a\x01\x7f\n\t", 5), R"("a\u0001\u007f\n\t")"},
        {"Shift-JIS to UTF-8", "\x93\xfa\x96\x7b", "\"日本\""},
        {"a cut lead byte becomes U+FFFD", "ab\x93", "\"ab\xEF\xBF\xBD\""},
        {"empty", "", "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function appends to what is there, so each case needs an empty string to start from.
        std::string out;
        appendGameTextJson(out, c.game);
        EXPECT_EQ(out, c.json);
    }
}

// Backslash, quotation mark and line feed are the three characters that need escaping in a label
// value. A raw quotation mark would end the value early and a raw line feed would break the
// metric's line in two.
TEST(StatusRender, LabelValuesAreEscaped) {
    EXPECT_EQ(metricLabelValue("1.6.8"), "1.6.8");
    // Seven characters go in and ten come out, one backslash more for each of the three.
    EXPECT_EQ(metricLabelValue("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");
}

// Without supervision the server's state is left out, so a running capture is enough: the first
// case is healthy although up is false. With supervision both must hold, and a stopped capture is
// unhealthy in either case.
TEST(StatusRender, HealthNeedsTheCaptureAndASupervisedServer) {
    const struct {
        bool capturing, supervised, up, healthy;
    } cases[] = {
        {true, false, false, true},   {true, true, true, true},   {true, true, false, false},
        {false, false, false, false}, {false, true, true, false},
    };
    for (const auto& c : cases) {
        StatusFigures f;
        f.capturing = c.capturing;
        f.serverSupervised = c.supervised;
        f.serverUp = c.up;
        EXPECT_EQ(statusHealthy(f), c.healthy) << c.capturing << c.supervised << c.up;
    }
}

// The ring grows to its capacity and then drops the oldest event for each new one, without
// changing its size.
TEST(StatusEventRing, KeepsTheLastHundredOldestFirst) {
    StatusEventRing ring;
    EXPECT_TRUE(ring.lines().empty());
    for (int i = 0; i < 250; ++i) {
        StatusEvent e;
        // The time doubles as a serial number, so the check at the end can tell which events were
        // kept and in what order.
        e.time = i;
        ring.add(e);
        ASSERT_EQ(ring.size(), std::min<std::size_t>(i + 1, kStatusEventCapacity));
    }
    const auto lines = ring.lines();
    // An ASSERT, so that the loop below is known to look at a full ring.
    ASSERT_EQ(lines.size(), kStatusEventCapacity);
    // Of the events 0 to 249 the last 100 remain, so the first line is 250 - 100 = 150 and the
    // last is 150 + 99 = 249.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].time, static_cast<std::int64_t>(150 + i));
}

} // namespace
} // namespace av::test
