// The player history's searches over a large file, and its writes at user events.
//
//   HISTORY_DB=FILE history_store_run [benchmark options]
//
// FILE is a file of history_db_gen (bench/history.sh makes one of 1,000,000 sessions). The
// searches are those of the history tab and /history.json: by part of a user name, by a
// network, and the players of each minute of the last 24 hours. The writes are the recorder's
// own for 24 clients that log in, join, chat and log out, on a new file in the folder of FILE
// (the same disk), with the longest write beside the mean.

#include "capture/core/raw_address.h"
#include "common/error_log.h"
#include "common/clock.h"
#include "server_monitor/history/adapter/history_recorder.h"
#include "server_monitor/history/adapter/history_store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::filesystem::path dbFile() {
    const char* file = std::getenv("HISTORY_DB");
    return file ? file : "history-bench.sqlite3";
}

av::HistoryStore& store() {
    static std::unique_ptr<av::HistoryStore> s = [] {
        std::string error;
        auto opened = av::HistoryStore::open(dbFile(), av::HistoryStore::Access::Search, error);
        if (!opened) {
            std::fprintf(stderr, "history_store_run: %s: %s\n", dbFile().string().c_str(),
                         error.c_str());
            std::exit(2);
        }
        return opened;
    }();
    return *s;
}

void search(benchmark::State& state, const av::HistoryQuery& query) {
    av::HistoryStore& s = store();
    const std::int64_t now = av::SystemClock().nowSeconds();
    std::int64_t found = 0;
    for (auto _ : state) {
        av::HistorySearchResult result;
        if (!s.search(query, 1000, now, result))
            state.SkipWithError(s.lastError().c_str());
        found = result.totals.sessions;
        benchmark::DoNotOptimize(result);
    }
    state.counters["sessions_found"] = static_cast<double>(found);
}

void BM_SearchUserPart(benchmark::State& state) {
    av::HistoryQuery q;
    q.userPart = "pilot0123";
    search(state, q);
}
BENCHMARK(BM_SearchUserPart)->Unit(benchmark::kMillisecond);

void BM_SearchUserPartWide(benchmark::State& state) {
    av::HistoryQuery q;
    q.userPart = "ace4";
    search(state, q);
}
BENCHMARK(BM_SearchUserPartWide)->Unit(benchmark::kMillisecond);

void BM_SearchNetwork16(benchmark::State& state) {
    av::HistoryQuery q;
    q.network = av::parseIpv4Range("10.23.0.0/16");
    search(state, q);
}
BENCHMARK(BM_SearchNetwork16)->Unit(benchmark::kMillisecond);

void BM_SearchNetwork24(benchmark::State& state) {
    av::HistoryQuery q;
    q.network = av::parseIpv4Range("10.23.45.0/24");
    search(state, q);
}
BENCHMARK(BM_SearchNetwork24)->Unit(benchmark::kMillisecond);

void BM_PlayersPerMinute24h(benchmark::State& state) {
    av::HistoryStore& s = store();
    const std::int64_t now = av::SystemClock().nowSeconds();
    for (auto _ : state) {
        std::vector<av::SessionSpan> spans;
        s.sessionSpans(now - 86400, now, spans);
        benchmark::DoNotOptimize(av::playersPerMinute(spans, now));
    }
}
BENCHMARK(BM_PlayersPerMinute24h)->Unit(benchmark::kMillisecond);

// One event of 24 clients' login, join, chat and logout, in turn, as the recorder writes it.
void BM_RecorderEvent(benchmark::State& state) {
    const auto file = dbFile().parent_path() / "history-writes.sqlite3";
    std::filesystem::remove(file);
    std::filesystem::remove(std::filesystem::path(file).concat("-wal"));
    std::filesystem::remove(std::filesystem::path(file).concat("-shm"));
    av::SystemClock clock;
    av::ErrorLog errorLog(dbFile().parent_path() / "history-writes-errors.txt", clock);
    std::string error;
    av::HistoryRecorder recorder(
        av::HistoryStore::open(file, av::HistoryStore::Access::Record, error), errorLog);
    if (!recorder.available()) {
        state.SkipWithError(error.c_str());
        return;
    }
    av::ConnectionTable table;
    std::int64_t time = clock.nowSeconds();
    std::uint16_t port = 1024;
    std::uint64_t step = 0;
    for (auto _ : state) {
        const std::size_t client = step % av::kConnectionCount;
        av::ConnectionEntry& e = table[client];
        switch ((step / av::kConnectionCount) % 4) {
        case 0:
            e.take(av::rawAddress(10, 88, 1, static_cast<std::uint8_t>(client + 1)), ++port, time);
            e.userName.assign("pilot" + std::to_string(client));
            recorder.login(time, table, e);
            break;
        case 1:
            e.aircraft.assign("F-15C");
            e.iff = 1;
            recorder.join(time, table, e);
            break;
        case 2:
            recorder.chat(time, table, &e, "hello everyone");
            break;
        default:
            recorder.logout(time, table, e);
            e.clear();
            break;
        }
        ++step;
        if (step % 97 == 0)
            ++time;
    }
    const av::HistoryWriteTimes& t = recorder.writeTimes();
    state.counters["writes"] = static_cast<double>(t.writes);
    state.counters["mean_us"] = t.writes ? static_cast<double>(t.totalMicros) / t.writes : 0;
    state.counters["longest_us"] = static_cast<double>(t.longestMicros);
}
BENCHMARK(BM_RecorderEvent)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::error_code ec;
    const auto size = std::filesystem::file_size(dbFile(), ec);
    std::string error;
    av::HistorySearchResult all;
    store().search({}, 0, av::SystemClock().nowSeconds(), all);
    if (!ec && all.totals.sessions > 0)
        std::printf("%s: %lld sessions, %.1f MB, %.1f MB per million sessions\n",
                    dbFile().string().c_str(), static_cast<long long>(all.totals.sessions),
                    size / 1e6, size / 1e6 * 1e6 / static_cast<double>(all.totals.sessions));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
