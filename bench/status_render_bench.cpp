// The status server's rendering for a busy snapshot: 256 players (more than the 24 a game
// server takes, as several servers' worth), 100 events and 100 chat lines, part of the game
// text in Shift-JIS. Target: under 1 ms for each of /metrics and /status.json.
#include "server_monitor/status/core/metrics_text.h"
#include "server_monitor/status/core/status_json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPlayers = 256;
constexpr int kLines = 100;
// "日本語" and "こんにちは" in Shift-JIS.
const std::string kJapaneseName = "\x93\xfa\x96\x7b\x8c\xea";
const std::string kJapaneseChat = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd";

// Every value comes from the loop index or a constant, so both benchmarks render the same data on
// each run.
av::StatusSnapshot busySnapshot() {
    av::StatusSnapshot s;
    s.version = "1.6.8";
    s.now = 1700000000;
    s.online = kPlayers;
    s.flying = kPlayers / 2;
    // Fixed text: its 128 and 256 repeat kPlayers / 2 and kPlayers, so a change of kPlayers needs
    // a change here too.
    s.statusLine = "FLYING 128 ONLINE 256   UP 120.5kB/s DOWN 98.1kB/s";
    for (int i = 0; i < kPlayers; ++i) {
        av::StatusPlayer p;
        p.name = i % 4 == 0 ? kJapaneseName + std::to_string(i) : "pilot" + std::to_string(i);
        // The last octet runs from 2 to 251 and then starts again: player 250 has the octet of
        // player 0, but their ports, 40250 and 40000, keep them apart.
        p.address = "10.88.0." + std::to_string(i % 250 + 2);
        p.hostName = "client" + std::to_string(i) + ".example.invalid";
        p.port = std::to_string(40000 + i);
        p.connected = "01:02:03";
        // Even indexes fly, which gives the 128 that s.flying states; the others keep iff,
        // aircraft and pack at their defaults.
        p.flying = i % 2 == 0;
        if (p.flying) {
            p.iff = "1";
            p.aircraft = "F-15C";
            p.pack = "Jets <pack>";
        }
        p.connectTime = s.now - i;
        s.players.push_back(p);
    }
    for (int i = 0; i < kLines; ++i) {
        av::StatusEvent e;
        e.time = s.now - i;
        e.clock = "12:00:00";
        e.kind = i % 3 == 0 ? av::StatusEventKind::Join : av::StatusEventKind::Login;
        e.user = "pilot" + std::to_string(i);
        e.address = "10.88.0.2";
        e.port = "40000";
        e.iff = "1";
        e.aircraft = "F-16C";
        e.pack = "Jets";
        e.startPosition = "RW01_01";
        s.events.push_back(e);
        av::StatusEvent chat;
        chat.time = s.now - i;
        chat.clock = "12:00:00";
        chat.kind = av::StatusEventKind::Chat;
        // Odd lines, 50 of the 100, carry the Shift-JIS text after an ASCII prefix.
        chat.text = "(pilot" + std::to_string(i) + ")" + (i % 2 ? kJapaneseChat : "hello all");
        s.chat.push_back(chat);
    }
    return s;
}

void BM_Metrics(benchmark::State& state) {
    // Built before the loop, so only the rendering is timed.
    const av::StatusSnapshot s = busySnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(av::renderMetrics(s));
}
BENCHMARK(BM_Metrics)->Unit(benchmark::kMicrosecond);

void BM_StatusJson(benchmark::State& state) {
    const av::StatusSnapshot s = busySnapshot();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = av::renderStatusJson(s);
        bytes = json.size();
        benchmark::DoNotOptimize(json);
    }
    // The size of the last rendering, set once after the loop; the snapshot is const, so the input
    // was the same in each iteration.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StatusJson)->Unit(benchmark::kMicrosecond);

} // namespace
